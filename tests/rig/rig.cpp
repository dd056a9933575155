/*
 * Gives a test its handle on the simulated card. Setters and getters go through
 * `SharedWorld::Lock`, which first simulates up to the present, so a change applies from now on
 * and a reading is current. Programs reach the same memory through the ALSA configuration built
 * here, which names its path. Recordings take their bounds under the lock and copy the history
 * after releasing it, and the waits poll the same getters.
 */
#include "tests/rig/rig.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <thread>

#include "platform/host/files.h"
#include "tests/rig/environment.h"
#include "tests/rig/shared_world.h"

namespace rig {
namespace {

using support::Eventually;

/// The oldest part of the history is left out of recordings: it is overwritten while we copy.
constexpr std::int64_t kHistoryKept = kHistoryLength - kHistoryLength / 32;

std::string Configuration(const Card& card, const std::string& world_path) {
  const std::string entry = " { type rig world \"" + world_path + "\" hint.show on }\n";
  // The card describes itself by its name.
  const std::string controls =
      " { type rig world \"" + world_path + "\" card \"" + card.name + "\" }\n";
  // With `pcm.plug` defined, a name such as `plug:rig` opens ALSA's converting layer over the
  // card.
  std::string text = "pcm_type.rig.lib \"" RIG_PLUGIN
                     "\"\n"
                     "ctl_type.rig.lib \"" RIG_PLUGIN
                     "\"\n"
                     "pcm.plug { @args [ SLAVE ] @args.SLAVE.type string type plug "
                     "slave.pcm $SLAVE }\n";
  // The set merges the two names when the card itself is called "default".
  for (const std::string& name : std::set<std::string>{"default", card.name}) {
    text += "pcm.\"" + name + '"' + entry + "ctl.\"" + name + '"' + controls;
  }
  return text;
}

/// A process that has ended has no thread left to run.
bool NoThreadRuns(int process) {
  std::error_code ended;
  const std::filesystem::path threads = "/proc/" + std::to_string(process) + "/task";
  for (const auto& thread : std::filesystem::directory_iterator(threads, ended)) {
    // A thread can end between the listing and this read. Its status then comes back empty and
    // counts as not running.
    const std::string status = host::ReadFile(thread.path() / "status").value_or("");
    const auto is = [&](const char* state) { return status.find(state) != status.npos; };
    if (!status.empty() && !is("(stopped)") && !is("(zombie)")) return false;
  }
  return true;
}

Instant Ago(Seconds length) {
  return Clock::now() - std::chrono::duration_cast<Clock::duration>(length);
}

}  // namespace

// The order of the members matters: `alsa` is built from the path of `shared`, and is destroyed
// before the memory it refers to.
struct Rig::Parts {
  explicit Parts(const Card& card) : alsa(Configuration(card, shared.Path())) {}

  SharedWorld shared;
  AlsaConfiguration alsa;
};

Rig::Rig(const Shaker& shaker, const Card& card) : parts_(std::make_unique<Parts>(card)) {
  // One lock covers the whole setup, so that no program sees a card with half its settings.
  const SharedWorld::Access world = parts_->shared.Lock();
  world->SetShaker(shaker);
  world->has_controls = card.has_controls;
  world->only_period = card.period_frames;
  world->only_rate = card.rate;
}

// Defined here because `Parts` is incomplete in the header, where `unique_ptr` could not delete
// it.
Rig::~Rig() = default;

void Rig::SetShaker(const Shaker& shaker) { parts_->shared.Lock()->SetShaker(shaker); }

// The temporary lock lives until the end of the full expression, so the copy is finished before it
// is released.
Shaker Rig::GetShaker() const { return parts_->shared.Lock()->shaker; }

void Rig::SetLoopBack(bool loop_back) { parts_->shared.Lock()->loop_back = loop_back; }

void Rig::SetDriveConnected(bool connected) { parts_->shared.Lock()->drive_connected = connected; }

void Rig::SetMarkerFilter(bool high) { parts_->shared.Lock()->marker_filter = high; }

void Rig::CutMarker(bool cut) { parts_->shared.Lock()->marker_cut = cut; }

void Rig::InvertMarker(bool inverted) { parts_->shared.Lock()->marker_inverted = inverted; }

void Rig::SetControls(const CardControls& controls) { parts_->shared.Lock()->controls = controls; }

CardControls Rig::Controls() const { return parts_->shared.Lock()->controls; }

void Rig::SetCaptureFault(Fault fault) { parts_->shared.Lock()->capture.fault = fault; }

void Rig::SetPlayFault(Fault fault) { parts_->shared.Lock()->play.fault = fault; }

void Rig::Suspend(int process) const {
  // While this is held the process cannot hold the lock itself, so it cannot be stopped with it.
  // `kill` may return before each thread has stopped, hence the wait before letting go.
  const SharedWorld::Access out_of_its_hands = parts_->shared.Lock();
  // An id of 0, as from an engine that never started, would stop the whole test run.
  if (process <= 0 || ::kill(process, SIGSTOP) != 0 ||
      !Eventually([process] { return NoThreadRuns(process); })) {
    throw std::runtime_error("Process " + std::to_string(process) + " cannot be suspended.");
  }
}

bool Rig::Playing() const {
  // A killed program leaves `running` set in the shared memory, but its claim goes with it, so
  // both are needed.
  return parts_->shared.ClaimedByAnother(sound::Direction::kPlay) &&
         parts_->shared.Lock()->play.running;
}

bool Rig::Capturing() const {
  return parts_->shared.ClaimedByAnother(sound::Direction::kCapture) &&
         parts_->shared.Lock()->capture.running;
}

int Rig::Underruns() const { return parts_->shared.Lock()->play.xruns; }

int Rig::CaptureStarts() const { return parts_->shared.Lock()->capture.starts; }

Seconds Rig::SimulationTime() const { return parts_->shared.Lock()->simulation_time; }

Recording Rig::Since(Instant start) const {
  // A statement of its own, so that the lock is released here. Nested in the call below, it would
  // still be held when `From` locks again, and the mutex is not recursive.
  const std::int64_t first = parts_->shared.Lock()->SampleAt(start);
  return From(first);
}

Recording Rig::From(std::int64_t first) const {
  Recording recording;
  std::int64_t end = 0;
  {
    // Just the bounds are read under the lock. Copying millions of samples under it would hold up
    // the audio threads.
    const SharedWorld::Access world = parts_->shared.Lock();
    recording.rate = world->rate;
    end = world->samples;
    // With `first` 0 and `end` 5000000, the recording starts at 936768, as 4063232 samples are
    // kept. The 131072 left out give the copy about 3 s at 44100 Hz before the simulation
    // overwrites its oldest slot. A negative `first`, from a time before the epoch, becomes 0.
    recording.first = std::max({first, end - kHistoryKept, std::int64_t{0}});
  }
  const History& past = parts_->shared.Past();
  for (std::int64_t sample = recording.first; sample < end; ++sample) {
    const Moment& moment = past[sample % kHistoryLength];
    recording.left.push_back(moment.played.left);
    recording.right.push_back(moment.played.right);
    for (int channel : {0, 1}) recording.g[channel].push_back(moment.g[channel]);
  }
  return recording;
}

Recording Rig::Last(Seconds length) const { return Since(Ago(length)); }

Recording Rig::Record(Seconds length) const {
  const Instant start = Clock::now();
  std::this_thread::sleep_for(length);
  return Since(start);
}

Instant Rig::LastSound() const { return parts_->shared.Lock()->last_sound; }

Instant Rig::LastDrive() const { return parts_->shared.Lock()->last_drive; }

bool Rig::WaitForSound(Seconds patience) const {
  // `start` is set once, when the lambda is made, so sound from before the call does not count.
  return Eventually([this, start = Clock::now()] { return LastSound() >= start; }, patience);
}

bool Rig::WaitForSilence(Seconds length, Seconds patience) const {
  return Eventually(
      [&] {
        // Taken before `LastSound` brings the world up to date. In the other order, a delay longer
        // than `length` between the two would pass for silence. It moves on with each poll, and a
        // card that never played passes at once.
        const Instant quiet_since = Ago(length);
        return LastSound() < quiet_since;
      },
      patience);
}

bool Rig::WaitForStillTable(Seconds length, Seconds patience) const {
  return Eventually(
      [&] {
        // The order matters as in `WaitForSilence`. An open relay is enough here, even if the card
        // plays on.
        const Instant still_since = Ago(length);
        return LastDrive() < still_since;
      },
      patience);
}

}  // namespace rig
