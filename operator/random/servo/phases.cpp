#include "operator/random/servo/phases.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

#include "operator/random/servo/drive.h"
#include "operator/random/servo/equaliser.h"
#include "operator/random/servo/force_limit.h"

namespace quorvel {
namespace {

// Values of `ServoCnt`, phase by phase.
constexpr int kFirstNoiseJudged = 2;
constexpr int kNoiseTaken = 4;

constexpr int kFirstResponseJudged = 2;
constexpr int kLoopTestTop = 9;
constexpr int kLoopTestFails = 13;
/// A drive within this ratio of the loop test's top stands at it: the steps land a little short.
constexpr double kNearTop = 1.01;

constexpr int kPretestRetry = 12;
constexpr int kPretestRampFails = 20;
constexpr int kPretestSettles = 21;
constexpr int kPretestEqualises = 23;
constexpr int kPretestAdjusted = 41;
constexpr int kDynamicRangeSpent = 120;
constexpr int kCyclesPerStatusLine = 20;

constexpr int kFullRampBegins = 200;
constexpr int kFullSignalJudged = 210;
constexpr int kFullRampFails = 215;
constexpr int kFullLevelEqualises = 220;
constexpr int kLastCount = 230;

// Values of `ResumeCnt`, which counts down.
constexpr int kResumeBegins = 6;
constexpr int kResumeMeasures = 4;

/// The pretest is first equalised 3 dB low, which leaves room for the resonances.
constexpr double kFirstEqualisationLevel = 0.707;

/// A response this far above the noise is surely the drive's.
constexpr double kClearOfNoise = 3;
/// Once the pretest level has been reached, a response under either of these is a lost signal.
constexpr double kPretestOverNoise = 1.5;
constexpr double kLeastOfPretest = 0.05;
/// A level this many times its target is no real acceleration.
constexpr double kBeyondBelief = 36;

/// Where a heard step of the level lands, below its target: within the arrival of its ramp, by more
/// than the scatter of one measurement.
constexpr double kLandingMarginDb = 0.7;
constexpr double kPretestLandingDb = -2 + kLandingMarginDb;
constexpr double kFullLevelLandingDb = -1.5;
/// The fine range hears a step several seconds late and its passes are gentle, so a step that lands
/// short leaves the table climbing for tens of seconds there. Its measurements scatter by some
/// 0.27 dB, and the table counts as at its level within 1 dB: landed 0.7 dB short on one of them,
/// it stood more than 1 dB short in one draw in eight, and one measurement in eight of a table that
/// landed where it aimed read so. Its first step goes by the average of two measurements, and lands
/// closer by their smaller scatter.
constexpr int kFineMeasurementsToStepOn = 2;
/// That first step lands the table from a pretest 6 dB under the full level or closer.
constexpr double kFineLandingPretestDb = -7;
constexpr double kFineFullLevelLandingDb = -kLandingMarginDb / std::numbers::sqrt2;

/// A step shows in the measurement 4 to 5 cycles after it was made, in the fine range, whose frames
/// are the longest. A run that has heard nothing for more than twice that is not getting its drive
/// to the input, or its input to the servo: it would otherwise wait for ever with the drive on.
constexpr int kMostUnheardCycles = 12;

/// The ramp to the pretest gives up with the output bar this high.
constexpr double kMostOutputPercent = 90;

/// In counts rms: a third of the converter's range.
constexpr double kMostDriveRms = 10000;

/// One cycle of the machine. A phase that ends goes straight on into the next.
class Cycle {
 public:
  Cycle(RandomPhase& phase, ServoState& servo, Lines drive, const TestPlan& plan,
        const CycleInput& input)
      : phase_(phase), servo_(servo), drive_(drive), plan_(plan), input_(input) {}

  PhaseStep Run() {
    if (HearsTheResponse()) {
      AverageResponse(servo_, drive_, plan_, phase_ == RandomPhase::kPretest);
    }
    switch (phase_) {
      case RandomPhase::kStopped: break;
      case RandomPhase::kNoiseTest: NoiseTest(); break;
      case RandomPhase::kLoopTest: LoopTest(); break;
      case RandomPhase::kPretest: Pretest(); break;
      case RandomPhase::kRampToFullTest:
      case RandomPhase::kFullTest: FullLevel(); break;
    }
    if (step_.counted) servo_.UnheardCnt = 0;
    return step_;
  }

 private:
  // The input noise test: listen with the drive silent.

  void NoiseTest() {
    constexpr double kMostNoiseOfPretest = 0.4;
    step_.hand_over = false;
    if (servo_.ServoCnt == 0) return BeginNoiseTest();
    if (servo_.ServoCnt >= kFirstNoiseJudged &&
        servo_.CtlGrms > kMostNoiseOfPretest * PretestGrms()) {
      return Fail(ServoFault::kHighNoise);
    }
    if (servo_.ServoCnt < kNoiseTaken) return Progress();
    servo_.NoiseGrms = servo_.CtlGrms;
    Enter(RandomPhase::kLoopTest);
    LoopTest();
  }

  void BeginNoiseTest() {
    servo_.LevelFactor = kFirstEqualisationLevel * ProgrammedPretestFactor();
    step_.stage = Stage::kNoiseTest;
    step_.pretest_target = PretestGrms();
    Progress();
  }

  // The loop test: raise the drive until the response leaves the noise.

  void LoopTest() {
    // A measurement that heard the first drive judges the response as well as the law's later one.
    const bool judged = servo_.ServoCnt >= kFirstResponseJudged || (servo_.ServoCnt > 0 && Heard());
    if (judged && servo_.RawGrms > kClearOfNoise * servo_.NoiseGrms) {
      Enter(RandomPhase::kPretest);
      return Pretest();
    }
    if (servo_.ServoCnt >= kLoopTestFails) return Fail(ServoFault::kLowServoGain);
    // Each step is judged by its response, as the law's count of them expects.
    if (servo_.ServoCnt > 0 && !Heard()) return Wait();
    Progress();
    if (servo_.ServoCnt == 0) return BeginLoopTest();
    // Larger steps reach the top in fewer cycles: an open loop is then given as many more as the
    // law's would have, and no more.
    if (servo_.OutRms >= kLoopTestTopRms / kNearTop) {
      servo_.ServoCnt = std::max(servo_.ServoCnt, kLoopTestTop);
    }
    if (servo_.ServoCnt < kLoopTestTop) return StepDrive(LoopStepDb());
    if (servo_.ServoCnt == kLoopTestTop) step_.hold_due = std::exchange(servo_.HoldArmed, false);
  }

  /// The law steps 4 dB at a time. A response still lost in the noise is under `kClearOfNoise`
  /// times it, so a step may go as far as leaves that under the level that the ramp first aims at:
  /// the first drive is low, and the fine range hears each step only seconds later. No step takes
  /// the drive beyond the top of the law's steps.
  double LoopStepDb() const {
    constexpr double kLawStepDb = 4;
    constexpr double kMostStepDb = 20;
    constexpr double kRoomDb = 3;
    const double top_db = std::max(Decibels(kLoopTestTopRms / servo_.OutRms), 0.0);
    double step = kLawStepDb;
    if (servo_.NoiseGrms > 0) {
      const double room = Decibels(PretestGrms() / (kClearOfNoise * servo_.NoiseGrms)) - kRoomDb;
      step = std::clamp(room, kLawStepDb, kMostStepDb);
    }
    return std::min(step, top_db);
  }

  void BeginLoopTest() {
    servo_.FullEntered = false;
    servo_.StepDrive = input_.next_drive;  // The first drive, which the caller makes.
    step_.stage = Stage::kLoopTest;
    step_.hand_over = false;
  }

  // The pretest: ramp up, equalise 3 dB low, then again at the programmed level.

  void Pretest() {
    if (servo_.ServoCnt == 0) return BeginPretestRamp();
    if (servo_.ServoCnt < kPretestSettles) return RampToPretest();
    EqualiseAtPretest();
  }

  void BeginPretestRamp() {
    constexpr float kRampWeight = 0.65F;
    constexpr double kFirstTargetOverNoise = 2.7;
    step_.stage = Stage::kRampToPretest;
    Progress();
    servo_.LineWt.fill(kRampWeight);
    const double target = AimAtPretest(kFirstTargetOverNoise);
    const double error = ErrorDb(target);
    if (error < 0 && Heard()) {
      StepTowards(target, kPretestLandingDb, RampStepDb(error) * Pace(),
                  RmsOfOutput(kMostOutputPercent));
    }
  }

  void RampToPretest() {
    constexpr double kLeastOverNoise = 1.3;
    constexpr double kArrivedDb = -2;

    const double target = AimAtPretest();
    if (const auto fault = SignalFault(target, kLeastOverNoise, 0)) return Fail(*fault);
    if (!Heard() || Dropping()) return Wait();
    const double error = ErrorDb(target);
    if (error >= kArrivedDb) {
      servo_.LineWtReset = true;
      servo_.ServoCnt = kPretestSettles;
      return EqualiseAtPretest();
    }
    if (input_.simulated) servo_.ServoCnt = std::min(servo_.ServoCnt, kPretestRampFails - 1);
    if (servo_.ServoCnt == kPretestRampFails || OutputPercent(servo_.OutRms) > kMostOutputPercent) {
      return Fail(ServoFault::kLowLoopGain);
    }
    StepTowards(target, kPretestLandingDb, RampStepDb(error), RmsOfOutput(kMostOutputPercent));
    Progress();
  }

  void EqualiseAtPretest() {
    constexpr double kSaggedDb = -3;
    constexpr double kStepDb = 2;

    AnnounceEqualisation();
    if (servo_.ServoCnt < kPretestEqualises) {
      step_.hand_over = false;
      return;
    }
    const double target = AimAtPretest();
    if (const auto fault = SignalFault(target, kPretestOverNoise, kLeastOfPretest)) {
      return Fail(*fault);
    }
    if (ErrorDb(target) < kSaggedDb) {
      // At least the law's step, and no more than two of its steps in the normal range.
      if (Heard()) {
        StepTowards(target, kSaggedDb + kLandingMarginDb, kStepDb * Pace(),
                    servo_.OutRms * AmplitudeRatio(2 * kStepDb));
      }
      return;
    }
    if (servo_.EqPass > 0) {
      if (--servo_.EqPass == 0) servo_.LineWtReset = true;
      return;
    }
    if (HeardNoTable()) return Wait();
    EqualisePretest(servo_, drive_, plan_, target, input_.raw_displacement);
    if (servo_.OutRms >= kMostDriveRms) return Fail(ServoFault::kLowAmplifierGain);
    JudgePretest();
  }

  void AnnounceEqualisation() {
    const int count = servo_.ServoCnt;
    if (count == kPretestSettles ||
        (count % kCyclesPerStatusLine == 0 && count <= kDynamicRangeSpent)) {
      step_.stage = Stage::kPretestEqualise;
    }
    step_.progress = !servo_.DynRngSeen;
  }

  void JudgePretest() {
    const bool in_tolerance = servo_.OutTolPct <= ToleranceOf(plan_).percent;
    if (in_tolerance && !servo_.FullEntered) return AdjustPretest();
    if (servo_.FullEntered && (in_tolerance || servo_.LimitsOff)) return ReachPretest();
    step_.dynamic_range_spent = servo_.ServoCnt == kDynamicRangeSpent && !servo_.DynRngSeen;
  }

  void AdjustPretest() {
    servo_.LevelFactor = std::max(ProgrammedPretestFactor(),
                                  kClearOfNoise * servo_.NoiseGrms / plan_.reference.grms);
    servo_.FullEntered = true;
    servo_.LineWtReset = true;
    servo_.EqPass = 1;
    servo_.ServoCnt = kPretestAdjusted;
    step_.restart_averages = true;
    Announce(Stage::kPretestAdjust);
  }

  void ReachPretest() {
    servo_.ServoCnt = kPretestAdjusted;
    if (plan_.program.parameters.pretest_hold) {
      if (!std::exchange(servo_.DynRngSeen, true)) Announce(Stage::kPretestHold);
      return;
    }
    phase_ = RandomPhase::kRampToFullTest;
    servo_.FullEntered = false;
    Announce(Stage::kRampToFullTest);
    FullLevel();
  }

  // The full level: ramp up, let the level settle, and equalise from then on.

  void FullLevel() {
    step_.progress = phase_ == RandomPhase::kRampToFullTest && !servo_.DynRngSeen;
    if (const auto fault = FullSignalFault()) return Fail(*fault);
    if (!std::exchange(servo_.FullEntered, true)) {
      servo_.ServoCnt = kFullRampBegins;
      servo_.RampFromRms = servo_.OutRms;
      servo_.RampFromPower = 0;
      servo_.RampFromMeasured = 0;
    }
    if (servo_.ServoCnt < kFullRampFails && servo_.ResumeCnt == 0) return RampToFullLevel();
    if (servo_.ServoCnt == kFullRampFails) return Fail(ServoFault::kFullLevelOutOfReach);
    if (servo_.EqPass > 0) return SettleAtFullLevel();
    EqualiseAtFullLevel();
  }

  // The ramp may start from a very low pretest, so at first it need only keep that signal.
  std::optional<ServoFault> FullSignalFault() const {
    constexpr double kLeastOverNoise = 2;
    constexpr double kLeastOfTarget = 0.028;
    const double target = plan_.reference.grms;
    return servo_.ServoCnt < kFullSignalJudged
               ? SignalFault(target, kPretestOverNoise, kLeastOfPretest * servo_.LevelFactor)
               : SignalFault(target, kLeastOverNoise, kLeastOfTarget);
  }

  void RampToFullLevel() {
    constexpr double kArrivedDb = -4;
    constexpr double kStepDb = 2;

    // The fine range's passes are gentle: a table left 3 to 4 dB under the full level takes some
    // eleven of them, 13 s, to climb to its full test. A pretest 3 dB down stands 3.7 to 4.5 dB
    // under the full level there; the ramp stepped from under 4 dB and landed at once, but took a
    // reading over that for its arrival, so one measurement's scatter put the full test 13 s later.
    // Before its first step the ramp there arrives only where its least step would carry the table
    // past its landing.
    const bool stepped = servo_.ServoCnt > kFullRampBegins;
    const double arrived_db =
        plan_.Fine() && !stepped ? kFineFullLevelLandingDb - kStepDb : kArrivedDb;
    const double error = ErrorDb(plan_.reference.grms);
    // Before the fine range's first step a measurement of the drive whole is judged with the
    // others, where that step is to land the table. From further down it is held back block by
    // block and the table lands only with a later one: from a pretest 18 dB down on two modes it
    // rose 17.2 of its 23.3 dB, and sized on a second measurement, of the pretest's next table,
    // 11.5 of 24.4 dB, and the full test came up to 10.8 s later.
    const bool lands_at_first =
        plan_.Fine() && !stepped && Decibels(servo_.LevelFactor) > kFineLandingPretestDb;
    const bool first_fine_step = lands_at_first && Heard() && !Dropping();
    if (!first_fine_step && error >= arrived_db) return ArriveAtFullLevel();
    // While the pretest's last step is still on its way the table reads low, and the ramp cannot
    // yet tell whether its least step would carry the table past its landing. With more than two
    // cycles' drives queued ahead of that step, the wait to hear it and take a second measurement
    // costs as long as the gentle passes take to climb the rest from a reading over 4 dB under:
    // from a pretest 1 dB down, four ahead and the table read 3.8 dB under, the ramp waited 7.2 s,
    // found it 2.4 dB under, arrived with no step, and came to its full test 9.6 s later than the
    // passes from the ramp's start.
    constexpr float kMostDrivesToWaitFor = 2;
    if (lands_at_first && !Heard() && error >= kArrivedDb &&
        servo_.StepDrive - servo_.HeardDrive > kMostDrivesToWaitFor) {
      return ArriveAtFullLevel();
    }
    if (!Heard() || Dropping()) return Wait();
    double landing_db = plan_.Fine() ? kFineFullLevelLandingDb : kFullLevelLandingDb;
    if (first_fine_step) {
      const bool measured = MeasuredForFirstStep();
      const double over_average_db = Decibels(servo_.RawGrms / std::sqrt(servo_.RampFromPower));
      if (error - over_average_db >= arrived_db) return ArriveAtFullLevel();
      // The drive has been heard: this cycle waits for a measurement, not for the drive.
      if (!measured) {
        step_.counted = false;
        return;
      }
      // Sized on the latest measurement, the step lands as far over on it as that reads over the
      // average.
      landing_db += over_average_db;
    }
    // In all, no higher than the law's steps could take it before it gives up.
    const double most_rms =
        servo_.RampFromRms * AmplitudeRatio((kFullRampFails - kFullRampBegins) * kStepDb);
    // A first step that goes by one measurement lands by the margin of its scatter: 0.5 dB under,
    // from pretests 9 to 18 dB down, it took the table up to 0.96 dB over the full level where 0.7
    // dB under took it to 0.88 dB.
    if (plan_.Fine() && !stepped && servo_.RampFromMeasured < kFineMeasurementsToStepOn) {
      landing_db = -kLandingMarginDb;
    }
    StepTowards(plan_.reference.grms, landing_db, kStepDb, most_rms);
  }

  /// Takes in a measurement that heard the drive the ramp began with whole, and tells whether there
  /// are enough of them for the first step.
  bool MeasuredForFirstStep() {
    const double power = servo_.RawGrms * servo_.RawGrms;
    const int measured = ++servo_.RampFromMeasured;
    servo_.RampFromPower = std::lerp(servo_.RampFromPower, power, 1.0 / measured);
    return measured >= kFineMeasurementsToStepOn;
  }

  void ArriveAtFullLevel() {
    constexpr int kSettlingCycles = 3;
    // As many as take a line's error down to a hundredth at their least rate, in the coarser
    // ranges.
    constexpr int kQuickPasses = 50;
    servo_.EqPass = kSettlingCycles;
    servo_.AtLevelCnt = servo_.AtLevelMeasured = 0;
    servo_.QuickPasses = kQuickPasses;
    servo_.LineWtReset = true;
    servo_.ServoCnt = kFullLevelEqualises;
    step_.restart_averages = true;
    SettleAtFullLevel();
  }

  void SettleAtFullLevel() {
    if (--servo_.EqPass == 0) servo_.RawGrmsAvg = servo_.RawGrms;
  }

  void EqualiseAtFullLevel() {
    if (HeardNoTable()) return Wait();
    if (plan_.program.random_force.on) ChooseForceOrAcceleration(servo_, input_.force, plan_);
    CountAtLevel();
    EqualiseFullLevel(servo_, drive_, plan_);
    if (servo_.OutRms > kMostDriveRms || NeedsTooMuchDrive()) {
      return Fail(ServoFault::kLowAmplifierGain);
    }
    step_.full_level_pass = true;
    // Within its tolerance the spectrum may still be on its way up: a drive that the amplifier
    // cannot give is found by the passes to come, and the full test is not claimed before. Nor is
    // it while the table's level is still coming up to the demand.
    if (phase_ != RandomPhase::kFullTest && servo_.OutTolPct < ToleranceOf(plan_).percent &&
        NeedsNoMoreThanThereIs() && KeptTheLevel()) {
      phase_ = RandomPhase::kFullTest;
      servo_.ResumedAtLevel = false;
      Announce(Stage::kFullTest);
    }
  }

  /// The lines' tolerance is wide, and a spectrum within it may still be some dB under its demand
  /// as a whole. The full test is the table at its level, as the meter will show it: measured
  /// there, a measurement after another, for as long as the meter takes to show a new level, and
  /// in the coarser ranges also on average over that time as close to the demand as the meter is
  /// read. A table still climbing within the first bound is not yet there: the meter and the log
  /// would show it under its level after the claim. The fine range lands its ramp a little low and
  /// takes the last fraction of a dB out over some twenty seconds; waiting for it there would put
  /// the arrival past a minute.
  /// Under the force limit the demand moves with the force's long average, which the meter then
  /// shows: there the passes' tolerance alone tells, as before.
  /// A table that keeps within the first bound for three times as long is at its level, whatever
  /// its average: a shaker that the loop holds a little off its demand still gets its full test.
  void CountAtLevel() {
    constexpr double kAtLevelDb = 1;
    const double demand = plan_.reference.grms * std::sqrt(FullLevelOf(servo_));
    const bool at_level = servo_.ForceLimOn || std::abs(ErrorDb(demand)) <= kAtLevelDb;
    servo_.AtLevelCnt = at_level ? servo_.AtLevelCnt + 1 : 0;
    if (!at_level || servo_.ForceLimOn) {
      servo_.AtLevelMeasured = 0;
      return;
    }
    const double power = std::pow(servo_.RawGrms / demand, 2);
    const int averaged = std::min(++servo_.AtLevelMeasured, SteadyCycles());
    servo_.AtLevelPower = std::lerp(servo_.AtLevelPower, power, 1.0 / averaged);
  }

  /// In the coarser ranges the passes leave alone what the scatter of the shaker's averaged
  /// response explains, and may hold a drive just under the top while the blocks that cost the most
  /// stand a little under their demand: climbing over the top no longer tells that the amplifier
  /// cannot give the test. The response tells it as surely, once the drive that it says the test
  /// needs has stood over the top, by more than that estimate's own scatter, for as long as the
  /// level takes to be judged steady. Judged without that scatter, a healthy shaker that needed
  /// 96 % of the drive was stopped as one without the gain, some after claiming their full test.
  bool NeedsTooMuchDrive() {
    constexpr double kBeyondScatter = 3;
    if (plan_.Fine() || servo_.ResponseCnt == 0) return false;
    const NeededDrive needed = NeededDriveOf(servo_, drive_, plan_);
    const bool over = needed.rms * std::exp(-kBeyondScatter * needed.scatter) > kMostDriveRms;
    servo_.OverTopCnt = over ? servo_.OverTopCnt + 1 : 0;
    return servo_.OverTopCnt > SteadyCycles();
  }

  /// In the coarser ranges the drive that the averaged response says the test needs scatters by a
  /// per cent or so: a shaker that needs all the drive there is read under the top on some passes,
  /// and claimed its full test two seconds before it was told "Low Amplifier Gain". The claim waits
  /// for that need to stand under the top by its scatter, and for no pass over it.
  bool NeedsNoMoreThanThereIs() const {
    const NeededDrive needed = NeededDriveOf(servo_, drive_, plan_);
    return needed.rms * std::exp(needed.scatter) <= kMostDriveRms && servo_.OverTopCnt == 0;
  }

  bool KeptTheLevel() const {
    constexpr double kOnAverageDb = 0.25;
    constexpr int kAtLevelAlone = 3;
    const int steady = SteadyCycles();
    if (servo_.AtLevelCnt < steady) return false;
    if (servo_.ForceLimOn || plan_.Fine() || servo_.AtLevelCnt >= kAtLevelAlone * steady) {
      return true;
    }
    return servo_.AtLevelMeasured >= steady &&
           std::abs(Decibels(servo_.AtLevelPower) / 2) <= kOnAverageDb;
  }

  int SteadyCycles() const {
    constexpr std::chrono::duration<double> kSteadyFor = std::chrono::seconds(3);
    return static_cast<int>(std::ceil(kSteadyFor / plan_.ServoCycle()));
  }

  // What the phases share.

  double ProgrammedPretestFactor() const {
    return AmplitudeRatio(plan_.program.parameters.pretest_level);
  }

  double PretestGrms() const { return servo_.LevelFactor * plan_.reference.grms; }

  /// The target of this cycle: the pretest level, but clear of the noise.
  double AimAtPretest(double least_over_noise = 2.5) {
    return step_.pretest_target.emplace(
        std::max(PretestGrms(), least_over_noise * servo_.NoiseGrms));
  }

  double ErrorDb(double target) const { return Decibels(servo_.RawGrms / target); }

  static double RampStepDb(double error_db) {
    if (error_db < -10) return 4;
    return error_db < -6 ? 2 : 1.3;
  }

  /// The fine range sees the effect of a step several cycles late.
  double Pace() const { return plan_.Fine() ? 0.5 : 1; }

  /// A signal too low is a lost sensor; one too high is no real acceleration either. A
  /// measurement that heard no table took in a gap in the drive, as when the engine was held up:
  /// the table was still, and that says nothing of the sensor.
  std::optional<ServoFault> SignalFault(double target, double least_over_noise,
                                        double least_of_target) const {
    const double least = std::max(least_over_noise * servo_.NoiseGrms, least_of_target * target);
    if (servo_.ResumeCnt > 0 || HeardNoTable()) return std::nullopt;
    if (servo_.RawGrms < least) return ServoFault::kSignalLost;
    if (servo_.RawGrms > kBeyondBelief * target) return ServoFault::kAccelSignal;
    return std::nullopt;
  }

  /// A step is judged by what it did, and the input shows that only seconds later: a few cycles
  /// in the normal range, and more in the fine range, whose frames are longer.
  bool Heard() const { return servo_.HeardDrive >= servo_.StepDrive; }

  /// On the way up the drive only rises, so a measurement far under the average is of a signal
  /// being lost, part way through its block: a step on it would chase the loss. The next
  /// measurement shows the loss whole, or that it was none.
  bool Dropping() const {
    constexpr double kSuddenDrop = 0.7;
    return servo_.RawGrms < kSuddenDrop * servo_.CtlGrms;
  }

  /// The latest measurement took in a gap in the drive or lost input: it is of no table, and a
  /// pass that took it for one would raise the lines by whatever silence it held.
  bool HeardNoTable() const {
    return !input_.simulated && input_.next_drive > 0 && servo_.HeardDrive == 0;
  }

  /// In the coarser ranges the full level's passes judge each block by the average response of
  /// the shaker, which is gathered from the pretest's equalisation on: at the arrival it already
  /// holds many measurements. A measurement that may have heard the last step of the level only in
  /// part would take the response for lower than it is, and the volume's ramp of a resume for far
  /// lower.
  bool HearsTheResponse() const {
    if (plan_.Fine() || !Heard() || HeardNoTable() || servo_.ResumeCnt > 0) return false;
    return phase_ > RandomPhase::kPretest ||
           (phase_ == RandomPhase::kPretest && servo_.ServoCnt >= kPretestEqualises);
  }

  /// A cycle spent waiting for the last step to be heard: it counts towards no limit but its own.
  void Wait() {
    if (++servo_.UnheardCnt > kMostUnheardCycles) return Fail(ServoFault::kNeverHeard);
    step_.counted = false;
  }

  /// No line is raised past the demand, as far as the input shows it: a step is for the band as a
  /// whole, and must not lift a resonance that the drive has not yet been shaped for.
  void StepDrive(double decibels) {
    const LineSpectrum before = ToLineSpectrum(drive_);
    StepFrom(before, decibels);
    servo_.StepDrive = input_.next_drive;
  }

  /// A step that has been heard may go most of the way at once: the law's steps were made for a
  /// loop that hears each one by the next cycle, and would take several in the time that it takes
  /// here. So the step is the least one that, as far as the input shows, brings the level to
  /// `landing_db` from `target`, and at least the law's `least_db`. Lines held back by the step
  /// make it larger for the others. It takes the drive to no more than `most_rms`, where the law
  /// gives up, so that a shortfall is still found where the law finds it.
  /// Returns the step in dB.
  double StepTowards(double target, double landing_db, double least_db, double most_rms) {
    constexpr int kTries = 8;
    constexpr double kCloseEnoughDb = 0.1;
    const double most_db = std::max(Decibels(most_rms / servo_.OutRms), 0.0);
    least_db = std::min(least_db, most_db);
    const LineSpectrum before = ToLineSpectrum(drive_);
    double step = std::clamp(landing_db - ErrorDb(target), least_db, most_db);
    for (int tries = 1;; ++tries) {
      StepFrom(before, step);
      const double short_db = landing_db - Decibels(PredictedGrms(servo_, drive_, plan_) / target);
      if (tries == kTries || short_db < kCloseEnoughDb || step >= most_db) break;
      step = std::min(step + short_db, most_db);
    }
    // The step is sized as though each block could come right up to its demand, but one far below
    // it comes only most of the way this time.
    if (phase_ >= RandomPhase::kRampToFullTest) {
      servo_.OutRms = HoldBackRise(servo_, drive_, before, plan_, StepLevel(), true);
    }
    servo_.StepDrive = input_.next_drive;
    return step;
  }

  void StepFrom(const LineSpectrum& before, double decibels) {
    std::ranges::copy(before, drive_.begin());
    AdjustDrive(drive_, decibels, plan_.Grid(), phase_);
    servo_.OutRms = HoldBackRise(servo_, drive_, before, plan_, StepLevel());
  }

  static double Decibels(double ratio) { return 20 * std::log10(ratio); }

  /// The demand that a step aims at, as a ratio of power to the reference.
  double StepLevel() const {
    if (phase_ >= RandomPhase::kRampToFullTest) return FullLevelOf(servo_);
    const double target = std::max(PretestGrms(), 2.5 * servo_.NoiseGrms);
    return std::pow(target / plan_.reference.grms, 2);
  }

  static LineSpectrum ToLineSpectrum(ConstLines lines) {
    LineSpectrum copy{};
    std::ranges::copy(lines.first(copy.size()), copy.begin());
    return copy;
  }

  void Enter(RandomPhase phase) {
    phase_ = phase;
    servo_.ServoCnt = 0;
  }

  void Announce(Stage stage) {
    step_.stage = stage;
    step_.progress = false;
  }

  void Progress() { step_.progress = true; }
  void Fail(ServoFault fault) { step_.fault = fault; }

  RandomPhase& phase_;
  ServoState& servo_;
  Lines drive_;
  const TestPlan& plan_;
  const CycleInput& input_;
  PhaseStep step_;
};

}  // namespace

void PrepareForStart(ServoState& servo) {
  servo.ServoCnt = servo.ResumeCnt = servo.EqPass = 0;
  servo.HandedOver.Clear();
  servo.StepDrive = servo.HeardDrive = 0;
  servo.UnheardCnt = servo.AtLevelCnt = servo.AtLevelMeasured = servo.QuickPasses = 0;
  servo.ResponseCnt = servo.OverTopCnt = 0;
  servo.ResumedAtLevel = servo.RisingToLevel = false;
  servo.LastManLvl = 0;
  servo.UnheardLevelStep = 0;
  servo.ServoHold = servo.HoldArmed = servo.DynRngSeen = servo.LimitsOff = false;
  // Left on by the last test, force limiting would drive this one's pretest up to the limit.
  servo.ForceLimOn = servo.ForceAlt = false;
}

RandomPhase PrepareForResume(ServoState& servo, RandomPhase stopped_in) {
  servo.ResumeCnt = kResumeBegins;
  servo.HandedOver.Clear();
  servo.StepDrive = servo.HeardDrive = 0;
  servo.UnheardCnt = servo.AtLevelCnt = servo.AtLevelMeasured = servo.ResponseCnt = 0;
  servo.OverTopCnt = 0;
  servo.RisingToLevel = false;
  servo.LastManLvl = 0;
  servo.UnheardLevelStep = 0;
  if (stopped_in < RandomPhase::kRampToFullTest) return stopped_in;
  servo.ServoCnt = kFullLevelEqualises;
  servo.FullEntered = true;
  servo.LineWtReset = true;
  servo.ResumedAtLevel = true;
  return RandomPhase::kRampToFullTest;
}

ResumeDelay CountResumeDelay(ServoState& servo) {
  if (servo.ResumeCnt > 0) --servo.ResumeCnt;
  if (servo.ResumeCnt > kResumeMeasures) return ResumeDelay::kWaiting;
  return servo.ResumeCnt == kResumeMeasures ? ResumeDelay::kEnding : ResumeDelay::kOver;
}

PhaseStep StepPhase(RandomPhase& phase, ServoState& servo, Lines drive, const TestPlan& plan,
                    const CycleInput& input) {
  return Cycle(phase, servo, drive, plan, input).Run();
}

void EndCycle(ServoState& servo, bool counted) {
  if (!servo.ServoHold && counted) servo.ServoCnt = std::min(servo.ServoCnt + 1, kLastCount);
}

void RetryPretest(ServoState& servo) { servo.ServoCnt = kPretestRetry; }

void AcceptPretest(ServoState& servo) {
  servo.LimitsOff = true;
  servo.FullEntered = true;
}

}  // namespace quorvel
