#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "engine/dsp/random_analyzer.h"
#include "engine/dsp/random_synthesizer.h"
#include "operator/random/servo/control_signal.h"
#include "operator/random/servo/phases.h"
#include "tests/operator/random/spectra/spectra.h"
#include "tests/rig/plant.h"
#include "tests/rig/recording.h"

namespace quorvel {

/// Both channels at 100 mV/g, channel 1 in control, a pretest at −6 dB, and no limits.
TestProgram ProgramOf(const spectra::Profile& profile, Resolution range = Resolution::k2Hz);

/// `program` must outlive the result.
TestPlan PlanOf(const TestProgram& program);

/// The laws in a loop with the engine's synthesis and analysis, its output delay and the rig's
/// plant. It has no clock, so minutes take a moment and every run with the same `seed` is the same.
class ModelLoop {
 public:
  /// `seed` draws the drive's noise, as the engine's start does from its clock.
  ModelLoop(TestProgram program, const rig::Shaker& shaker, int seed = 1);

  /// A new run on the same servo. The first begins at once.
  void Start();

  /// Runs until `done` or a fault, and tells whether it was done in time.
  bool RunUntil(const std::function<bool()>& done, double seconds);
  bool RunToFullTest(double seconds);

  /// Runs for that long, or until a fault.
  rig::Recording Record(double seconds);

  /// The rms, in counts, of the drive table that the shaker is playing now.
  double PlayingDriveRms() const;

  /// Takes up a change of `shaker`'s structures, as a resonance that moves or a sensor that comes
  /// loose onto a spring; a change of its gain or its cables needs none.
  void Retune();

  TestProgram program;
  rig::Shaker shaker;  ///< Its gain and its cables may change at any time.
  /// As an engine whose every block reports that it heard no table whole, from now on.
  bool hears_no_table = false;
  RandomPhase phase = RandomPhase::kStopped;
  ServoState servo;

  std::vector<Stage> stages;
  std::optional<ServoFault> fault;
  bool dynamic_range_spent = false;
  double seconds_run = 0;
  double shown_kurtosis = 0;
  double peak_grms = 0;                ///< Of channel 1, over any one tick.
  std::optional<double> full_ramp_at;  ///< Seconds from the start.
  std::optional<double> full_test_at;

 private:
  void Tick();
  void Shake(int samples);
  LineSpectrum Measure(dravek::SpecChan spectrum);
  void ServoCycle(const Motion& motion);
  void HandOverDrive();

  const TestPlan plan_;
  const size_t fft_size_;
  dravek::RandomSynthesizer synthesizer_;
  dravek::RandomAnalyzer analyzer_{fft_size_};
  dravek::RandomDriveSettings output_;
  std::deque<sound::Frame> queued_;
  std::deque<sound::Frame> captured_;
  /// The number of the drive table that each frame above was made from, as the engine keeps them.
  std::deque<float> queued_drives_;
  std::deque<float> captured_drives_;
  float drive_number_ = 0;
  float frame_drive_ = 0;  ///< Of the last frame made.
  float heard_drive_ = 0;
  std::array<rig::Structure, 2> structures_;
  std::array<rig::InputDroop, 2> droops_;
  std::mt19937 random_;
  rig::Recording recording_;

  LineSpectrum drive_{};
  MonitorState channel2_;
  double force_ = 0;
  dravek::PerChannel<float> kurtosis_{};
  int ticks_ = 0;
  double volume_up_at_ = 0;
};

}  // namespace quorvel
