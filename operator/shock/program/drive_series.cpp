#include <chrono>

#include "library/operator_side.h"
#include "operator/common/messages.h"
#include "operator/common/test_state.h"
#include "operator/shock/drive/correction.h"
#include "operator/shock/program/run_look.h"
#include "operator/shock/program/shock_test.h"

// The drive of the next pulse, from the response to the last: its spectrum from the engine,
// corrected towards the reference, back to a series, shaped and checked before it may be played.

namespace quorvel {
namespace {

using namespace std::chrono_literals;

constexpr int kDemandMessage = 8026;
/// The run button while the run is paused.
constexpr char kPausedCaption[] = "Con&tinue";
/// The longest wait for the engine's last answer before the next request is posted.
constexpr auto kBeforeRequest = 4s;

enum Progress { kCorrecting = 3, kShaping = 5 };

}  // namespace

void ShockTest::GenSeries(int step) {
  // A held drive is played again as it is.
  if (run_.HoldLatch || run_.ServoHold) {
    HandDriveOn();
    return;
  }
  // A halt waits until the drive is made and checked: what is left for Continue may be played.
  const auto request = [this](int32_t (*post)(), int next) {
    if (AwaitAnswer(kBeforeRequest) == AfterWait::kEnded) return;
    if (WaitEngAckWatched() == AfterWait::kEnded) return;
    // Only a wait for an engine that owed an answer lets a pause in; the drive is then the one
    // played last, which passed its checks, and Continue plays it again.
    if (ShokRunBut.Caption() == kPausedCaption) return;
    engine_.Ask(post);
    run_.step = {RunStage::kGenSeries, next};
    EngineTimer.SetEnabled(true);
  };
  switch (step) {
    case 2:
      if (run_.TgtRatio == 0) return;
      CorrectDrive();
      request(brantle::ComputeOutputShockPulseTimeSeries, 3);
      return;
    case 3: ShapeDrive(); return;
    default: request(brantle::ComputeOutputShockPulseSpectrum, 2); return;
  }
}

namespace {

CorrectionInputs InputsOf(const RunSide& run, const ProgramSide& program) {
  return {.frame_len = program.FrameLen,
          .high_bin = program.band.high_bin,
          .target_ratio = run.TgtRatio,
          .first_ramp_step = run.mode == RunMode::kEqualizing && run.RampStep == 1,
          .polarity_a = run.PulsePol > 0,
          // As the measurement takes it, so that the accelerometer of a positive system reads
          // polarity A as the reference goes.
          .negative_shaker_sign = run.VsysPol < 0,
          .control = CtlChan,
          .amax1 = run.Amax1,
          .amax2 = run.Amax2};
}

}  // namespace

void ShockTest::CorrectDrive() {
  CalcBar.SetValue(kCorrecting);
  CorrectDriveSpectrum(views_.OutSp,
                       {.target = views_.TgtSp,
                        .received1 = views_.RcvSp1,
                        .received2 = views_.RcvSp2,
                        .window = program_.CtlWin},
                       InputsOf(run_, program_));
}

void ShockTest::ShapeDrive() {
  CalcBar.SetValue(kShaping);
  DriveHistory history{.peak = run_.DrvPk,
                       .previous_percent = run_.PrevDrvPct,
                       .previous_peak = run_.PrevDrvPk,
                       .previous_aim = run_.PrevDrvAim};
  const DriveCheck check = ShapeAndCheckDrive(views_.OutTS,
                                              {.frame_len = program_.FrameLen,
                                               .reference_len = reference_.made.indices.length,
                                               .duration_ms = Pulse.duration,
                                               .target_ratio = run_.TgtRatio,
                                               .aim = AimedRatio(InputsOf(run_, program_))},
                                              history);
  run_.DrvPk = history.peak;
  run_.PrevDrvPct = history.previous_percent;
  run_.PrevDrvPk = history.previous_peak;
  run_.PrevDrvAim = history.previous_aim;

  if (check.max_drive) StopForDrive("Max Drive Shutdown");
  if (check.demand) {
    if (check.max_drive) {
      log_.StatusMsg = "shock pulse demand exceeds maximum peak accel";
      ShokLogLine();
    } else {
      StopForDrive("shock pulse demand exceeds maximum peak accel");
    }
    HelpMsgBox(kDemandMessage,
               "Next shock pulse demand exceeds maximum peak acceleration rate. Check test "
               "article for loose components and acceleration feedback path.");
    ShokStopBut_Click();
  }
  // Drawn after a shutdown too, which clears the meter: the operator sees the level that tripped.
  ShowDriveLevel(check.percent);
  // A drive that was shut down is not offered again: nothing is left pending.
  if (check.ShutDown()) return;
  HandDriveOn();
}

void ShockTest::StopForDrive(const std::string& status) {
  log_.StatusMsg = status;
  ShokSysStatus.SetCaption(status);
  ShokLogLine();
  SetLogButtons(true);
  ShokRunBut.SetEnabled(false);
  ShowRunButton("S&tart", shock_look::kRunWordPoints, shock_look::kReady);
  run_.HaltReq = true;
  run_.MaxDrvStop = true;
  ShokShutDown();
}

void ShockTest::HandDriveOn() {
  run_.step = run_.mode == RunMode::kEqualizing ? RunStep{RunStage::kEqualizeRamp, 2}
                                                : RunStep{RunStage::kFireFull, 2};
  EngineTimer.SetEnabled(true);
}

}  // namespace quorvel
