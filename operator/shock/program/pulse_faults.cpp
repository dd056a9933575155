/*
 * Decides what follows a measured pulse: the test goes on, stops, or waits for the operator. The
 * pulse's figures and the meters' captions are gathered for the fault tests, and the code that
 * comes back, if there is one, is spelled out on the service display when that is on. Without a
 * fault, a ramp pulse may still end the test for low loop gain; otherwise the hand-over goes on to
 * the shaker limit check or opens the fault menu. All steps share the run state and read the
 * captions of the pulse before, so the control meters are rewritten only after the tests and
 * diagnostics.
 */
#include "operator/shock/analysis/pulse_faults.h"
#include <cmath>
#include <functional>
#include <span>
#include <vector>

#include "operator/common/access_rights.h"
#include "operator/common/messages.h"
#include "operator/common/test_state.h"
#include "operator/shock/program/run_look.h"
#include "operator/shock/program/shock_test.h"
#include "platform/host/files.h"
#include "platform/host/paths.h"
#include "platform/text/numbers.h"
#include "platform/text/strings.h"

namespace quorvel {
namespace {

constexpr int kLowLoopGainMessage = 8025;
constexpr int kFaultAbortMessage = 8024;

// Where the fault menu opens, in twips from the form's corner.
constexpr forms::Point kFaultMenuAt{250, 300};

// Ends in a comma and a space because the status text follows directly, in the fault menu's
// caption and in the abort message.
constexpr char kFaultFound[] = "An accelerometer or control system problem has been detected, ";

// The service display's boxes, and the samples its dumps hold.
constexpr int kServiceMessage = 5464;
// An index, not a count: sample 0 is written too, so a dump of channel 1 has 32001 lines.
constexpr long kLastDumpedSample = 32000;

// Narrowed first, so that products worked out in double show no more precision than the
// single-precision figures they come from.
std::string Str(double value) { return text::Str(static_cast<float>(value)); }
std::string Thousandths(double value) { return text::Format(value, ".000"); }

/// One line per sample, its fields joined by tabs.
void Dump(const char* name, long samples, const std::function<std::string(long)>& fields) {
  std::string lines;
  for (long i = 0; i < samples; ++i) lines += std::to_string(i) + "\t" + fields(i) + text::kCrLf;
  // A failed write is reported and nothing more; the handling of the pulse goes on.
  if (const std::error_code failed =
          host::ReplaceFile(host::PathOf(host::Folder::kQVUtil) / name, lines)) {
    HelpMsgBox(kServiceMessage,
               std::string("File write problem for ") + name + ": " + failed.message());
  }
}

}  // namespace

// Must run after the measurement but before ShowControlMeters and before PrevDmaxC is overwritten:
// the captions and the previous displacement have to be those of the pulse before.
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
          .reference_displacement = run_.DrefC,
          .fired_reference = text::LeadingNumber(ShokDmdAcc.Caption()),
          // The meters carry the sign of the table's motion; the tests compare sizes.
          .shown_control_peak = std::abs(text::LeadingNumber(
              run_.mode == RunMode::kEqualizing || run_.mode == RunMode::kFullTestStarting
                  ? ShokAccelMeter.Caption()
                  : DetCntAcc.Caption()))};
}

// Judges ramp pulses alone, in the two modes named here. True means that the test has been ended
// here, and the caller must not hand the pulse over.
bool ShockTest::StoppedForLowLoopGain() {
  const bool ramp = run_.mode == RunMode::kEqualizing || run_.mode == RunMode::kFullTestStarting;
  if (!ramp || !LoopGainTooLow(Pulse.peak, run_.DrvPk, run_.AmaxC, run_.RampPulseNo)) {
    return false;
  }
  ShokSysStatus.SetCaption("Low Loop Gain");
  // Polarity opens again only for an operator who has the right to change it; the buttons further
  // down open for everyone.
  if (AcsOk[AcsItem::kTestRunningChanges]) {
    PolarityABut.SetEnabled(true);
    PolarityBBut.SetEnabled(true);
  }
  // Idle mode and the stopped timer come before the message, so the test is already over when the
  // operator reads it.
  run_.mode = RunMode::kIdle;
  AutoTimer.SetEnabled(false);
  for (forms::Button* button : {&ShokResetBut, &ShokStopBut, &PrintGphBut, &ShokRunBut}) {
    button->SetEnabled(true);
  }
  ShowRunButton("S&tart", shock_look::kRunWordPoints, shock_look::kReady);
  SetMousePointer(forms::Pointer::kDefault);
  ShokGph.SetMousePointer(forms::Pointer::kCross);
  // The next noise check judges its pulse against this box: no reference is pending now.
  ShokDmdAcc.SetCaption(text::Format(0.0, ".00"));
  DetRef.SetCaption(ShokDmdAcc.Caption());
  HelpMsgBox(kLowLoopGainMessage, "There is insufficient Loop Gain to perform this test");
  return true;
}

// After a halt request, or in the calibration-ready mode, a fault opens no menu and the pulse
// passes on like a good one.
void ShockTest::HandOver(const std::optional<std::string>& fault) {
  if (fault && !run_.HaltReq && run_.mode != RunMode::kCalibrationReady) {
    PulseFault(*fault);
    return;
  }
  // A latched hold outlasts the pulse; any other hold, such as the one set for a repeated pulse,
  // ends here.
  if (!run_.HoldLatch) run_.ServoHold = false;
  if (run_.mode == RunMode::kFullTestFiring) {
    const bool automatic = PgmParm.pulse_trigger == PulseTrigger::kAutomatic;
    ShokSysStatus.SetCaption(!automatic       ? "Ready- Full Test"
                             : run_.HoldLatch ? "Auto Test Servo Hold"
                                              : "Auto Test Run");
  }
  VsysLimitCheck();
}

// The label is looked up by name and may not be found; the schedule heading then takes its place,
// so callers always have a label to write on.
forms::Control& ShockTest::ServiceLabel() {
  forms::Control* heading = Find(forms::Indexed("ShokVsysPanelLbl", 0));
  return heading ? *heading : ScheduleHeading;
}

void ShockTest::ShowServiceDiagnostics(const std::optional<std::string>& fault) {
  const double dmax = run_.DmaxC, prev = run_.PrevDmaxC, amax = run_.AmaxC;
  const double peak = Pulse.peak, ratio = run_.TgtRatio, disp = program_.motion.displacement;
  // Shown for ramp pulses even without a fault: a previous displacement of 0.01 puts 0.05 and 0.2
  // beside the new one.
  if (run_.mode == RunMode::kEqualizing || run_.mode == RunMode::kFullTestStarting) {
    ServiceLabel().SetCaption(Thousandths(dmax) + " (*5)=" + Thousandths(5 * prev) +
                              " (*20)=" + Thousandths(20 * prev));
  }
  if (!fault) return;

  // Spans the whole shared array, not just the frame that was measured, and copies nothing: a dump
  // holds what the array contains when it is written.
  const std::span<const float> channel1(views_.RcvTS1.begin(), views_.RcvTS1.end());
  const auto counts = [&](long i) { return Str(channel1[static_cast<size_t>(i)]); };
  const long dumped = kLastDumpedSample + 1;
  // The figures of the signal measured last, as the measurement left them.
  const double offset = run_.Measured.offset;
  const std::string& code = *fault;
  // The limit is a share of the mean of the fired reference and the shown peak: 20 and 10 with a
  // share of 0.5 give 7.5.
  const auto collapse_label = [&](double share) {
    const double fired = text::LeadingNumber(ShokDmdAcc.Caption());
    const double shown = std::abs(text::LeadingNumber(DetCntAcc.Caption()));
    ServiceLabel().SetCaption("AmaxC < (Val(ShokDmdAcc.Caption) + Val(DetCntAcc.Caption)) / 2 * " +
                              text::Plain(share) + ",  AmaxC=" + Thousandths(amax) +
                              " ShokDmdAcc.Caption=" + ShokDmdAcc.Caption() +
                              " DetCntAcc.Caption=" + DetCntAcc.Caption() + " " + Str(amax) +
                              " < " + Str(share * (fired + shown) / 2));
    HelpMsgBox(kServiceMessage, ServiceLabel().Caption());
  };
  // Each branch writes out the inequality of its code with the numbers put in; a code without a
  // branch shows nothing more.
  if (code == "R1") {
    HelpMsgBox(kServiceMessage, "[AmaxC > Pulse(Pul.PkAccel) * TgtRatio * 4]  AmaxC=" + Str(amax) +
                                    " Pulse(Pul.PkAccel) * TgtRatio * 4=" + Str(4 * peak * ratio) +
                                    " Pulse(Pul.PkAccel)=" + Str(peak) + " TgtRatio=" + Str(ratio));
    Dump("rcvts1.txt", dumped, counts);
  } else if (code == "L1") {
    // The limit scales with the shape's factor: a factor of 1 and a peak of 50 give 40.
    const double factor = PeakFactorOf(Pulse.shape);
    HelpMsgBox(kServiceMessage, "[AmaxC > Pulse(Pul.PkAccel) * Aclm * 0.8]  AmaxC=" + Str(amax) +
                                    " Pulse(Pul.PkAccel) * Aclm * 0.8=" + Str(0.8 * factor * peak) +
                                    " Pulse(Pul.PkAccel)=" + Str(peak) + " Aclm=" + Str(factor) +
                                    " DCofst=" + Str(offset));
    Dump("rcvts1.txt", dumped, [&](long i) { return counts(i) + "\t" + Str(offset); });
  } else if (code == "F1") {
    HelpMsgBox(kServiceMessage, "[AmaxC > Val(ShokDmdAcc.Caption) * 1.5]  AmaxC=" + Str(amax) +
                                    " ShokDmdAcc.Caption =" + ShokDmdAcc.Caption());
    Dump("rcvts1.txt", dumped, counts);
  } else if (code == "F3") {
    // The test takes the travel over the reference, and names it for what it is.
    const double dref = run_.DrefC;
    ServiceLabel().SetCaption("DrefC > Disp * TgtRatio * 1.2, DrefC=" + Thousandths(dref) +
                              " Disp=" + Thousandths(disp) + " TgtRatio=" + Thousandths(ratio));
    HelpMsgBox(kServiceMessage, "[DrefC > Disp * TgtRatio * 1.2]  DrefC=" + Str(dref) +
                                    " Disp=" + Str(disp) + " TgtRatio=" + Str(ratio) +
                                    " (Disp * TgtRatio * 1.2)=" + Str(1.2 * disp * ratio));
    // The trace is worked out again from the counts with the setup and figures of this
    // measurement, so it must run before another pulse is measured.
    const std::vector<MotionSample> trace =
        TraceChannel1({.channel1 = channel1}, MeasureSetupNow(), run_.Measured, kLastDumpedSample);
    // The last column is the travel between the extremes so far: 0.2 and -0.1 give 0.3.
    Dump("f3dump.txt", static_cast<long>(trace.size()), [&](long i) {
      const MotionSample& at = trace[static_cast<size_t>(i)];
      return counts(i) + "\t" + Str(at.acceleration) + "\t" + Str(at.displacement) + "\t" +
             Str(at.highest) + "\t" + Str(at.lowest) + "\t" + Str(std::abs(at.lowest - at.highest));
    });
  } else if (code == "F8") {
    collapse_label(kSettlingCollapseShare);
  } else if (code == "F4") {
    collapse_label(kSettledCollapseShare);
  }
}

void ShockTest::PulseFault(const std::string& code) {
  // A pulse that came back silent because the emergency stop cut the drive is no fault.
  HearUnitNow();
  if (link_.EStopOn || run_.mode == RunMode::kIdle) return;
  const std::string status = FaultStatusText(code);
  ShokSysStatus.SetCaption(status);
  log_.StatusMsg = FaultLogText(code);
  ShokLogLine();
  SetLogButtons(true);

  // Cleared before the menu opens, so that only a click made in this menu counts as Repeat.
  run_.RepeatPulse = false;
  AcelAbort.caption = kFaultFound + status + ", Abort this test? or";
  AcelErr.Show(*this, kFaultMenuAt);
  // The time is taken anew because the menu may have stood open for long.
  link_.KeepAliveTime = host::Now();
  forms::DoEvents();

  // Reads the answer and clears it in one step, so one click repeats one pulse.
  if (std::exchange(run_.RepeatPulse, false)) {
    // The same drive again; the shaker's limits hold for it as for any other pulse.
    run_.ServoHold = true;
    VsysLimitCheck();
    return;
  }
  // Anything but Repeat, a dismissed menu too, ends the test.
  ShokRunBut.SetEnabled(false);
  ShowRunButton("S&tart", shock_look::kRunWordPoints, shock_look::kReady);
  // Set before the shutdown: from here on HandOver opens no fault menu for a pulse that still
  // comes in.
  run_.HaltReq = true;
  ShokShutDown();
  HelpMsgBox(kFaultAbortMessage, kFaultFound + status + ", System abort");
  link_.BusyHold = false;
}

// Only notes the choice; PulseFault acts on it once the menu's Show has returned.
void ShockTest::AcelRepeat_Click() { run_.RepeatPulse = true; }

}  // namespace quorvel
