#include <chrono>

#include "library/operator_side.h"
#include "operator/common/messages.h"
#include "operator/common/test_state.h"
#include "operator/shock/analysis/limits.h"
#include "operator/shock/analysis/ramp_checks.h"
#include "operator/shock/drive/correction.h"
#include "operator/shock/drive/loop_drive.h"
#include "operator/shock/program/run_look.h"
#include "operator/shock/program/shock_test.h"
#include "platform/text/numbers.h"

// A small pulse through the whole loop, doubled until the control signal answers clearly; then the
// equalisation ramp is armed.

namespace quorvel {
namespace {

using namespace std::chrono_literals;

constexpr int kNoFeedbackMessage = 8025;
/// The longest wait for the engine's last answer before a pulse is sent all the same.
constexpr auto kBeforeTransmit = 8s;
/// A loop pulse is sent twice at most.
constexpr int kLoopPulseMisfires = 2;

enum Progress { kSent = 1, kMeasuring = 3, kMeasured = 5 };

}  // namespace

void ShockTest::LoopCheck(int step) {
  // The noise that the noise check kept is taken off every pulse from here on.
  link_.StatsView[brantle::NoiseAvg] = 0.0F;
  // A pulse that was sent is judged, whatever came since; it is not followed by a second.
  if (step == 2 || run_.PulseBusy) {
    EvaluateLoopPulse();
    return;
  }
  if (run_.HaltReq) {
    PauseAt(RunStage::kLoopCheck);
    return;
  }
  ShokSysStatus.SetCaption("Transmit Loop Chk Pulse" + text::Str(run_.RampPulseNo));
  CalcBar.SetValue(kSent);
  run_.MisfireCnt = 0;
  SendLoopPulse();
}

void ShockTest::SendLoopPulse() {
  if (run_.HaltReq) {
    PauseAt(RunStage::kLoopCheck);
    return;
  }
  LockForPulse();
  const ScopedFlag sending(run_.Sending);
  AfterWait after = AwaitAnswer(kBeforeTransmit);
  if (after == AfterWait::kGoOn) {
    OutputLite.SetBackColor(shock_look::kSending);
    forms::DoEvents();
    run_.PulseBusy = true;
    after = SendPulse(false, {RunStage::kLoopCheck, 2});
    run_.PulseBusy = after == AfterWait::kGoOn;
  }
  if (after == AfterWait::kHalted) PauseAt(RunStage::kLoopCheck);
}

void ShockTest::EvaluateLoopPulse() {
  run_.PulseBusy = false;
  if (run_.MisfireCnt > 0) {
    return RepeatMissedPulse(kLoopPulseMisfires, "Loop " + text::Format(run_.RampPulseNo, "0"),
                             &ShockTest::SendLoopPulse);
  }
  CalcBar.SetValue(kMeasuring);
  OutputLite.SetBackColor(shock_look::kJudging);
  forms::DoEvents();
  CalcRcvPulse();
  if (RunStopped()) return;
  CalcBar.SetValue(kMeasured);
  PlotShokGph();

  const bool low = LoopResponseLow({.mean_acceleration = run_.LoopAvgAcc,
                                    .displacement = run_.DmaxC,
                                    .noise_floor = run_.AcNoiseFloor,
                                    .noise_displacement = run_.NoiseDmax,
                                    .programmed_peak = Pulse.peak,
                                    .programmed_displacement = program_.motion.displacement});
  if (low) {
    run_.RampPulseNo += 1;
    if (run_.RampPulseNo >= kLoopCheckGivesUpAt) {
      GiveUpLoopCheck();
      return;
    }
    if (PgmParm.manual_equalisation) {
      ShowRunButton("Loop &Test" + text::Str(run_.RampPulseNo), shock_look::kRunLongPoints,
                    std::nullopt);
      for (forms::Button* button : {&ShokRunBut, &PrintGphBut, &ShokStopBut, &ShokResetBut}) {
        button->SetEnabled(true);
      }
      OfferPolarity();
      SetLogButtons(true);
      ShokSysStatus.SetCaption("Low Accel., Sig. Increased");
    }
    run_.DrvLevel *= 2;
    run_.DrvPk = run_.DrvLevel;
    run_.NextRef = 2 * run_.AmaxC;
    DoubleDrive(std::span<float>(views_.OutTS).first(static_cast<size_t>(program_.FrameLen)));
    if (!PgmParm.manual_equalisation) AutoTimer.SetEnabled(true);
  } else if (!ArmRamp()) {
    return;
  }

  ShowDriveLevel(DriveLevelPercent(run_.DrvLevel));
  if (PgmParm.manual_equalisation) {
    ShokRunBut.SetEnabled(true);
    OfferPolarity();
  }
  ShowBusy(false);
}

void ShockTest::GiveUpLoopCheck() {
  OfferPolarity();
  ShokSysStatus.SetCaption("Low Accel Sig Level");
  run_.mode = RunMode::kIdle;
  AutoTimer.SetEnabled(false);
  for (forms::Button* button : {&ShokResetBut, &ShokStopBut, &PrintGphBut, &ShokRunBut}) {
    button->SetEnabled(true);
  }
  ShowRunButton("S&tart", shock_look::kRunWordPoints, shock_look::kReady);
  ShowBusy(false);
  ShokContOut.Clear();
  HelpMsgBox(kNoFeedbackMessage,
             "There is insufficient Acceleration feedback signal present to perform this test");
}

bool ShockTest::ArmRamp() {
  run_.mode = RunMode::kEqualizing;
  if (PgmParm.manual_equalisation) {
    ShowRunButton("Equa&lize 1", shock_look::kRunLongPoints, std::nullopt);
    for (forms::Button* button : {&ShokRunBut, &PrintGphBut, &ShokStopBut, &ShokResetBut}) {
      button->SetEnabled(true);
    }
    OfferPolarity();
    ShokSysStatus.SetCaption("Ready to Equalize");
  } else {
    ShokSysStatus.SetCaption("Transmit Equalize Pulse 1");
  }
  run_.RampPulseNo = 0;
  run_.RampStep = 0;
  run_.NextRef = static_cast<float>(Pulse.peak * RampRatio(1, PgmParm.equalisation_level));
  ShowReferenceCaptions();
  // Also before an automatic ramp: its first pulse follows without the operator. Nothing has
  // corrected the drive yet, so the loop may have turned it over.
  if (OverShakerLimits(PulseWay::kEitherWay)) return false;
  if (PgmParm.manual_equalisation) {
    SetLogButtons(true);
  } else {
    AutoTimer.SetEnabled(true);
  }
  return true;
}

}  // namespace quorvel
