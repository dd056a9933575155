/*
 * Keeps averaged readings of the control and the two channels, and draws the meters and bars from
 * them. A reading enters through ReadControl or ReadChannel with the time since the one before;
 * Shown turns it into the level to display, by way of the channel's share of the control while
 * control readings are live. The rest writes captions and colours, which switch with the force
 * limit, the unit system and the system meter's on/off state.
 */
#include "operator/common/quantities.h"
#include "operator/common/run_style.h"
#include "operator/common/test_state.h"
#include "operator/random/run/rrun_form.h"
#include "operator/random/servo/drive.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

using text::Format;

constexpr forms::Point kCheckLoadMenuAt{175 * forms::kTwipsPerPixel, 284 * forms::kTwipsPerPixel};

void DrawBar(forms::Picture& meter, double left, double right, double percent, forms::Color color) {
  constexpr double kBottom = 100;
  meter.Clear();
  meter.SetFillColor(color);
  if (percent > 0) meter.DrawBox({left, kBottom - percent}, {right, kBottom}, color);
}

}  // namespace

void RrunForm::ConnectMeters() {
  RrunSysMtrBut.OnClick = [this] { RrunSysMtrBut_Click(); };
}

host::Duration RrunForm::Read(Reading& reading, double grms) {
  const host::Instant now = host::Now();
  // The first reading after SetReadings has no predecessor and counts with a zero interval.
  const host::Duration since = reading.at ? now - *reading.at : host::Duration{};
  reading.level.Add(grms, since);
  reading.at = now;
  return since;
}

void RrunForm::ReadControl(double grms) {
  Read(readings_.control, grms);
  readings_.control_live = true;
  for (Reading* channel : {&readings_.ch1, &readings_.ch2}) channel->share.Pair(grms);
}

void RrunForm::PauseControlReading() {
  readings_.control_live = false;
  for (Reading* channel : {&readings_.ch1, &readings_.ch2}) channel->share.Drop();
}

void RrunForm::ReadChannel(Reading& reading, int number, double grms, bool heard_table) {
  const host::Duration since = Read(reading, grms);
  // The share of a force that the servo limits changes as fast as the limit acts.
  const bool force = number == 2 && RanForceCtl;
  // Compares addresses, so `reading` must be the member of readings_ itself; a copy would not be
  // recognised as the controlling channel. A null result excludes neither channel.
  const bool alone = &reading == ControllingChannel();
  if (readings_.control_live && heard_table && !alone && !force) {
    reading.share.Note(grms, servo_.RawGrms, since);
  }
}

double RrunForm::Shown(const Reading& reading) const {
  if (!readings_.control_live) return reading.level.Grms();
  // Works the level out from the share at the control's averaged level, and falls back on the
  // reading's own average while the share has no value to give.
  return reading.share.At(readings_.control.level.Grms()).value_or(reading.level.Grms());
}

RrunForm::Reading* RrunForm::ControllingChannel() {
  // Across the whole band, or with the force sensors simulated, the two sum other lines.
  if (Program.parameters.full_bandwidth || (InDemonstration() && RanForceCtl)) return nullptr;
  if (CtlChan == ControlMode::kChannel1) return &readings_.ch1;
  if (CtlChan == ControlMode::kChannel2) return &readings_.ch2;
  return nullptr;
}

// Starts the three readings afresh at known levels. Clearing the time matters as much as the
// level: otherwise the next reading would be weighted with the whole span since the old one.
void RrunForm::SetReadings(double control, double channel1, double channel2) {
  for (const auto& [reading, grms] : {std::pair{&readings_.control, control},
                                      {&readings_.ch1, channel1},
                                      {&readings_.ch2, channel2}}) {
    reading->level.Set(grms);
    reading->share.Restart();
    reading->at.reset();
  }
}

double RrunForm::MeterLevel(bool force) const {
  return Shown(force ? readings_.ch2 : readings_.control);
}

void RrunForm::ShowMeters(const Motion& motion) {
  RrunAccelMeter.SetCaption(Format(MeterLevel(servo_.ForceLimOn), "0.00"));
  ShowMotion(motion);
}

void RrunForm::ShowMotion(const Motion& motion) {
  // The motion comes in English units and is converted for display alone. The decimals swap with
  // the system: velocity goes from one to two, displacement from two to one.
  if (Vsys.units == Units::kEnglish) {
    RrunVelMeter.SetCaption(Format(motion.velocity, "0.0"));
    RrunDispMeter.SetCaption(Format(motion.displacement, "0.00"));
  } else {
    RrunVelMeter.SetCaption(Format(motion.velocity * kVelocity.metric_factor, "0.00"));
    RrunDispMeter.SetCaption(Format(motion.displacement * kDisplacement.metric_factor, "0.0"));
  }
}

void RrunForm::ShowWhatRules(bool force) {
  RrunAccelMeter.SetCaption(Format(MeterLevel(force), "0.00"));
  RrunAccelMeter.SetForeColor(force ? forms::kRed : forms::kBlue);
  RrunAccMtrLbl.SetCaption(force ? "Force Limited" : "Acceleration");
  RrunAccMtrLbl.SetForeColor(force ? forms::kRed : kDarkBlue);
  Label3.SetCaption(force ? "(lbf)" : "(grms)");
  // Under a force limit the demand box shows that limit; afterwards the stored text brings the
  // demand in grms back.
  RrunDmdAcc.SetCaption(force ? Format(RanForceLim, "0.00") : level_.DmdAccTxt);
}

void RrunForm::ZeroMeters() {
  // Has to come before the zero below, because ShowWhatRules writes the current reading into the
  // same meter.
  if (servo_.ForceLimOn) ShowWhatRules(false);
  RrunAccelMeter.SetCaption("0.00");
  ShowMotion({});
  RrunSysMeter.Clear();
}

void RrunForm::ShowOutputLevel() {
  constexpr double kLeft = 2, kRight = 20;
  DrawBar(RrunStatLite, kLeft, kRight, OutputPercent(servo_.OutRms), forms::kGreen);
}

void RrunForm::ShowSystemLoad(const SystemLoad& load) {
  constexpr double kLeft = 3, kRight = 17;
  // The load level is a fraction, so 0.8 fills 80 percent of the bar.
  if (SysMtrOn) DrawBar(RrunSysMeter, kLeft, kRight, 100 * load.level, LoadColor(load.level));
  if (!load.abort) return;
  // Reached with the meter switched off too, so an abort still brings its label up;
  // ClearSystemAbort restores the light colours and the usual visibility.
  RrunSysMtrRed.SetBackColor(forms::kRed);
  RrunSysMtrAbt.SetBackColor(forms::kRed);
  RrunSysMtrAbt.SetVisible(true);
}

void RrunForm::ClearSystemAbort() {
  RrunSysMtrRed.SetBackColor(kLightRed);
  RrunSysMtrAbt.SetBackColor(kLightRed);
  RrunSysMtrAbt.SetVisible(SysMtrOn && Vsys.abort_on_limit);
}

void RrunForm::RrunSysMtrBut_Click() {
  if (SysMtrOn) return SwitchSystemMeter(false);
  if (SysStatMtrMsg.Show(*this, kCheckLoadMenuAt, forms::Align::kCenter) != &SysStatMtrCncl) {
    SwitchSystemMeter(true);
  }
}

void RrunForm::SwitchSystemMeter(bool on) {
  SysMtrOn = on;
  for (forms::Label* label :
       {&RrunSysLbl3, &RrunSysName, &RrunSysLbl4, &RrunSysLoadLbl, &RrunSysLoad}) {
    label->SetEnabled(on);
  }
  for (forms::Shape* zone : {&RrunSysMtrGrn, &RrunSysMtrYel, &RrunSysMtrRed}) zone->SetVisible(on);
  RrunSysMtrOffLbl.SetVisible(!on);
  RrunSysMtrAbt.SetVisible(on && Vsys.abort_on_limit);
  RrunSysMeter.SetEnabled(on);
  // Removes the last bar, which would otherwise stay, since ShowSystemLoad draws no new one while
  // the meter is off.
  RrunSysMeter.Clear();
}

}  // namespace quorvel
