#include "operator/shock/analysis/pulse_faults.h"
#include "operator/common/access_rights.h"
#include "operator/common/messages.h"
#include "operator/common/test_state.h"
#include "operator/shock/program/shock_test.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

constexpr int kLowLoopGainMessage = 8025;
constexpr int kFaultAbortMessage = 8024;

constexpr forms::Color kStartGreen = forms::Rgb(192, 255, 192);
constexpr double kStartFontSize = 22;
// Where the fault menu opens, in twips from the screen's corner.
constexpr forms::Point kFaultMenuAt{250, 300};

constexpr char kFaultFound[] = "An accelerometer or control system problem has been detected, ";

}  // namespace

FaultInputs ShockTest::FaultInputsNow() const {
  return {.mode = run_.mode,
          .full_test_pulses = run_.FtPulses,
          .ramp_pulse = run_.RampPulseNo,
          .shape = Pulse.shape,
          .programmed_peak = Pulse.peak,
          .programmed_displacement = program_.motion.displacement,
          .target_ratio = run_.TgtRatio,
          .control_peak = run_.AmaxC,
          .control_displacement = run_.DmaxC,
          .previous_displacement = run_.PrevDmaxC,
          .fired_reference = text::LeadingNumber(ShokDmdAcc.Caption()),
          .shown_control_peak = text::LeadingNumber(run_.mode == RunMode::kEqualizing ||
                                                            run_.mode == RunMode::kFullTestStarting
                                                        ? ShokAccelMeter.Caption()
                                                        : DetCntAcc.Caption())};
}

bool ShockTest::StoppedForLowLoopGain() {
  const bool ramp = run_.mode == RunMode::kEqualizing || run_.mode == RunMode::kFullTestStarting;
  if (!ramp || !LoopGainTooLow(Pulse.peak, run_.DrvPk, run_.AmaxC, run_.RampPulseNo)) {
    return false;
  }
  ShokSysStatus.SetCaption("Low Loop Gain");
  if (AcsOk[AcsItem::kTestRunningChanges]) {
    PolarityABut.SetEnabled(true);
    PolarityBBut.SetEnabled(true);
  }
  run_.mode = RunMode::kIdle;
  AutoTimer.SetEnabled(false);
  for (forms::Button* button : {&ShokResetBut, &ShokStopBut, &PrintGphBut, &ShokRunBut}) {
    button->SetEnabled(true);
  }
  ShowRunButton("S&tart", kStartFontSize, kStartGreen);
  SetMousePointer(forms::Pointer::kDefault);
  ShokGph.SetMousePointer(forms::Pointer::kCross);
  // The next noise check judges its pulse against this box: no reference is pending now.
  ShokDmdAcc.SetCaption(text::Format(0.0, ".00"));
  DetRef.SetCaption(ShokDmdAcc.Caption());
  HelpMsgBox(kLowLoopGainMessage, "There is insufficient Loop Gain to perform this test");
  return true;
}

void ShockTest::HandOver(const std::optional<std::string>& fault) {
  if (fault && !run_.HaltReq && run_.mode != RunMode::kCalibrationReady) {
    PulseFault(*fault);
    return;
  }
  if (!run_.HoldLatch) run_.ServoHold = false;
  if (run_.mode == RunMode::kFullTestFiring) {
    const bool automatic = PgmParm.pulse_trigger == PulseTrigger::kAutomatic;
    ShokSysStatus.SetCaption(!automatic       ? "Ready- Full Test"
                             : run_.HoldLatch ? "Auto Test Servo Hold"
                                              : "Auto Test Run");
  }
  VsysLimitCheck();
}

void ShockTest::PulseFault(const std::string& code) {
  const std::string status = FaultStatusText(code);
  ShokSysStatus.SetCaption(status);
  log_.StatusMsg = FaultLogText(code);
  ShokLogLine();
  SetLogButtons(true);

  run_.RepeatPulse = false;
  AcelAbort.caption = kFaultFound + status + ", Abort this test? or";
  AcelErr.Show(*this, kFaultMenuAt);
  link_.KeepAliveTime = host::Now();
  forms::DoEvents();

  if (std::exchange(run_.RepeatPulse, false)) {
    // The same drive again; the shaker's limits hold for it as for any other pulse.
    run_.ServoHold = true;
    VsysLimitCheck();
    return;
  }
  // Anything but Repeat, a dismissed menu too, ends the test.
  ShokRunBut.SetEnabled(false);
  ShowRunButton("S&tart", kStartFontSize, kStartGreen);
  run_.HaltReq = true;
  ShokShutDown();
  HelpMsgBox(kFaultAbortMessage, kFaultFound + status + ", System abort");
  link_.BusyHold = false;
}

void ShockTest::AcelRepeat_Click() { run_.RepeatPulse = true; }

}  // namespace quorvel
