/*
 * Sets the shock screen up from the program held in the shared test state, refreshes it when its
 * window becomes active, and lays it out for editing the program. Load fills the controls, starts
 * the engine and leaves a code in RetCode; Activate takes that code, clears it and finishes the
 * work it calls for. Access rights are read into AcsOk before controls are enabled from them, so
 * that order has to be kept. Switching to the program layout ends by cutting the interface unit's
 * output and closing its port.
 */
#include "operator/shock/program/shock_test.h"

#include "operator/common/access_rights.h"
#include "operator/common/entry_limits.h"
#include "operator/common/interface_unit.h"
#include "operator/common/run_state.h"
#include "operator/common/services.h"
#include "operator/common/test_state.h"
#include "operator/graphs/panel/time_history.h"
#include "operator/menu/access_form.h"
#include "operator/shock/pulse/cal_pulse_file.h"
#include "operator/shock/pulse/entry.h"
#include "platform/text/numbers.h"
#include "platform/text/strings.h"

namespace quorvel {
namespace {

constexpr forms::Color kLampRed = forms::Bgr(0x0000FF);

/// The steps of the calibration pulse. Step 4 names the pulse that the file holds, when it is
/// there.
std::string CalibrationSteps(bool calibration_pulse_file) {
  const char* const lines[] = {
      "1. Shut the  Amplifier off.  Disconnect the",
      " controller from the  shaker amplifier. ",
      "2.  Externally loop Channel 1 to the Output",
      "and a peak acceleration reading",
      "instrument with the Bias turned off.",
      "3. Manually trigger one pulse.",
      calibration_pulse_file
          ? "4. Enter the .5 ms absolute accel. pk volts, as measured from the bottom of the "
            "first rampdown Terminal Peak Sawtooth to the peak"
          : "4. Enter the .5 ms absolute accel. pk volts",
      "5. Click on the Capture Eq button.",
      "6. Save, and Repeat for both 1500 and",
      "    750 ms. shock  window durations.",
  };
  std::string steps;
  // The line break goes before each line but the first, so the text neither starts nor ends with
  // one.
  for (const char* line : lines) steps += (steps.empty() ? "" : text::kCrLf) + std::string(line);
  return steps;
}

}  // namespace

void ShockTest::Load() {
  // Stays set after Load returns; Activate clears it on the code that Load leaves in RetCode.
  program_.Loading = true;
  CalPulseOk = FileExists(CalPulseFile());
  EqText.SetText(CalibrationSteps(CalPulseOk));

  // Has to precede ShokPgmScreen, which picks the graph to select by this domain.
  ShokDomain = Pulse.time_domain ? ShockDomain::kTime : ShockDomain::kFourier;
  program_.FrameLen = FrameLen(Pulse.long_frame);
  ShokPgmScreen();

  ShokTestBut.SetEnabled(false);
  SetCancelButton(&ShokExitBut);
  SetStopButton(&ShokStopBut);
  OutputLite.SetBackColor(kLampRed);
  CalcBar.SetValue(0);

  program_panel_.Refresh();
  AccessForm::SetAcsOk();
  ShokFrame15 = Pulse.long_frame;
  ShowShaker();
  // The pulse is fired in the polarity that the program holds.
  ClickPolarityButton();
  link_.StatsView[brantle::previousPolarity] = 1.0F;
  ShowUnits();
  ShokSchedEna();
  // The rights show the channels and what they watch; the offsets and the detect time follow.
  PAcsEna();
  AlrmHiLoEna();
  DetEna();
  ShowProgramFields();

  // The run's flags start cleared, and the log on its summary, in every new instance.
  RetCode = ReturnCode::kDemoOn;
  ShokCalRun = false;
  ShokMode = ShockScreen::kProgram;
  ShokTstAnoBut_Click();
  FillLists();
  ShokEngStart(EngineStart::kFull);
  ClockTimer.SetEnabled(true);
}

// Should setting the option raise its Click, the handler stores the same polarity back into Vsys,
// so no guard flag is needed here.
void ShockTest::ShowShaker() {
  shaker_panel_.Refresh();
  (Vsys.polarity_inverted ? ShokVsysPolI : ShokVsysPolN).SetValue(true);
}

void ShockTest::ShowProgramFields() {
  program_.entered = {};
  program_.ShownShape = Pulse.shape;
  // Held only while the two option groups are set, so that a Click raised by SetValue is not taken
  // for a choice by the operator.
  showing_pulse_ = true;
  ShokPShape.at(static_cast<size_t>(Pulse.shape)).SetValue(true);
  PrePulse.at(static_cast<size_t>(Pulse.pre_post)).SetValue(true);
  showing_pulse_ = false;
  PeakAccel.Display(text::Format(ShownPeak(Pulse), ".0"));
  PulseDur.Display(text::Format(Pulse.duration, ".0"));
}

void ShockTest::FillLists() {
  ShokCntAlDb.SetItems({"20", "10", "  5"});
  ShokCntAbDb.SetItems({"40", "20", "10"});
  EqLevel.SetItems({"   -2", "   -3", "   -6", "   -8"});
  TPRepRBox.SetItems({"  Min.", "      4", "      6", "      8", "    10", "    15", "    30"});
  // Auto takes the first place, so the cutoff at index i of kControlCutoffs is item i + 1 in the
  // list.
  std::vector<std::string> cutoffs{"Auto"};
  for (const double cutoff : kControlCutoffs) {
    // Right-aligned in four places.
    std::string item = text::Plain(cutoff);
    // A three-character item gets one space, and one of four or more gets none. Without the min, a
    // longer item would wrap the unsigned subtraction round to a huge count.
    cutoffs.push_back(std::string(4 - std::min<size_t>(item.size(), 4), ' ') + item);
  }
  FreqRange.SetItems(cutoffs);
}

void ShockTest::Activate() {
  // A visit to the access window has set `DemoMode` itself.
  AccessForm::PutAway();
  // Reading the code also clears it, so an activation with no new code falls to the default and
  // only recalculates the control band.
  switch (std::exchange(RetCode, ReturnCode::kNone)) {
    // Load leaves this code after applying all the rights itself, so only the test button is set
    // again here.
    case ReturnCode::kDemoOn:
      program_.Loading = false;
      LoadPulsePanel();
      ShokTestBut.SetEnabled(AcsOk[AcsItem::kRunTest]);
      break;
    case ReturnCode::kDialogClosed:
    // The rights may differ after a visit to the access window, so all of them are applied again,
    // the test button's included.
    case ReturnCode::kAccessOrDemoOff:
      program_.Loading = false;
      PAcsEna();
      LoadPulsePanel();
      break;
    case ReturnCode::kGraphPanel:
      // The panel has drawn the frame; the rest of the graph is the screen's.
      PlotShokGph();
      break;
    default: break;
  }
  CalcCtlBand();
}

void ShockTest::ShokPgmScreen() {
  CommTimer.SetEnabled(false);
  ShokMode = ShockScreen::kProgram;
  ShokTestBut.SetFontSize(16);
  ShokTestBut.SetCaption("&Test");
  SetCaption("Program Shock Test");
  ShokBut.SetCaption("Program Shock Test");

  pulse_panel_.SetVisible(true);
  RunPanel.SetVisible(false);
  ChannelPanel.SetVisible(false);
  LogPanel.SetVisible(false);
  SensitivityPanel.SetVisible(true);

  ShokAccesBut.SetEnabled(true);
  Frame15.enabled = Frame08.enabled = true;
  ShokSchedEna();
  if (forms::Control* abort = Find("ShokVsysAbrt")) abort->SetVisible(true);
  AbortLite.SetVisible(false);

  // Comes before the check below and before EnableShakerAndProgram, since both go by AcsOk.
  AccessForm::SetAcsOk();
  if (!AcsOk[AcsItem::kTestRunningChanges]) {
    for (forms::Control* control : {&ShokAlarmOnBut, &PolarityABut, &PolarityBBut}) {
      control->SetEnabled(false);
    }
  }
  ShokDispDataBut.SetEnabled(false);
  PrintGphBut.SetEnabled(false);
  EnableShakerAndProgram();

  switch (ShokDomain) {
    case ShockDomain::kTime:
      SelectGraph(kShockTimeGraph);
      GphAutoRange();
      break;
    case ShockDomain::kFourier: SelectGraph(kShockFourierGraph); break;
    default: SelectGraph(kShockResponseGraph); break;
  }
  PlotShokGph();
  // Whatever the graph, the program screen drives nothing.
  SwitchUnitOutputOff();
}

void ShockTest::SwitchUnitOutputOff() {
  // Stopped before the port is looked at, so the timer ends even when the port is already closed.
  CardClock.SetEnabled(false);
  if (!link_.MSComm1.IsOpen()) return;
  // The command has to go out before the port closes; on a closed port nothing is sent and
  // CommTime keeps its old value.
  link_.MSComm1.Write(unit_command::kOutputOff);
  link_.CommTime = host::Now();
  link_.MSComm1.Close();
}

}  // namespace quorvel
