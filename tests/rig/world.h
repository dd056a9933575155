#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <random>

#include "platform/sound/device.h"
#include "tests/rig/plant.h"
#include "tests/rig/settings.h"

namespace rig {

using Clock = std::chrono::steady_clock;

/// One direction of the card. Positions count frames since it was prepared.
struct Stream {
  static constexpr std::int64_t kLargestBuffer = 1 << 16;

  sound::Frame& At(std::int64_t position) { return frames[position % kLargestBuffer]; }
  bool Moving() const { return running && fault == Fault::kNone; }

  Fault fault = Fault::kNone;
  bool running = false;
  bool ran_out = false;
  int starts = 0;
  int xruns = 0;
  std::int64_t buffer = 0;
  std::int64_t card_position = 0;
  std::int64_t program_position = 0;
  std::array<sound::Frame, kLargestBuffer> frames;
};

/// One sample of the past.
struct Moment {
  sound::Frame played;
  std::array<float, 2> g;
};

inline constexpr std::int64_t kHistoryLength = 1 << 22;
using History = std::array<Moment, kHistoryLength>;

inline constexpr int kLowestCentibels = -6000;

/// The card and the shaker. Nothing runs them: whoever looks first works out what has happened
/// since the last look, so they keep exact time however late that is, and outlive a killed program.
struct World {
  World() { SetRate(44100); }

  /// Starts the history afresh.
  void SetRate(int new_rate);
  void SetShaker(const Shaker& new_shaker);
  void CatchUp(History& history);

  std::int64_t SampleAt(Clock::time_point time) const;

  Shaker shaker;
  CardControls controls;
  bool has_controls = true;
  int only_period = 0;
  int only_rate = 0;
  bool loop_back = false;
  bool drive_connected = true;
  bool marker_filter = false;
  bool marker_cut = false;
  bool marker_inverted = false;

  Stream play, capture;

  int rate = 0;
  Clock::time_point epoch;
  std::int64_t samples = 0;  ///< Simulated since `epoch`.
  Clock::time_point last_sound, last_drive;
  Clock::duration simulation_time{};

 private:
  bool AtRest() const;
  sound::Frame TakeOutput();
  void PutInput(sound::Frame frame);
  sound::Frame Sense(const Moment& moment, double marker, double gain);

  std::array<Structure, 2> structures_;
  std::array<InputDroop, 2> droops_;
  Coupling output_coupling_;
  Suspension suspension_;
  std::minstd_rand random_;
  std::normal_distribution<double> noise_;
};

}  // namespace rig
