/*
 * Plays a random test through the servo's laws in a simulated loop: noise made from the drive
 * table passes sample by sample through a queue, the shaker's gain and one modelled structure per
 * channel into a captured block. Each tick analyses that block, shakes on for one period and, on
 * even ticks, may let the servo answer with a new table. A table number travels beside every
 * sample, so the servo can learn which drive its measurement heard.
 */
#include "tests/operator/random/servo/model_loop.h"

#include <algorithm>
#include <chrono>

#include "operator/random/reference/settings.h"
#include "operator/random/servo/drive.h"
#include "operator/random/servo/force_limit.h"
#include "operator/random/servo/input.h"
#include "operator/random/servo/kurtosis.h"
#include "operator/random/servo/monitor.h"

namespace quorvel {
namespace {

constexpr double kVolumeRampSeconds = 1.1;

TestProgram Settled(TestProgram program) {
  SettleProgram(program);
  return program;
}

}  // namespace

TestProgram ProgramOf(const spectra::Profile& profile, Resolution range) {
  TestProgram program;
  // The profile goes in from slot 1, which ServoCycle later reads as the first frequency, so it
  // must be at least one point shorter than the array.
  std::ranges::copy(profile, program.break_points.begin() + 1);
  program.channels[1].sensitivity = program.channels[2].sensitivity = 100;
  program.control = ControlMode::kChannel1;
  program.parameters.pretest_level = -6;
  program.parameters.averaging_weight = 0.03;
  program.parameters.resolution = range;
  return Settled(program);
}

TestPlan PlanOf(const TestProgram& program) {
  const LineGrid grid = GridOf(program.parameters.resolution);
  return {program, BuildReference(program.break_points, grid, program.settings.log_bandwidth),
          grid.spacing, program.parameters.alarms_on};
}

// The plan is built from the member `program`, which has to outlive it, and not from `test`, which
// is moved from by then. This relies on `program` being declared before `plan_`.
ModelLoop::ModelLoop(TestProgram test, const rig::Shaker& plant, int seed)
    : program(Settled(std::move(test))),
      shaker(plant),
      plan_(PlanOf(program)),
      fft_size_(plan_.Fine() ? 16384 : 4096),
      synthesizer_(fft_size_, seed),
      captured_(fft_size_),
      captured_drives_(fft_size_) {
  for (const int channel : {0, 1}) {
    structures_[channel].Tune(shaker.channels[channel], spectra::kRate);
    droops_[channel].Tune(spectra::kRate);
  }
  Start();
}

void ModelLoop::Start() {
  PrepareForStart(servo);
  phase = RandomPhase::kNoiseTest;
  drive_.fill(kSilentLine);
  servo.CtlPsd.fill(kClearedLevel);
  servo.LineWtReset = true;
  channel2_ = {};
  // Shaking on for eight seconds after this hand-over lets frames queued from an earlier table
  // play out before the noise test. The peak and the clock are zeroed only afterwards, which
  // leaves that stretch out.
  HandOverDrive();
  Shake(8 * spectra::kRate);
  peak_grms = seconds_run = 0;
  full_ramp_at.reset();
  full_test_at.reset();
}

bool ModelLoop::RunUntil(const std::function<bool()>& done, double seconds) {
  const double end = seconds_run + seconds;
  // `done` is asked before the fault and the time, so a condition met on the last tick, or on one
  // that faulted, still counts.
  while (!done()) {
    if (fault || seconds_run >= end) return false;
    Tick();
  }
  return true;
}

bool ModelLoop::RunToFullTest(double seconds) {
  return RunUntil([this] { return phase == RandomPhase::kFullTest; }, seconds);
}

rig::Recording ModelLoop::Record(double seconds) {
  recording_ = {.rate = spectra::kRate};
  RunUntil([] { return false; }, seconds);
  return recording_;
}

void ModelLoop::Retune() {
  for (const int channel : {0, 1})
    structures_[channel].Tune(shaker.channels[channel], spectra::kRate);
}

double ModelLoop::PlayingDriveRms() const {
  return DriveRms(servo.HandedOver.Heard(queued_drives_.empty() ? 0 : queued_drives_.front()));
}

void ModelLoop::Tick() {
  // A spectrum is asked for at one tick and used at the next.
  const bool servo_tick = ++ticks_ % 2 == 0;
  // Odd ticks measure channel 2, but only the spectra of ticks 1, 5, 9 and so on enter its
  // average; those of 3 and 7 are dropped.
  const bool channel2_tick = ticks_ % 4 == 1;
  const double period = std::chrono::duration<double>(TickOf(plan_.Range())).count();
  const LineSpectrum density =
      Measure(servo_tick ? dravek::SpecChan::kControl : dravek::SpecChan::kChannel2);
  Shake(static_cast<int>(period * spectra::kRate));
  seconds_run += period;

  if (channel2_tick)
    force_ = AverageChannel(channel2_, density, servo.FirstLine, true, plan_).averaged;
  // While the volume comes up, servo cycles are skipped but channel 2's averaging above goes on. A
  // loop test begun at 4 s holds them off until 5.1 s.
  if (!servo_tick || seconds_run < volume_up_at_) return;
  ServoCycle(AverageControl(servo, density, plan_));
}

void ModelLoop::ServoCycle(const Motion& motion) {
  servo.HeardDrive = hears_no_table ? 0 : heard_drive_;
  // StepPhase is told the number that HandOverDrive will give this cycle's table: after table 41
  // it hears of 42, and the increment there must agree.
  const PhaseStep step = StepPhase(phase, servo, drive_, plan_,
                                   {motion.raw_displacement, force_, false, drive_number_ + 1});
  if ((fault = step.fault)) return;
  if (step.stage) stages.push_back(*step.stage);
  if (step.stage == Stage::kRampToFullTest && !full_ramp_at) full_ramp_at = seconds_run;
  if (step.stage == Stage::kFullTest) full_test_at = seconds_run;
  dynamic_range_spent |= step.dynamic_range_spent;
  if (step.restart_averages) channel2_.AvgRst = AverageRestart::kStartUp;
  const bool shaped = ControlsKurtosis(program.system);
  if (step.stage == Stage::kLoopTest) {
    servo.OutRms = InitialDrive(drive_, ProgrammedShape(plan_.reference.lines),
                                plan_.reference.lines, plan_.Grid(), plan_.Range());
    servo.LineWtReset = true;
    volume_up_at_ = seconds_run + kVolumeRampSeconds;
    output_.KurtFreq = program.break_points[1].frequency;
    if (shaped) output_.KurtTarget = InitialShaping(plan_);
  }
  if (step.hand_over && shaped) {
    const KurtosisStep steered =
        SteerKurtosis(servo.kurtosis, kurtosis_[0], kurtosis_[1], output_.KurtTarget, plan_);
    output_.KurtTarget = steered.shaping;
    shown_kurtosis = steered.kurtosis;
  }
  if (step.hand_over && program.random_force.on) FollowForceLimit(servo, drive_, force_, plan_);
  HandOverDrive();
  EndCycle(servo, step.counted);
}

void ModelLoop::HandOverDrive() {
  dravek::LineTable table{};
  std::ranges::copy(Used(drive_), table.begin() + 1);
  synthesizer_.SetDriveTable(table);
  servo.HandedOver.Remember(++drive_number_, drive_);
}

void ModelLoop::Shake(int samples) {
  const size_t ring = plan_.Fine() ? 30 * 1024 : 7 * 1024;
  std::normal_distribution<double> noise(0, shaker.noise_counts_rms);
  std::vector<sound::Frame> frame(fft_size_);
  for (int n = 0; n < samples; ++n) {
    // A frame is made only once it fits whole. In the coarser ranges 4096 samples must fit into
    // 7168, so in steady running a new frame waits behind 3072 others; in the fine range, 16384
    // into 30720, behind 14336. This is the loop's output delay.
    if (queued_.size() + fft_size_ <= ring) {
      synthesizer_.SynthRandomFrame(frame, output_);
      queued_.insert(queued_.end(), frame.begin(), frame.end());
      // As the engine counts it: the first half of a frame overlaps the end of the one before.
      queued_drives_.insert(queued_drives_.end(), frame.size() / 2, frame_drive_);
      queued_drives_.insert(queued_drives_.end(), frame.size() / 2, drive_number_);
      frame_drive_ = drive_number_;
    }
    const double table_g = queued_.front().left / shaker.drive_counts_per_g;
    const auto sense = [&](int index) {
      const rig::Channel& channel = shaker.channels[index];
      // The motion is recorded before the cable is considered, so a disconnected channel still
      // shows its true g in the recording and in `peak_grms`, while its captured counts lose the
      // signal.
      const double g = recording_.g[index].emplace_back(structures_[index].Step(table_g));
      const double counts = channel.connected ? g * channel.mv_per_g * rig::kInputCountsPerMv : 0;
      return dravek::ToSample(std::round(droops_[index].Step(counts) + noise(random_)));
    };
    queued_.pop_front();
    captured_.pop_front();
    captured_drives_.pop_front();
    captured_drives_.push_back(queued_drives_.front());
    queued_drives_.pop_front();
    // A braced list is evaluated left to right, which fixes the order in which the channels draw
    // their noise and keeps runs repeatable.
    captured_.push_back({sense(0), sense(1)});
  }
  peak_grms = std::max(peak_grms, rig::Rms(std::span(recording_.g[0]).last(samples)));
}

LineSpectrum ModelLoop::Measure(dravek::SpecChan spectrum) {
  const auto factor = [this](int channel) -> float {
    return Calibration::kNominalFactor / program.channels[channel].sensitivity;
  };
  const std::vector<sound::Frame> block(captured_.begin(), captured_.end());
  const dravek::RandomMeasurement& measured =
      analyzer_.GetSpectrum(block, {.input = {{factor(1), factor(2)}, 0.9F},
                                    .spectrum = spectrum,
                                    .control = static_cast<dravek::ChanMode>(program.control),
                                    .with_kurtosis = ControlsKurtosis(program.system)});
  kurtosis_ = measured.kurtosis.value_or(kurtosis_);
  // Table numbers only rise along the block, so the one at its oldest sample tells that no earlier
  // table is left in this measurement.
  if (spectrum == dravek::SpecChan::kControl) heard_drive_ = captured_drives_.front();
  return CalibratedInput(measured.inputSpectrum, "C", plan_);
}

}  // namespace quorvel
