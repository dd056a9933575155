/*
 * Drives the engine through the shared status words and the request calls of the library. A
 * request follows one pattern: write its parameters, set `EngAck` to `AckPending`, post it, then
 * poll until the engine has replaced that value. The order matters, because a reset after posting
 * could wipe out a quick answer.
 */
#include "tests/engine/stand_ins/operator.h"

#include <algorithm>
#include <thread>

#include "library/engine_side.h"

namespace dravek {

using namespace brantle;
using namespace std::chrono_literals;

std::filesystem::path EngineProgramFile() { return DRAVEK; }

Operator::Operator() {
  StatsCopy stats{};
  stats[OutClip] = 32767;
  stats[KurtTarget] = 3;
  stats[DcSmooth] = 0.7f;
  // A calibration left at 0 would turn its channel's readings into 0.
  for (const Word one : {Ch1Cal, Ch2Cal, ChanMode, SineHarmCh1, SineHarmCh2}) stats[one] = 1;
  updateStats(stats.data());
}

Operator::~Operator() {
  callEngine(EngineRequest::CloseEngine);
  std::ignore = WaitForEngineExit();
}

bool Operator::Load(const std::string& mode, const std::filesystem::path& program) {
  Stats(EngAck) = AckPending;
  return loadEngine((program.string() + " " + mode).c_str()) != 0;
}

bool Operator::Launch(const std::string& mode, const std::filesystem::path& program) {
  if (!Load(mode, program) || AwaitAnswer() != AckDone) return false;
  // `MixerFlags` names the words that the next `SetMixer` is to apply, so input and master level
  // go out as two requests.
  Stats(LineIn2) = 17760;
  Stats(MixerFlags) = LINE_IN_2;
  return Ask(EngineRequest::SetMixer) == AckDone && SetMaster(65535);
}

EngAckState Operator::Ask(EngineRequest request) {
  Stats(EngAck) = AckPending;
  return callEngine(request) ? AwaitAnswer() : AckPending;
}

EngAckState Operator::Ask(int32_t (*request)()) {
  Stats(EngAck) = AckPending;
  return request() ? AwaitAnswer() : AckPending;
}

EngAckState Operator::AwaitAnswer() {
  const auto start = std::chrono::steady_clock::now();
  while (Stats(EngAck) == AckPending) {
    const auto waited = std::chrono::steady_clock::now() - start;
    // When patience runs out, the caller gets the `AckPending` that is still there.
    if (waited > support::kPatience) break;
    // Sleeping a twentieth of the time waited so far, 50 ms after 1 s, notices an answer at most
    // about 5% late.
    std::this_thread::sleep_for(waited / 20);  // Prompt for quick answers, idle for slow ones.
  }
  return Stats(EngAck);
}

bool Operator::SetMaster(float level) {
  Stats(MasterVol) = level;
  Stats(MixerFlags) = MASTER_VOL;
  return Ask(EngineRequest::SetMixer) == AckDone;
}

bool Operator::StartSine(float hz, float counts) {
  Stats(SineFreq) = hz;
  Stats(SineDrvL) = counts;
  // Six thousand samples written ahead, or 0.14 s at 44100 a second.
  Stats(SineLead) = 6;
  return Ask(EngineRequest::StartOutput) == AckDone;
}

bool Operator::SetRandomDrive(float magnitude) {
  View table(ViewCode::AttachMultTable);
  std::ranges::fill(table, 0);
  std::fill_n(table.begin() + 1, 1000, magnitude);
  return Ask(EngineRequest::NewDrive) == AckDone;
}

bool Operator::WaitForEngineExit(rig::Seconds patience) {
  return support::Eventually([] { return !EngineWindowExists(); }, patience);
}

}  // namespace dravek
