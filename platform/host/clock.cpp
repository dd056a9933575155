/*
 * Serves monotonic and calendar time from the machine, or from shared simulated values while a
 * SimulatedClock is registered. Simulated calendar time is the chosen start plus the monotonic
 * time passed since.
 */
#include "platform/host/clock.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace host {
namespace {

std::atomic<SimulatedClock*> simulation = nullptr;
std::atomic<Instant> simulated_now;
Instant simulated_start;
WallTime simulated_wall_start;

}  // namespace

Instant Now() { return simulation ? simulated_now.load() : std::chrono::steady_clock::now(); }

WallTime WallNow() {
  if (!simulation) return std::chrono::system_clock::now();
  return simulated_wall_start + (simulated_now.load() - simulated_start);
}

double SecondsSince(Instant start) { return std::chrono::duration<double>(Now() - start).count(); }

SimulatedClock::SimulatedClock(WallTime start) {
  assert(!simulation);
  // Must precede setting `simulation`: until then Now() still reads the machine's clock, so
  // simulated time continues from the real instant.
  simulated_start = Now();
  simulated_wall_start = start;
  simulated_now = simulated_start;
  simulation = this;
}

SimulatedClock::~SimulatedClock() { simulation = nullptr; }

SimulatedClock* SimulatedClock::Current() { return simulation; }

void SimulatedClock::AdvanceTo(Instant instant) { simulated_now = std::max(instant, Now()); }

}  // namespace host
