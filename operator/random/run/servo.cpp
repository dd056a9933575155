#include <cmath>
#include <numbers>

#include "operator/common/test_state.h"
#include "operator/random/reference/hand_over.h"
#include "operator/random/run/rrun_form.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

constexpr char kRampToFullTest[] = " Ramp To Full Test\r\n  ";
constexpr char kMaxDynamicRange[] = "  Max. Dyn. Range";

/// The inputs' offset has to be found quickly at first. Later the lowest lines must not be taken
/// for it.
constexpr float kNoiseTestDcSmooth = 0.7F;
constexpr float kLoopTestDcSmooth = 0.8F;
constexpr float kPretestDcSmooth = 0.95F;
constexpr float kFullTestDcSmooth = 0.98F;

constexpr forms::Point kDynamicRangeMenuAt{700 * forms::kTwipsPerPixel,
                                           324 * forms::kTwipsPerPixel};

}  // namespace

void RrunForm::PrepareServo() {
  PrepareForStart(servo_);
  loop_.ServoTick = false;
}

void RrunForm::ResumeServo() {
  RanPhase = PrepareForResume(servo_, ResumeDat.phase);
  loop_.ServoTick = false;
}

void RrunForm::Servo() {
  if (RampOutput.Enabled() || InResumeDelay() || !servo_.SystemReady()) {
    return PauseControlReading();
  }

  const TestPlan plan = Plan();
  const Motion motion = AverageControl(servo_, MeasuredSpectrum(plan), plan);
  const SystemLoad load = LoadOnSystem(Vsys, servo_.CtlGrms, motion);
  if (!monitors_.ChnlMonOff) {
    DatCtlGrms = static_cast<float>(servo_.CtlGrms);
    ReadControl(servo_.RawGrms);
    if (Reading* alone = ControllingChannel()) Read(*alone, servo_.RawGrms);
  }
  ShowMeters(motion);
  ShowSystemLoad(load);
  if (!Running()) return;
  if (load.abort) return ShutDown(RanShutCode::kSystemAbort, "    System Abort");

  // In a demonstration the input follows the drive at once, and no table has a number.
  servo_.HeardDrive = InDemonstration() ? 0 : StatsView[brantle::MeasuredDrive];
  const float next_drive = engine_.InUse() ? engine_.DriveNumber() + 1 : 0;
  const CycleInput input{motion.raw_displacement, DatCh2Grms, InDemonstration(), next_drive};
  const PhaseStep step =
      servo_.ServoHold ? PhaseStep{} : StepPhase(RanPhase, servo_, MultTbl, plan, input);
  if (step.fault) return StopFor(*step.fault);

  FollowStep(step, plan);
  if (step.hand_over) HandOverDrive(plan);
  EndCycle(servo_, step.counted);
}

bool RrunForm::InResumeDelay() {
  const ResumeDelay delay = CountResumeDelay(servo_);
  if (delay == ResumeDelay::kWaiting) ShowStatus("   Resume Delay");
  if (delay == ResumeDelay::kEnding) {
    ShowStatus(RanPhase == RandomPhase::kRampToFullTest ? kRampToFullTest : ResumeDat.status);
    // The readings held the output's ramp back up. The drive stands at its level now, so they
    // start again from what the table does there.
    for (Reading* reading : {&readings_.control, &readings_.ch1, &readings_.ch2}) {
      reading->level.Restart();
    }
  }
  return delay == ResumeDelay::kWaiting;
}

void RrunForm::StopFor(ServoFault fault) {
  using enum RanShutCode;
  switch (fault) {
    case ServoFault::kHighNoise: return ShutDown(kOrdinary, "  High Noise Level");
    case ServoFault::kLowServoGain: return ShutDown(kLowGain, "    Low Servo Gain");
    case ServoFault::kLowLoopGain: return ShutDown(kLowGain, "     Low Loop Gain");
    case ServoFault::kSignalLost: return LoseControlSignal();
    case ServoFault::kAccelSignal: return ShutDown(kAccelSignal, "  Accel sig Problem");
    // Whatever keeps the drive from the input, the operator looks first at the sensor's signal.
    case ServoFault::kNeverHeard: return ShutDown(kAccelSignal, "  Accel sig Problem");
    case ServoFault::kLowAmplifierGain: return ShutDown(kLowGain, "  Low Amplifier Gain");
    case ServoFault::kFullLevelOutOfReach: return ShutDown(kOrdinary, "     F.T. Eq. Fail");
  }
}

// Where one channel alone controls, the servo's signal is that channel's, and the operator is told
// which sensor to look at, as the channel's own watch would have. The drive ramps down as after any
// fault of the servo: with its only sensor lost, the servo no longer raises it.
void RrunForm::LoseControlSignal() {
  const bool single = CtlChan == ControlMode::kChannel1 || CtlChan == ControlMode::kChannel2;
  if (!single) return ShutDown(RanShutCode::kAccelSignal, "  Accel sig Problem");
  const Channel channel = ChannelOf(CtlChan == ControlMode::kChannel1 ? 1 : 2);
  ShutDown(channel.cause, "  " + channel.name + " Signal Low");
  // The unit may have cut the drive itself, and then it is the cause.
  stop_.signal_lost = true;
}

void RrunForm::FollowStep(const PhaseStep& step, const TestPlan& plan) {
  if (step.pretest_target) ShowPretestDemand(*step.pretest_target);
  if (step.restart_averages) RestartAverages(AverageRestart::kStartUp);
  if (step.full_level_pass) {
    ShowWhatRules(servo_.ForceLimOn);
    OfferLevelKeys(RanPhase == RandomPhase::kFullTest && NearDemand());
  }
  if (step.stage) BeginStage(*step.stage, plan);
  if (step.progress && StatusShown() != kMaxDynamicRange) {
    ShowStatus(StatusShown() + "*");
  }
  if (step.dynamic_range_spent) {
    ShowStatus(kMaxDynamicRange);
    loop_.dynamic_range_due = true;
  }
  if (step.hold_due || step.dynamic_range_spent) HoldServo();
}

void RrunForm::BeginStage(Stage stage, const TestPlan& plan) {
  switch (stage) {
    case Stage::kNoiseTest:
      ShowStatus("   Input Noise Test\r\n  ");
      StatsView[brantle::DcSmooth] = kNoiseTestDcSmooth;
      NoiseChk();
      break;
    case Stage::kLoopTest:
      ShowStatus("  Servo Loop Test\r\n  ");
      StatsView[brantle::DcSmooth] = kLoopTestDcSmooth;
      ServoStart(plan);
      EnableControls();
      break;
    case Stage::kRampToPretest:
      ShowStatus("   Ramp to Pretest\r\n  ");
      StatsView[brantle::DcSmooth] = kPretestDcSmooth;
      break;
    case Stage::kPretestEqualise: ShowStatus("   Pretest Equalize\r\n  "); break;
    case Stage::kPretestAdjust: ShowStatus("       Pretest Adj\r\n  "); break;
    case Stage::kPretestHold:
      ShowStatus("    At Pretest Level\r\n  ");
      SetRunKey(RunKey::kGoToTest);
      OfferLevelKeys(true);
      LogData("Pretest Hold");
      break;
    case Stage::kRampToFullTest:
      ShowStatus(kRampToFullTest);
      LogData("At Pretest");
      break;
    case Stage::kFullTest:
      ShowStatus("      At Full Test");
      StatsView[brantle::DcSmooth] = kFullTestDcSmooth;
      if (PgmParm.cycling) timers_.CycArmed = true;
      // Written at the arrival, before the level keys can change anything. The arrival waits for
      // the table to keep its level for as long as the meter's reading takes to show it.
      LogData("At Full Test", RanLogKind::kReferenceLevel);
      OfferLevelKeys(true);
      break;
  }
}

// A test that goes on by itself shows where it is going.
void RrunForm::ShowPretestDemand(double grms) {
  if (!PgmParm.pretest_hold) return ShowDemand(RefGrms);
  RrunDmdAcc.SetCaption(text::Format(grms, "0.00"));
}

bool RrunForm::NearDemand() const {
  const double ratio = servo_.CtlGrms / (RefGrms * std::sqrt(servo_.ManLvl));
  return ratio > 1 / std::numbers::sqrt2 && ratio < std::numbers::sqrt2;
}

void RrunForm::AskAboutDynamicRange() {
  const forms::MenuItem* answer = DynRngMax.Show(*this, kDynamicRangeMenuAt, forms::Align::kCenter);
  // The test may have stopped behind the menu, and another may even have begun.
  if (RanPhase != RandomPhase::kPretest || !servo_.ServoHold) return;

  if (answer == &DynRngShtDn) return RrunStopBut_Click();
  if (answer == &DynRngLimOff) {
    if (AlmOn) RrunAlmOffBut_Click();
    AcceptPretest(servo_);
    PgmParm.pretest_hold = true;
  } else {
    RetryPretest(servo_);
  }
  if (answer != &DynRngHold) ReleaseServo();
  EndCycle(servo_);  // The cycle that asked was held, and has not been counted.
}

}  // namespace quorvel
