/*
 * Runs one thread on each processor that the process may use; each sleeps for 10 ms at a time and
 * notes a freeze when at least 75 ms have passed since its last look. CalmStretches cuts those
 * times, with 200 ms of aftermath, out of a recording. The mutex guards the list that the threads
 * share.
 */
#include "tests/rig/freeze_watch.h"

#include <sched.h>

#include <algorithm>

#include "platform/sound/device.h"

namespace rig {
namespace {

using namespace std::chrono_literals;

constexpr auto kLookInterval = 10ms;
/// The sine drive, whose lead is the shortest, has to bridge anything less than this.
constexpr auto kShortestFreeze = 75ms;
/// A gap is heard when what was queued before it has been played.
constexpr auto kAftermath = 200ms;

}  // namespace

FreezeWatch::FreezeWatch() {
  cpu_set_t usable;
  ::sched_getaffinity(0, sizeof usable, &usable);
  for (int processor = 0; processor < CPU_SETSIZE; ++processor) {
    if (!CPU_ISSET(processor, &usable)) continue;
    // The threads are the last member, so they are stopped and joined before the list and the
    // mutex go.
    watchers_.emplace_back(
        [this, processor](const std::stop_token& stop) { Watch(stop, processor); });
  }
}

std::vector<std::span<const double>> FreezeWatch::CalmStretches(std::span<const double> samples,
                                                                int rate, Instant start) const {
  const auto index_at = [&](Instant time) {
    const double index = Seconds(time - start).count() * rate;
    return static_cast<std::size_t>(std::clamp<double>(index, 0, samples.size()));
  };
  std::unique_lock lock(mutex_);
  auto freezes = freezes_;
  lock.unlock();
  std::ranges::sort(freezes);

  std::vector<std::span<const double>> stretches;
  std::size_t calm_from = 0;
  const auto end_stretch_at = [&](std::size_t end) {
    const std::size_t too_short_to_judge = rate / 10;
    if (end > calm_from + too_short_to_judge) {
      stretches.push_back(samples.subspan(calm_from, end - calm_from));
    }
  };
  for (const auto& [from, to] : freezes) {
    end_stretch_at(index_at(from));
    // Freezes on different processors can overlap, and an earlier one may reach further. At 8000
    // samples a second, a freeze from 1.0 s to 1.3 s ends one stretch at 8000 and starts the next
    // at 12000.
    calm_from = std::max(calm_from, index_at(to + kAftermath));
  }
  end_stretch_at(samples.size());
  return stretches;
}

void FreezeWatch::Watch(const std::stop_token& stop, int processor) {
  cpu_set_t only{};
  CPU_SET(processor, &only);
  sound::RaiseThreadPriority();
  ::sched_setaffinity(0, sizeof only, &only);

  for (Instant now = Instant::clock::now(); !stop.stop_requested();) {
    std::this_thread::sleep_for(kLookInterval);
    const Instant before = std::exchange(now, Instant::clock::now());
    if (now - before < kShortestFreeze) continue;
    const std::lock_guard lock(mutex_);
    freezes_.emplace_back(before, now);
  }
}

}  // namespace rig
