/*
 * Brings the form into line with the loaded program and writes the operator's choices back to it.
 * ConnectProgramSetup ties the controls to fields of PgmParm. SetupFromPgm then does the work for
 * a program: scaling, titles, shaker limits and settings first, and after them the state of the
 * sweep and the servo. Setting a control from code can run its handler, so showing a value may
 * also change the program.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "operator/common/calibration.h"
#include "operator/common/entry_limits.h"
#include "operator/common/panel_style.h"
#include "operator/common/quantities.h"
#include "operator/common/shaker_limits.h"
#include "operator/sine/run/srun_form.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

// A choice in a drop list: the text that is shown and the number that the program stores for it.
struct Setting {
  const char* text;
  double value;
};

constexpr Setting kNormal{"Norm", 1};
// The order is that of the list. ShowSettings also takes its limits from the ends, so the fastest
// must stay first and the slowest last.
constexpr std::array<Setting, 4> kServoSpeeds{
    {{"Fast", kFastestServo}, kNormal, {"Slow", 0.4}, {"E.Slow", kSlowestServo}}};
// The scale runs the other way round here: "High" carries the least value.
constexpr std::array<Setting, 3> kTripSensitivities{
    {{"High", kLeastTripSensitivity}, kNormal, {"Low", kMostTripSensitivity}}};

/// Makes `value` one of `settings`, and shows it.
void ShowSetting(forms::DropList& list, std::span<const Setting> settings, double& value) {
  // A program file keeps its numbers in single precision.
  constexpr double kSame = 1e-6;
  // An exact comparison would fail, because 0.4 read back from single precision differs from the
  // double 0.4 by about 6e-9.
  const auto match = std::ranges::find_if(settings, [value](const Setting& setting) {
    return std::abs(setting.value - value) < kSame;
  });
  // A number that matches no entry becomes "Norm", and the program's own value is overwritten with
  // 1.
  const Setting& setting = match == settings.end() ? kNormal : *match;
  value = setting.value;
  list.SetText(setting.text);
}

using style::ColorWithFocus;

void ConnectSetting(forms::DropList& list, forms::Label& label, std::span<const Setting> settings,
                    double& value) {
  for (const Setting& setting : settings) list.AddItem(setting.text);
  // The handler keeps references to the list and the value and a view of the settings, so all
  // three must outlive it. Here the settings are constants and the value is a field of PgmParm.
  list.OnClick = [&list, settings, &value] {
    const int index = list.ListIndex();
    // With nothing selected the value stays, and the index is never used on the array.
    if (index != forms::ComboBox::kNoItem) value = settings[static_cast<size_t>(index)].value;
  };
  ColorWithFocus(list, label);
}

}  // namespace

void SrunForm::ConnectProgramSetup() {
  ConnectSetting(ServoSpeed, ServoSpeedLbl, kServoSpeeds, PgmParm.servo_speed);
  ConnectSetting(TripSens, TripSensLbl, kTripSensitivities, PgmParm.trip_sensitivity);

  SingleButton.OnClick = [] { PgmParm.single_sweep = true; };
  ContButton.OnClick = [] { PgmParm.single_sweep = false; };
  AutoSwpStrtChk.OnClick = [this] {
    PgmParm.auto_sweep_start = AutoSwpStrtChk.Value();
    EnableControls();
  };
  AutoSwpStrtUp.OnClick = [] { PgmParm.sweep_start = SweepStart::kUp; };
  AutoSwpStrtDn.OnClick = [] { PgmParm.sweep_start = SweepStart::kDown; };
  for (forms::Choice* choice : std::initializer_list<forms::Choice*>{
           &SingleButton, &ContButton, &AutoSwpStrtChk, &AutoSwpStrtUp, &AutoSwpStrtDn}) {
    ColorWithFocus(*choice, *choice);
  }

  // The assignment stores the choice in the program and passes it on in one step.
  DetailsButton.OnClick = [this] { ShowChannelPanel(PgmParm.channel_panel = true); };
  ControlButton.OnClick = [this] { ShowChannelPanel(PgmParm.channel_panel = false); };
}

void SrunForm::SetupFromPgm() {
  // The run input was armed for the program before this one.
  unit_.ExtArmed = unit_.ExtRunOn = false;
  // A profile of one point leaves nothing to sweep. This must come before sweep_on is copied into
  // the sweep's state below.
  if (Profile().size() == 1) PgmParm.sweep_on = PgmParm.auto_sweep_start = false;

  ApplyScaling();
  ShowMeterTitles();
  // Calibration always shows the control panel, but the program's own choice is left untouched for
  // later.
  ShowChannelPanel(PgmParm.channel_panel && !Calibrating());
  ShowShakerSystem();
  ShowSettings();

  sweep_.AutoSweep = PgmParm.sweep_on;
  servo_.GainHeld = false;
  // From minutes to seconds: 2.5 becomes 150.
  resonance_.DwellSecs = static_cast<float>(PgmTbl.resonance_dwell_minutes * 60);
  SetSweepRate(static_cast<float>(PgmTbl.sweep_rate), true);
  ResetSweepCycles(PgmParm.schedule == Schedule::kSweepCycles);
  // Comes last because it ends in EnableControls, which should see the state that was set above.
  SelectServo(PgmParm.servo_on);
}

void SrunForm::ApplyScaling() {
  const float channel1 = ChannelFactor(SinCalCh1, ChanTbl[1]);
  StatsView[brantle::Ch1Cal] = channel1;
  // A sensor under calibration is measured against the reference's sensitivity.
  StatsView[brantle::Ch2Cal] = Calibrating() ? channel1 : ChannelFactor(SinCalCh2, ChanTbl[2]);
  // A search for resonance is controlled on channel 1, whatever CtlChan says. CtlChan itself is
  // not changed.
  StatsView[brantle::ChanMode] =
      static_cast<float>(SeeksResonance() ? ControlMode::kChannel1 : CtlChan);
}

void SrunForm::ShowMeterTitles() {
  const bool english = Vsys.units == Units::kEnglish;
  const bool calibrating = Calibrating();
  // Must run first. It makes all the velocity and displacement fields visible, and would bring
  // back those that calibration hides further down.
  ShowWhatGoverns(false);
  for (forms::Label* unit : {&SrunVelMtrUnit, &DetVelLbl}) {
    unit->SetCaption(english ? "(in./sec. pk)" : "(m/sec. pk)");
  }
  for (forms::Label* meter : {&SrunVelMeter, &DetCntVel, &DetCh1Vel, &DetCh2Vel}) {
    meter->SetCaption(english ? "0.00" : "0.000");
  }
  for (forms::Label* meter : {&SrunDispMeter, &DetCntDis, &DetCh1Dis, &DetCh2Dis}) {
    meter->SetCaption("0.00");
  }
  DetDispLbl.SetCaption(english ? "(inch p-p)" : "(mm p-p)");
  // Reads back the caption set just above, so the two lines must keep this order.
  SrunDispMtrUnit.SetCaption(calibrating ? "(mV/g)" : DetDispLbl.Caption());
  DisLabel.SetCaption(calibrating ? "Cal Ch. Sens." : "Displacement");
  VelLabel.SetCaption(calibrating ? "Device I.D." : "Velocity");

  DeviceID.SetVisible(calibrating);
  for (forms::Label* label : {&DetCalLbl1, &DetCalLbl2}) label->SetVisible(calibrating);
  for (forms::Label* label : {&SrunVelMtrUnit, &SrunVelMeter, &DetCh2Vel, &DetCh2Dis}) {
    label->SetVisible(!calibrating);
  }
}

void SrunForm::ShowShakerSystem() {
  // SystemLevel divides by these two limits, so they must be renewed whenever the shaker system or
  // its payload changes.
  VsysMaxG = MaxAcceleration(Vsys, Vsys.max_sine_force);
  VsysMaxDisp = MaxDisplacement(Vsys);

  const bool english = Vsys.units == Units::kEnglish;
  SrunSysName.SetCaption(Vsys.name);
  SrunSysLoadLbl.SetCaption(english ? "(lbs)" : "(kgs)");
  // The weight is held in pounds and is converted only for the metric display.
  SrunSysLoad.SetCaption(english
                             ? text::Plain(Vsys.payload_weight)
                             : text::Format(Vsys.payload_weight * kWeight.metric_factor, "0.00"));
  for (forms::Line* mark : {&AbortLine1, &AbortLine2}) mark->SetVisible(Vsys.abort_on_limit);
  ClearSystemAbort();
}

void SrunForm::ShowSettings() {
  const auto show_rate = [this](const char* title, const char* unit) {
    RateLabel.SetCaption(title);
    SrunSweepRateUnits.SetCaption(unit);
  };
  switch (PgmTbl.sweep_mode) {
    case SwpMode::kLog: show_rate("Logarithmic Sweep Rate", "Oct / min"); break;
    case SwpMode::kLinear: show_rate("Linear Sweep Rate", "Hz / sec"); break;
    case SwpMode::kStepBreakPoint:
    case SwpMode::kStep1Hz: show_rate("Stepped Freq Dwell", "sec"); break;
    case SwpMode::kCalibrate: show_rate(" Calibration Point Dwell", "sec"); break;
  }
  // The letter after & is the access key. L belongs to the fast button in the stepped modes and to
  // the slow one otherwise, so both captions have to change together or both buttons would claim
  // it.
  SweepRateFast.SetCaption(Stepped() ? "&L" : "&F");
  SweepRateSlow.SetCaption(Stepped() ? "S&h" : "S&L");
  // Resonance is tested first, as in TimeToShowAsRemaining, so that the title fits the time shown
  // under it.
  SrunTimerTRClbl.SetCaption(SeeksResonance() ? "Resonance Dwell Time"
                             : Stepped()      ? "Remaining Dwell Time"
                                              : "Remaining Test Time");

  CycleLabel.SetCaption(Calibrating() ? "Auto Reset" : "Sweep Cycle");
  SingleButton.SetCaption(Calibrating() ? "Hold" : "Single");
  ContButton.SetCaption(Calibrating() ? "Reset" : "Cont.");
  (PgmParm.single_sweep ? SingleButton : ContButton).SetValue(true);

  // Showing a request for the demonstration as "down" must not withdraw it.
  const SweepStart start = PgmParm.sweep_start;
  (start == SweepStart::kUp ? AutoSwpStrtUp : AutoSwpStrtDn).SetValue(true);
  PgmParm.sweep_start = start;
  AutoSwpStrtChk.SetValue(PgmParm.auto_sweep_start);

  // Clamping comes before the lookup, so a speed beyond either end becomes the fastest or slowest
  // setting. Without it, ShowSetting would turn it into "Norm", as it still does with a value
  // between two entries, such as 0.5.
  PgmParm.servo_speed =
      std::clamp(PgmParm.servo_speed, kServoSpeeds.back().value, kServoSpeeds.front().value);
  ShowSetting(ServoSpeed, kServoSpeeds, PgmParm.servo_speed);
  ShowSetting(TripSens, kTripSensitivities, PgmParm.trip_sensitivity);

  SrunServoOnBut.SetCaption(PgmParm.external_start ? "Ex&ternal Enable" : "S&tart");
  SrunServoOnBut.SetFontSize(PgmParm.external_start ? 10 : 16);
  ExtRunLite.SetVisible(PgmParm.external_start);
}

// The two panels are alternatives, and exactly one of them is visible.
void SrunForm::ShowChannelPanel(bool shown) {
  ChannelPanel.SetVisible(shown);
  ControlPanel.SetVisible(!shown);
}

}  // namespace quorvel
