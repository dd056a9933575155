#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "engine/dsp/sine_analyzer.h"
#include "engine/dsp/sine_oscillator.h"
#include "operator/sine/servo/drive.h"
#include "operator/sine/servo/level.h"
#include "tests/rig/plant.h"

namespace quorvel {

/// The laws in a loop with the engine's oscillator and analyser, its write-ahead and the rig's
/// plant. It has no clock, so minutes take a moment and every run is the same.
class SineModel {
 public:
  static constexpr double kTick = 0.025;

  /// What was true at the end of a tick.
  struct Moment {
    double seconds;
    double hz;
    double drive;
    std::array<double, 2> g;  ///< Peak, at each sensor.
  };

  /// Starts at the first break point, or at the last when the program starts downward.
  SineModel(TestProgram program, const rig::Shaker& shaker);

  /// Runs until `done` or the end of the run, and tells whether it was done in time.
  bool RunUntil(const std::function<bool()>& done, double seconds);
  void Run(double seconds);

  const Moment& Now() const { return history.back(); }

  TestProgram program;
  rig::Shaker shaker;  ///< May change at any time.
  SineLoop loop;

  std::vector<Moment> history{{}};
  std::vector<DwellRecord> dwells;
  std::vector<float> resonances;
  std::optional<LoopFault> fault;
  bool force_lost = false;  ///< The force sensor's watch ended the run.
  bool finished = false;

 private:
  void Tick();
  void Sweep();
  void Control();
  void Shake();
  void Measure();

  const SinePlan plan_;
  float drive_ = 0;
  dravek::SineOscillator oscillator_;
  dravek::SineAnalyzer analyzer_;
  dravek::SineMeasurement measured_;
  std::deque<sound::Frame> queued_;
  std::vector<sound::Frame> captured_;
  std::array<std::vector<double>, 2> g_;
  std::array<rig::Structure, 2> structures_;
  std::array<rig::InputDroop, 2> droops_;
  std::minstd_rand random_;
  std::normal_distribution<double> noise_;
};

}  // namespace quorvel
