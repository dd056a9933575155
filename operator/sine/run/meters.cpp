/*
 * Turns measurements into the texts, bars and warnings of the run's meters. ShowReadOuts works
 * velocity and displacement out of acceleration and the present sweep frequency. WatchSystemLevel
 * compares the table's motion with the shaker's limits in VsysMaxG and VsysMaxDisp, which
 * ShowShakerSystem must have set before. It draws the load, logs an alarm and, if the system is
 * set to abort, presses STOP. SysMtrOn switches this whole watch on and off.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "operator/common/run_style.h"
#include "operator/common/shaker_limits.h"
#include "operator/common/sine_motion.h"
#include "operator/sine/records/read_outs.h"
#include "operator/sine/run/srun_form.h"
#include "operator/sine/servo/level.h"

namespace quorvel {
namespace {

using Labels = std::initializer_list<forms::Label*>;

// Shares of what the shaker can do.
constexpr double kAlarmOffLevel = 0.85;
// The alarm is logged at 0.9 and armed again only below 0.85. A load that wavers between 0.88 and
// 0.91 therefore makes one line in the log, not one at each crossing.
constexpr double kAlarmLevel = 0.9;
constexpr double kAbortLevel = 0.95;

void Write(Labels labels, std::string_view caption) {
  for (forms::Label* label : labels) label->SetCaption(caption);
}

void DrawBar(forms::Picture& meter, double from, double to, forms::Color color) {
  constexpr double kTop = 2, kBottom = 15;
  meter.Clear();
  meter.SetFillColor(color);
  // The old bar is already gone, so a value at or below `from` leaves the meter empty.
  if (to > from) meter.DrawBox({from, kTop}, {to, kBottom}, color);
}

/// Yellow is too few counts for a clean sine, and red is near the end of them.
forms::Color DriveColor(float counts) {
  constexpr float kCoarseBelow = 32.8F;
  constexpr float kHighAbove = 23200;
  if (counts < kCoarseBelow) return forms::kYellow;
  return counts > kHighAbove ? forms::kRed : forms::kGreen;
}

}  // namespace

void SrunForm::ConnectMeters() {
  SrunSysMtrBut.OnClick = [this] { SrunSysMtrBut_Click(); };
}

void SrunForm::ShowReadOuts() {
  // These names bind by position, not by name. Reordering the fields of input_ would silently swap
  // the readings, and adding one would stop this from compiling.
  const auto& [ch1, ch2, control, sensitivity_average, sensitivity] = input_;
  const auto velocity = [this](float g) { return SineVelocity(g, sweep_.Freq); };
  const auto displacement = [this](float g) {
    return DisplacementText(SineDisplacement(g, sweep_.Freq), Vsys.units);
  };

  Write({&SrunDmdAcc, &DetRef}, AccelerationText(servo_.RefLvl));
  Write({&SrunAccelMeter, &DetCntAcc}, AccelerationText(control));
  Write({&SrunVelMeter, &DetCntVel}, ControlVelocityText(velocity(control), Vsys.units));
  DetCh1Acc.SetCaption(AccelerationText(ch1));
  DetCh1Vel.SetCaption(ChannelVelocityText(velocity(ch1), Vsys.units));
  DetCh2Vel.SetCaption(ChannelVelocityText(velocity(ch2), Vsys.units));
  DetCh1Dis.SetCaption(displacement(ch1));
  DetCh2Dis.SetCaption(displacement(ch2));
  // Under calibration the displacement meter and the channel 2 acceleration field both show the
  // sensitivity. ShowMeterTitles gives the meter its matching title and unit.
  if (Calibrating()) {
    Write({&SrunDispMeter, &DetCh2Acc}, SensitivityText(sensitivity));
  } else {
    DetCh2Acc.SetCaption(AccelerationText(ch2));
    Write({&SrunDispMeter, &DetCntDis}, displacement(control));
  }
}

void SrunForm::ZeroMeters() {
  const bool english = Vsys.units == Units::kEnglish;
  Write({&SrunAccelMeter, &DetCntAcc, &DetCh1Acc, &DetCh2Acc}, "0.00");
  Write({&SrunVelMeter, &DetCntVel, &DetCh1Vel, &DetCh2Vel}, english ? "0.00" : "0.000");
  Write({&SrunDispMeter, &DetCntDis, &DetCh1Dis}, "0.000");
  DetCh2Dis.SetCaption(english ? "0.0000" : "0.000");
  SrunSysMeter.Clear();
}

void SrunForm::ShowWhatGoverns(bool force) {
  for (forms::Label* title : {&SrunAccMtrLbl, &DetAccTitle}) {
    title->SetCaption(force ? "Force" : "Acceleration");
    title->SetForeColor(force ? forms::kRed : kDarkBlue);
  }
  Write({&SrunAccMtrUnit, &DetAccLbl}, force ? "(lbs)" : "(gpk)");
  DetCalLbl2.SetCaption(force ? "(mV/lb)" : "(mV/g)");
  // All velocity and displacement fields vanish while force governs. The call with false shows
  // every one of them again, so a caller that wants some hidden must hide them afterwards.
  for (forms::Label* motion :
       {&VelLabel, &SrunVelMeter, &SrunVelMtrUnit, &DisLabel, &SrunDispMeter, &SrunDispMtrUnit,
        &DetVelTitle, &DetVelLbl, &DetCntVel, &DetCh1Vel, &DetCh2Vel, &DetDispTitle, &DetDispLbl,
        &DetCntDis, &DetCh1Dis, &DetCh2Dis}) {
    motion->SetVisible(!force);
  }
}

void SrunForm::ShowOutLite() {
  constexpr double kUnitsPerNeper = 9.5;
  // At rest the picture is left as it is, so the red face from ShowOutputOff is not painted over.
  if (ScrnRunState == RunState::kIdle) return;
  // The logarithm below needs a count above zero.
  FloorDrive();
  const float counts = StatsView[brantle::SineDrvL];
  // The bar is logarithmic: 1 count ends at 0, 32.8 counts at about 33 and 23200 at about 95.
  // Starting at -1 leaves a sliver at 1 count, while the floor of 0.01 gives about -44 and draws
  // nothing.
  DrawBar(SrunStatLite, -1, kUnitsPerNeper * std::log(counts), DriveColor(counts));
}

void SrunForm::ShowOutputOff() {
  const forms::Rect face = SrunStatLite.Scale();
  SrunStatLite.Clear();
  SrunStatLite.SetFillColor(forms::kRed);
  SrunStatLite.DrawBox({0, 0}, {face.width, face.height}, forms::kRed);
}

double SrunForm::SystemLevel() {
  if (ScrnRunState == RunState::kIdle) return 0;
  const double g = TableAcceleration(input_, Plan());
  // The limit that is nearer decides. At 30 g of a possible 100 and 0.9 of the possible
  // displacement, the level is 0.9 and not 0.3.
  return std::max(g / VsysMaxG, SineDisplacement(g, sweep_.Freq) / VsysMaxDisp);
}

bool SrunForm::WatchSystemLevel() {
  // With the meter off, neither the alarm nor the abort acts, and the caller goes on as usual.
  if (!meters_.SysMtrOn) return true;
  const double level = SystemLevel();
  DrawBar(SrunSysMeter, 0, 100 * level, LoadColor(level));
  if (level < kAlarmOffLevel) meters_.SysAlarm = false;
  // The exchange runs only at or above the alarm level, so it both tests and sets the flag there
  // and leaves it alone below.
  if (level >= kAlarmLevel && !std::exchange(meters_.SysAlarm, true)) {
    LogData("Alarm Lvl", SinLogKind::kEvent);
  }
  // A level of exactly 0.95 does not abort yet.
  if (!Vsys.abort_on_limit || level <= kAbortLevel) return true;

  SrunSysMeter.Clear();
  // The mark stays red after the stop, until BeginRun or ShowShakerSystem clears it.
  ShowAbortMark(true);
  LogData("Sys. Abort", SinLogKind::kEvent);
  // This takes the same way as the operator's STOP: a ramp down if the engine still keeps up,
  // otherwise a cut of the drive at once.
  SrunStopBut_Click();
  return false;
}

void SrunForm::ClearSystemAbort() {
  SrunSysMeter.Clear();
  ShowAbortMark(false);
}

void SrunForm::ShowAbortMark(bool tripped) {
  SrunSysMtrYel.SetBackColor(tripped ? forms::kRed : kLightYellow);
  SrunSysMtrRed.SetBackColor(tripped ? forms::kRed : kLightRed);
  SrunSysMtrAbt.SetBackColor(tripped ? forms::kRed : forms::kTransparent);
  SrunSysMtrAbt.SetForeColor(tripped ? forms::kWhite : forms::kRed);
  SrunSysMtrAbt.SetFontBold(tripped);
  SrunSysMtrAbt.SetVisible(meters_.SysMtrOn && Vsys.abort_on_limit);
}

void SrunForm::SrunSysMtrBut_Click() {
  // Switching off needs no answer. Switching on shows a message first, and every answer but
  // SysStatMtrCncl goes ahead.
  if (meters_.SysMtrOn) return SwitchSystemMeter(false);
  const forms::Point below_meter{SrunSysPanel.Left() + SrunSysPanel.Width() / 2,
                                 SrunSysPanel.Top() + SrunSysPanel.Height()};
  if (SysStatMtrMsg.Show(*this, below_meter, forms::Align::kCenter) != &SysStatMtrCncl) {
    SwitchSystemMeter(true);
  }
}

void SrunForm::SwitchSystemMeter(bool on) {
  meters_.SysMtrOn = on;
  for (forms::Label* label :
       {&SysLabel[0], &SysLabel[1], &SrunSysName, &SrunSysLoadLbl, &SrunSysLoad}) {
    label->SetEnabled(on);
  }
  SrunSysMeter.SetEnabled(on);
  SrunSysMeter.Clear();
  SrunSysMtrOffLbl.SetVisible(!on);
  SrunSysMtrYel.SetVisible(on);
  SrunSysMtrRed.SetVisible(on);
  SrunSysMtrAbt.SetVisible(on && Vsys.abort_on_limit);
}

}  // namespace quorvel
