/*
 * Opens the chosen sound devices and the mixer, builds the sine, shock or random mode on top of
 * them, and passes the engine's commands on. Prepare comes first: it sets up the host, starts the
 * capture and waits until one FFT block has arrived. A master volume that cannot be set ends in
 * MasterVolumeError, except in Silence, which has to finish its work.
 */
#include "engine/station.h"

#include <thread>

#include "engine/random_mode.h"
#include "engine/report.h"
#include "engine/shock_mode.h"
#include "engine/sine_mode.h"
#include "platform/host/clock.h"

namespace dravek {
namespace {

using namespace std::chrono_literals;

// Beyond the time that the first block of input takes to arrive.
constexpr auto kStartPatience = 3s;
constexpr auto kStartPollInterval = 10ms;

std::unique_ptr<Mode> MakeMode(const EngineMode& mode, const CardFamily& card,
                               const ModeContext& context) {
  if (mode.kind == EngineMode::Kind::kSine) return std::make_unique<SineMode>(context);
  if (mode.kind == EngineMode::Kind::kShock) {
    return std::make_unique<ShockMode>(context, mode.fft_size, card.HdAudioCard);
  }
  const auto seed = static_cast<int>(host::Now().time_since_epoch() / 1ms);
  return std::make_unique<RandomMode>(context, mode.fft_size, seed);
}

}  // namespace

// Members are built in the order of their declaration, and later ones use earlier ones. The
// thread's callback goes through mode_, so the thread must stay behind the mode.
Station::Station(const EngineMode& mode, const HostSystem& system, StateLine& state)
    : engine_mode_(mode),
      devices_(ChooseDevices(EnumerateDevices(), EngineReport)),
      card_(CardFamilyOf(devices_.input_card)),
      output_(devices_.output, mode.layout, gain_),
      input_(devices_.input, mode.layout),
      mixer_(sound::OpenMixer(devices_.output, devices_.mixer, gain_)),
      mixer_control_(*mixer_, card_, system, EngineReport),
      host_(mixer_control_, EngineReport),
      mode_(MakeMode(mode, card_, {input_, output_, state})),
      notification_thread_(output_, [this] { mode_->StuffOutput(); }) {}

void Station::Prepare(const std::function<bool()>& give_up) {
  RequireMaster(host_.Prepare());
  input_.StartCapture();
  WaitCaptureAdvance(give_up);
  // A lap of silence wakes the card up, and shows that it plays.
  if (engine_mode_.kind != EngineMode::Kind::kShock && !output_.PlayOnce({})) {
    throw DeviceError("The sound output does not start.");
  }
}

void Station::WaitCaptureAdvance(const std::function<bool()>& give_up) {
  const std::size_t frames = engine_mode_.fft_size;
  // Multiplying before dividing keeps the milliseconds: 4096 frames at a rate of 48000 give
  // 4096000 / 48000 = 85 ms, so the deadline is 3.085 s away.
  const auto deadline = host::Now() + frames * 1000ms / engine_mode_.layout.rate + kStartPatience;
  // The cursor counts bytes, hence the factor. Giving up ends the wait without an exception.
  while (input_.Cursors().captured < frames * sound::kFrameBytes && !give_up()) {
    if (host::Now() > deadline) throw DeviceError("The sound input delivers nothing.");
    std::this_thread::sleep_for(kStartPollInterval);
  }
}

void Station::StuffOutput() {
  const auto lock = output_.Lock();
  mode_->StuffOutput();
}

// Nothing is measured meanwhile, so the drive is held at half.
void Station::ResetCapture() {
  // The value read here is the one restored, so 101 is held at 50 and comes back as 101, not 100.
  const std::uint32_t master = mixer_control_.MasterVolume();
  RequireMaster(mixer_control_.SetMasterVolume(master / 2));
  input_.ResetCapture();
  RequireMaster(mixer_control_.SetMasterVolume(master));
}

bool Station::RepairMixer() {
  const MixerControl::Change change = mixer_control_.RepairMixer(host_.IgnoreMixerChanges());
  // A failed master throws, so false means that no repair was made.
  RequireMaster(change != MixerControl::Change::kMasterFailed);
  return change == MixerControl::Change::kRepaired;
}

void Station::CheckDevices() {
  output_.CheckDevice();
  input_.CaptureStallCheck();
  mode_->CheckProgress();
}

void Station::Silence() {
  output_.StopOutput();
  // Reported, not thrown, so that the capture below is stopped as well.
  if (!mixer_control_.SetMasterVolume(0)) EngineReport(mixer_control_.MasterFailureText());
  input_.StopCapture();
}

void Station::RequireMaster(bool was_set) const {
  if (!was_set) throw MasterVolumeError(mixer_control_.MasterFailureText());
}

}  // namespace dravek
