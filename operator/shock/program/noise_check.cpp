/*
 * Runs the noise check as a chain of steps and prepares the drive for what follows it. NoiseCheck
 * picks the step; a send method hands its pulse to SendPulse, which stores the step that is to
 * judge it and starts EngineTimer, so control goes back to the form between pulses. The first
 * pulse gives one noise sum and the second another, both kept in run_, and JudgeNoise compares the
 * resulting floor with the target before LoopTestPrep or PrepareCalibrationPulse takes over. The
 * methods from SendPulse on also serve the loop check.
 */
#include <algorithm>
#include <chrono>
#include <cmath>

#include "library/operator_side.h"
#include "operator/common/access_rights.h"
#include "operator/common/calibration.h"
#include "operator/common/interface_unit.h"
#include "operator/common/messages.h"
#include "operator/common/run_state.h"
#include "operator/common/test_state.h"
#include "operator/shock/analysis/noise_floor.h"
#include "operator/shock/analysis/ramp_checks.h"
#include "operator/shock/drive/cal_drive.h"
#include "operator/shock/drive/correction.h"
#include "operator/shock/drive/loop_drive.h"
#include "operator/shock/program/run_look.h"
#include "operator/shock/program/shock_test.h"
#include "platform/text/numbers.h"

// Two silent pulses, whose return must leave the reference far above the noise; then the first
// loop-check drive, or the calibration pulse.

namespace quorvel {
namespace {

using namespace std::chrono_literals;

constexpr int kSyncFailureMessage = 8019;
constexpr int kNoisyMessage = 8020;
// Used when link_.SvcDisp is set: the box shows the figures and the run goes on, while
// kNoisyMessage comes with a reset.
constexpr int kNoiseFiguresMessage = 5464;

/// The first noise pulse is sent three times at most, the second twice.
constexpr int kFirstPulseMisfires = 3;
constexpr int kSecondPulseMisfires = 2;

/// How long the noise check waits for the engine, or for the received series.
constexpr auto kEngineWait = 4s;

// How far the check has come, on the progress bar.
enum Progress { kIdle = 0, kFirstSent = 1, kFirstMeasured = 2, kSecondSent = 3, kJudged = 5 };

/// The step that judges the second noise pulse, by the control mode that it is measured for.
int SecondPulseStep(ControlMode control) {
  // The numbers must match the cases in NoiseCheck. Resonance dwell falls through to 0, which
  // tells SendSecondNoisePulse to judge on the first pulse alone.
  switch (control) {
    case ControlMode::kChannel1: return 31;
    case ControlMode::kChannel2: return 32;
    case ControlMode::kAverage: return 33;
    case ControlMode::kExtremal: return 34;
    case ControlMode::kResonanceDwell: break;
  }
  return 0;
}

std::string Str(float value) { return text::Str(value); }

}  // namespace

void ShockTest::NoiseCheck(int step) {
  // LoopCheck sets this back to 0, so it has to be 1 for as long as noise pulses are being
  // measured.
  link_.StatsView[brantle::NoiseAvg] = 1.0F;
  if (run_.HaltReq) {
    PauseAt(RunStage::kNoiseCheck);
    return;
  }
  switch (step) {
    case 1: SendFirstNoisePulse(); return;
    case 2:
      // A missed first pulse is sent again, since its spectra are what SendSecondNoisePulse
      // measures before it sends.
      if (run_.MisfireCnt == 0) {
        ShokSysStatus.SetCaption("Noise Check Pulse 2");
        CalcBar.SetValue(kSecondSent);
        SendSecondNoisePulse();
      } else {
        RepeatMissedPulse(kFirstPulseMisfires, "Xmit 1", &ShockTest::SendFirstNoisePulse);
      }
      return;
    case 31:
    case 32:
    case 33:
    case 34: EvaluateSecondNoisePulse(step); return;
    default:
      run_.MisfireCnt = 0;
      run_.TgtRatio = 0;
      // A reference left from a stopped run would be judged against the silent pulses.
      run_.NextRef = 0;
      ShowReferenceCaptions();
      StartUnitLink();
      return;
  }
}

void ShockTest::SendFirstNoisePulse() {
  CalcBar.SetValue(kFirstSent);
  run_.RampPulseNo = 1;
  ShowBusy(true);
  const auto frame = static_cast<size_t>(program_.FrameLen);
  for (brantle::SharedArray* series : {&views_.OutTS, &views_.RcvTS1, &views_.RcvTS2}) {
    // The smaller of frame and series length bounds the fill, so a frame longer than the shared
    // series does not write past its end. A drive of zeros is what makes the pulse silent.
    std::fill(series->begin(), series->begin() + std::min(frame, series->size()), 0.0F);
  }
  run_.VsysPol = VsysPolOf(Vsys.polarity_inverted);
  // The program's polarity, whether it came with the program or from the polarity buttons.
  run_.PulsePol = Pulse.polarity_a ? 1 : -1;
  // Stays 0 if no second pulse is sent; JudgeNoise then raises it to the least floor.
  run_.AcNoiseFloor = 0;
  if (AwaitAnswer(kEngineWait) == AfterWait::kEnded) return;
  OutputLite.SetBackColor(shock_look::kSending);
  forms::DoEvents();
  if (SendPulse(true, {RunStage::kNoiseCheck, 2}) == AfterWait::kHalted) {
    PauseAt(RunStage::kNoiseCheck);
  }
}

void ShockTest::SendSecondNoisePulse() {
  OutputLite.SetBackColor(shock_look::kJudging);
  forms::DoEvents();
  CalcBar.SetValue(kFirstMeasured);
  // Kept in run_ because EvaluateSecondNoisePulse builds its band from the same bin; the two noise
  // sums can be combined just because they cover the same band.
  run_.TgtPkBin = TargetPeakBin(views_.TgtSp, PeakSearchEnd(program_.FrameLen));
  const NoiseBand band = NoiseBandAround(run_.TgtPkBin);
  run_.NoiseSum1 = static_cast<float>(ControlNoiseSum(views_.RcvSp1, views_.RcvSp2, CtlChan, band));
  run_.TgtAvg = static_cast<float>(TargetBandLevel(views_.TgtSp, band));
  if (CtlChan != ControlMode::kChannel1) {
    ShokSysStatus.SetCaption("Noise Check Pulse 2");
    CalcBar.SetValue(kSecondSent);
  }
  const int step = SecondPulseStep(CtlChan);
  if (step == 0) {
    JudgeNoise();
    return;
  }
  OutputLite.SetBackColor(shock_look::kSending);
  forms::DoEvents();
  if (SendPulse(true, {RunStage::kNoiseCheck, step}) == AfterWait::kHalted) {
    PauseAt(RunStage::kNoiseCheck);
  }
}

void ShockTest::EvaluateSecondNoisePulse(int step) {
  OutputLite.SetBackColor(shock_look::kJudging);
  forms::DoEvents();
  if (run_.MisfireCnt > 0) {
    return RepeatMissedPulse(kSecondPulseMisfires, "Xmit 2", &ShockTest::SendSecondNoisePulse);
  }
  if (step != SecondPulseStep(ControlMode::kChannel1)) {
    // The engine writes the received series while it answers; wait until both ends are there.
    const size_t last = static_cast<size_t>(program_.FrameLen) - 1;
    const brantle::SharedArray& start =
        step == SecondPulseStep(ControlMode::kChannel2) ? views_.RcvTS2 : views_.RcvTS1;
    const RunWatch before = WatchRun();
    // Gives up after kEngineWait and goes on with the series as they are; just an ended run leaves
    // here. Channel 2 looks for its first sample in RcvTS2, the other modes in RcvTS1.
    forms::WaitUntil([&] { return start[0] != 0 && views_.RcvTS2[last] != 0; }, kEngineWait);
    if (CheckAfterWait(before) == AfterWait::kEnded) return;
  }
  const NoiseBand band = NoiseBandAround(run_.TgtPkBin);
  run_.NoiseSum2 = static_cast<float>(ControlNoiseSum(views_.RcvSp1, views_.RcvSp2, CtlChan, band));
  run_.AcNoiseFloor = static_cast<float>(NoiseFloorOf(run_.NoiseSum1, run_.NoiseSum2));
  CalcBar.SetValue(kJudged);
  JudgeNoise();
}

void ShockTest::JudgeNoise() {
  run_.AcNoiseFloor = std::max(run_.AcNoiseFloor, static_cast<float>(kLeastNoiseFloor));
  // With the limit of 20 that the message names, a target of 5 over a floor of 0.2 gives 25 and
  // passes, while a floor of 0.5 gives 10 and does not.
  if (!QuietEnough(run_.TgtAvg, run_.AcNoiseFloor)) {
    if (!link_.SvcDisp) {
      ShokRunBut.SetEnabled(false);
      HelpMsgBox(kNoisyMessage, "Noise level on the Control Channel is too high for this test");
      ShowBusy(false);
      OfferPolarity();
      SetLogButtons(true);
      ShokResetBut_Click();
      return;
    }
    HelpMsgBox(kNoiseFiguresMessage,
               "[TgtAvg / AcNoiseFloor < 20]  TgtAvg=" + Str(run_.TgtAvg) +
                   " AcNoiseFloor =" + Str(run_.AcNoiseFloor) +
                   " TgtAvg / AcNoiseFloor=" + Str(run_.TgtAvg / run_.AcNoiseFloor));
  }
  forms::DoEvents();
  ShowBusy(false);
  CalcRcvPulse();
  if (RunStopped()) return;
  // Taken before another pulse overwrites DmaxC. EvaluateLoopPulse later compares its own
  // displacement with it to tell an answer from noise.
  run_.NoiseDmax = run_.DmaxC;
  PlotShokGph();
  if (ShokCalRun) {
    PrepareCalibrationPulse();
  } else {
    LoopTestPrep();
    SetLogButtons(true);
  }
}

void ShockTest::PrepareCalibrationPulse() {
  const float polarity = link_.StatsView[brantle::previousPolarity];
  ShowRunButton("Calibration Pu&lse", shock_look::kRunLongPoints, std::nullopt);
  ShokRunBut.SetEnabled(true);
  EqMemoBox.SetText(ShokCalNotes);
  ShokSysStatus.SetBackColor(MarkerAsWired(polarity) ? shock_look::kReady : shock_look::kStop);
  // The built-in pulse is written first, so the drive is filled even when CalPulseOk is false and
  // InstalledCalPulse is not called.
  BuiltInCalibrationPulse(polarity, reference_.TgtTS, views_.OutTS);
  run_.CalFromFile = CalPulseOk && InstalledCalPulse(reference_.TgtTS, views_.OutTS);
  if (AwaitAnswer(kEngineWait) == AfterWait::kEnded) return;
  if (WaitEngAckWatched() == AfterWait::kEnded) return;
  engine_.Ask(brantle::ComputeOutputShockPulseSpectrum);
  if (AwaitAnswer(kEngineWait) == AfterWait::kEnded) return;
  // Set last, after the engine has been given time for the spectrum, so a run that ended during a
  // wait is not marked ready.
  run_.mode = RunMode::kCalibrationReady;
}

void ShockTest::LoopTestPrep() {
  if (run_.HaltReq) {
    // The mode is still kNoiseCheck if the halt came before the loop check was prepared, and
    // resuming then starts from the noise pulses again.
    PauseAt(run_.mode == RunMode::kNoiseCheck ? RunStage::kNoiseCheck : RunStage::kLoopCheck);
    return;
  }
  ShowBusy(true);
  run_.VsysPol = VsysPolOf(Vsys.polarity_inverted);
  // For example, a pulse polarity of 1 and a previous polarity of -1 give a sign of 1. StatsView
  // holds floats, hence the rounding.
  run_.DrvSign =
      static_cast<int>(std::lround(-run_.PulsePol * link_.StatsView[brantle::previousPolarity]));
  const auto frame = static_cast<size_t>(program_.FrameLen);
  const std::span<const float> target = std::span<const float>(reference_.TgtTS).first(frame);
  const LoopDrive made = FirstLoopDrive(target, std::span<float>(views_.OutTS).first(frame),
                                        reference_.made.segments.durations, run_.DrvSign);
  run_.DrvLevel = kFirstLoopDriveCounts;
  // Replaces the band level that JudgeNoise used under the same name, so this must come after the
  // judgement.
  run_.TgtAvg = made.target_mean;
  // What the drive correction grows from until the loop check has set the drive's own.
  run_.DrvPk = made.target_peak;
  ShowBusy(false);
  ShowDriveLevel(DriveLevelPercent(run_.DrvLevel));
  run_.mode = RunMode::kLoopCheck;

  const std::string ready =
      "            -Ready-    n= " + text::Format(run_.AcNoiseFloor, "0.00") + "g";
  if (PgmParm.manual_equalisation) {
    ShowRunButton("Loop &Test 1", shock_look::kRunLongPoints, std::nullopt);
    ShokRunBut.SetEnabled(true);
    OfferPolarity();
  } else {
    AutoTimer.SetEnabled(true);
  }
  ShokSysStatus.SetCaption(ready);
  log_.StatusMsg = "Backgnd Noise= " + text::Format(run_.AcNoiseFloor, "0.00") + "g";
  ShokLogLine();
}

// ---- What every stage before the full test shares.

ShockTest::AfterWait ShockTest::SendPulse(bool first, RunStep evaluation) {
  const RunWatch before = WatchRun();
  if (InDemonstration()) {
    // Nothing is transmitted; what came back is made of the drive, and it is judged.
    DemoRcvPulse();
    if (CheckAfterWait(before) == AfterWait::kEnded) return AfterWait::kEnded;
  } else {
    HearUnitNow();
    const AfterWait after = WaitEngAckWatched();
    if (after != AfterWait::kGoOn) return after;
    engine_.Ask(first ? brantle::TransmitFirstPulse : brantle::TransmitShockPulse);
  }
  // Stored before the timer is started, so that the timer cannot find the step of an earlier
  // pulse.
  run_.step = evaluation;
  EngineTimer.SetEnabled(true);
  return AfterWait::kGoOn;
}

ShockTest::AfterWait ShockTest::AwaitAnswer(host::Duration patience) {
  const RunWatch before = WatchRun();
  forms::WaitUntil([this] { return link_.StatsView[brantle::EngAck] != brantle::AckPending; },
                   patience);
  // Tells what became of the run during the wait, not what the engine answered.
  return CheckAfterWait(before);
}

void ShockTest::PauseAt(RunStage stage) {
  // Step 1 sends the stage's pulse afresh on resuming: the first noise pulse, or the present loop
  // pulse.
  run_.step = {stage, 1};
  ShowPauseState();
}

void ShockTest::SyncFailure() {
  ShokSysStatus.SetCaption("No Sync Pulse, Shut down");
  OutputLite.SetBackColor(shock_look::kMissed);
  forms::DoEvents();
  ShokRunBut.SetEnabled(false);
  // The unit cuts the drive on the shutdown, so it comes before the box that waits for the
  // operator.
  ShokShutDown();
  HelpMsgBox(kSyncFailureMessage,
             "There is a QV Hardware problem, No Syncronization pulse detected.  Test terminated");
}

void ShockTest::RepeatMissedPulse(int misses, const std::string& what, void (ShockTest::*send)()) {
  // With a limit of 2, a count of 1 sends again and a count of 2 ends the test.
  if (run_.MisfireCnt >= misses) return SyncFailure();
  ShokSysStatus.SetCaption("No Sync, repeat " + what);
  OutputLite.SetBackColor(shock_look::kMissed);
  forms::DoEvents();
  (this->*send)();
}

bool ShockTest::RunStopped() const { return run_.mode == RunMode::kIdle; }

void ShockTest::ShowReferenceCaptions() {
  // Both meter views get the text, since either may be showing.
  const std::string shown = ReferenceText(run_.NextRef);
  ShokDmdAcc.SetCaption(shown);
  DetRef.SetCaption(shown);
}

void ShockTest::OfferPolarity() {
  const bool may = AcsOk[AcsItem::kTestRunningChanges];
  PolarityABut.SetEnabled(may);
  PolarityBBut.SetEnabled(may);
}

void ShockTest::LockForPulse() {
  for (forms::Button* button : {&ShokStopBut, &ShokResetBut, &ShokDnBut, &ShokUpBut}) {
    button->SetEnabled(false);
  }
  // An automatic run keeps its run button enabled, as Stop; a manual one locks it until the pulse
  // has been judged.
  if (PgmParm.manual_equalisation) {
    for (forms::Button* button : {&ShokRunBut, &PolarityABut, &PolarityBBut}) {
      button->SetEnabled(false);
    }
  } else {
    ShowRunButton("S&top", shock_look::kRunWordPoints, shock_look::kStop);
  }
  ShowBusy(true);
  ShokGph.SetMousePointer(forms::Pointer::kDefault);
}

void ShockTest::ShowDriveLevel(double percent) {
  constexpr double kFull = 100;
  constexpr double kHeight = 10;
  ShokContOut.Clear();
  ShokContOut.SetScale({0, 0, kFull, kHeight});
  switch (DriveMeterBandOf(percent)) {
    case DriveMeterBand::kLow: ShokContOut.SetFillColor(forms::kYellow); break;
    case DriveMeterBand::kNormal: ShokContOut.SetFillColor(forms::kGreen); break;
    case DriveMeterBand::kHigh: ShokContOut.SetFillColor(forms::kRed); break;
  }
  // The box is cut off at full scale, but the colour goes by the uncut figure: 130 percent fills
  // the meter in the band chosen for 130. At zero or below the meter stays empty.
  if (percent > 0) ShokContOut.DrawBox({0, 0}, {std::min(percent, kFull), kHeight}, forms::kBlack);
}

}  // namespace quorvel
