/*
 * Runs the sine control laws against a simulated shaker, one fixed tick at a time, so that tests
 * can inspect the true motion after each tick. A tick moves the sweep on, corrects the drive,
 * analyses the input and then plays the table forward. Control therefore works on what the last
 * tick measured, and Measure on the frames the last Shake captured. The drive reaches the table
 * only through a queue of frames written ahead, which gives the loop its delay. A fault, a lost
 * force signal or a finished sweep ends the run for good.
 */
#include "tests/operator/sine/servo/model_loop.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "operator/common/calibration_curves.h"
#include "operator/common/run_state.h"
#include "operator/sine/servo/level.h"
#include "operator/sine/servo/resonance.h"
#include "operator/sine/servo/start.h"
#include "operator/sine/servo/sweep.h"
#include "tests/operator/sine/programs/programs.h"
#include "tests/rig/recording.h"

namespace quorvel {
namespace {

constexpr size_t kBlock = 1000;
constexpr size_t kCaptureRing = 3 * dravek::kSineRate;

}  // namespace

// The plan is built from the member program, since the argument has been moved from by then. This
// relies on program being declared before plan_ in the class.
SineModel::SineModel(TestProgram test, const rig::Shaker& plant)
    : program(std::move(test)),
      shaker(plant),
      plan_{program, ProfileOf(program.break_points, sine_programs::LastRow(program))},
      captured_(kCaptureRing) {
  for (const int channel : {0, 1}) {
    g_[channel].resize(kCaptureRing);
    droops_[channel].Tune(dravek::kSineRate);
  }
  SweepState& sweep = loop.sweep;
  sweep.SweepUp = program.parameters.sweep_start == SweepStart::kUp;
  sweep.Freq = sweep.SweepUp ? plan_.FirstFrequency() : plan_.LastFrequency();
  sweep.SweepRate = program.settings.sweep_rate;
  sweep.SweepCycCnt = program.parameters.sweep_cycles;
  sweep.AutoSweep = sweep.AutoStartArmed = sweep.StartPressed = true;
  FindSegment(sweep, plan_.profile);
  UpdateReference(loop.servo, sweep, plan_.profile);
  EngageServo(loop);
}

bool SineModel::RunUntil(const std::function<bool()>& done, double seconds) {
  const double end = Now().seconds + seconds;
  // The condition is tested before the limits, so one met on the very tick that ended the run
  // still counts as done.
  while (!done()) {
    if (fault || force_lost || finished || Now().seconds >= end) return false;
    Tick();
  }
  return true;
}

void SineModel::Run(double seconds) {
  RunUntil([] { return false; }, seconds);
}

void SineModel::Tick() {
  // While the force signal is in doubt the frequency stands still, but control, measurement and
  // the plant go on.
  if (loop.sweep.Sweeping && !ForceInDoubt(loop.servo)) Sweep();
  Control();
  Measure();
  Shake();
}

void SineModel::Sweep() {
  SweepState& sweep = loop.sweep;
  // The flag is cleared as it is read, so one arrival turns the sweep only once.
  if (std::exchange(sweep.AtEndBkpt, false)) TurnSweep(sweep);
  if (AdvanceSweep(loop, plan_, kTick, drive_)) {
    dwells.push_back(sweep.CalPt);
    finished = plan_.Calibrating() && FinishedPass(sweep, plan_);
  }
  if (const auto end = BoundSweep(sweep, plan_)) {
    if (end->reverse) TurnSweep(sweep);
    finished = end->cycles_done;
  }
}

void SineModel::Control() {
  auto& [sweep, input, servo, resonance] = loop;
  input.Ch1Accel = SinCalCurve("C", measured_.channels[0], sweep.Freq);
  input.Ch2Accel = SinCalCurve("C", measured_.channels[1], sweep.Freq);
  if (program.control == ControlMode::kResonanceDwell) {
    const ResonanceEvent event = SearchResonance(loop, program.settings, kTick);
    if (event == ResonanceEvent::kAtPeak) resonances.push_back(resonance.ResPeak);
    if (event == ResonanceEvent::kDwellOver) sweep.Sweeping = true;
  }
  input.CtlAccel = SinCalCurve("C", measured_.control, sweep.Freq);
  // During this countdown the drive is left alone, though the inputs and the resonance search
  // above are already up to date.
  if (servo.LoopChkTicks > 0) {
    --servo.LoopChkTicks;
    return;
  }
  FollowLevel(loop, plan_, drive_);
  ChooseControlSignal(loop, plan_);
  const ForceSignal force = WatchForceSensor(loop, plan_);
  force_lost = force == ForceSignal::kLost;
  // Without a steady force signal the drive is not corrected and no new fault is judged.
  if (force == ForceSignal::kSteady) fault = CorrectDrive(loop, plan_, drive_);
  RememberDemand(servo);
  if (AutomaticStart(loop, plan_)) {
    sweep.AutoStartArmed = false;
    sweep.Sweeping = true;
  }
}

void SineModel::Measure() {
  const auto block = *dravek::SineBlockFor(loop.sweep.Freq, kCaptureRing);
  const int harmonics = loop.sweep.Freq < 100 ? 3 : 1;
  const bool searching = program.control == ControlMode::kResonanceDwell;
  const auto factor = [&](int channel) {
    // A sensitivity of 100 gives a factor of 1, and 50 gives 2. The program's channels are read at
    // 1 and 2 here, the rig's at 0 and 1.
    return static_cast<float>(100 / program.channels[channel].sensitivity);
  };
  const auto latest = std::span(captured_).last(block.Frames());
  std::vector<sound::Frame> decimated(block.dft_size);
  for (std::size_t i = 0; i < decimated.size(); ++i) decimated[i] = latest[i * block.stride];
  measured_ = analyzer_.MeasureSine(
      decimated, block,
      {.input = {.calibration = {factor(1), factor(2)}, .DcSmooth = 0.7F},
       .harmonics = {harmonics, searching ? 1 : harmonics},
       .control = searching ? dravek::ChanMode::kChannel1 : dravek::ChanMode(program.control)});
}

void SineModel::Shake() {
  for (const int channel : {0, 1}) {
    // Tuned anew on each tick because a test may change the shaker in mid-run.
    structures_[channel].Tune(shaker.channels[channel], dravek::kSineRate);
  }
  const double seconds = Now().seconds + kTick;
  // The capture starts with a full ring of zeros, so that Measure has a whole block from the first
  // tick. They are taken off here to get the frames really played.
  while (captured_.size() - kCaptureRing < seconds * dravek::kSineRate) {
    // New frames go in behind at least SinRunPace - 1 blocks, so a changed drive or frequency is
    // felt only once those have played.
    while (queued_.size() <= (SinRunPace - 1) * kBlock) {
      std::array<sound::Frame, kBlock> block;
      oscillator_.SynthSine(block, {.SineFreq = loop.sweep.Freq, .SineDrvL = drive_});
      queued_.insert(queued_.end(), block.begin(), block.end());
    }
    const double table = queued_.front().left / shaker.drive_counts_per_g;
    queued_.pop_front();
    const auto sense = [&](int channel) {
      const rig::Channel& sensor = shaker.channels[channel];
      // The motion is recorded ahead of the sensor, so a cut cable or faded sensitivity does not
      // hide what the table really did.
      const double g = g_[channel].emplace_back(structures_[channel].Step(table));
      double counts = sensor.connected ? g * sensor.mv_per_g * rig::kInputCountsPerMv : 0;
      if (shaker.input_droop) counts = droops_[channel].Step(counts);
      return dravek::ToSample(counts + noise_(random_) * shaker.noise_counts_rms, INT16_MAX);
    };
    // Braces fix the order of the two calls. Both draw from the same noise generator, so the order
    // must hold for runs to repeat.
    captured_.push_back({sense(0), sense(1)});
  }
  // The peak needs a whole cycle: at 5 Hz it looks back 0.2 s, and from 40 Hz up one tick of 0.025
  // s is enough.
  const auto span = static_cast<size_t>(std::max(kTick, 1.0 / loop.sweep.Freq) * dravek::kSineRate);
  const auto peak = [&](int channel) { return rig::Peak(std::span(g_[channel]).last(span)); };
  history.push_back({seconds, loop.sweep.Freq, drive_, {peak(0), peak(1)}});
}

}  // namespace quorvel
