/*
 * Shows the alarm and abort limits of both channels and acts on them. AlmLiteEna puts the lights
 * at rest and disarms the channels; ActOnLimits then takes a channel's verdict, arms its lower
 * limits, lights alarms and shuts a running test down on an abort. With AlmOn off, it still
 * updates the alarm output but does nothing more.
 */
#include "operator/common/run_style.h"
#include "operator/common/test_state.h"
#include "operator/random/run/rrun_form.h"

namespace quorvel {
namespace {

/// Of a lower limit that is configured but not yet armed.
constexpr forms::Color kUnarmedGrey = forms::Bgr(0xE0E0E0);

}  // namespace

void RrunForm::ConnectLimits() {
  RrunAlmOffBut.OnClick = [this] { RrunAlmOffBut_Click(); };
}

void RrunForm::RrunAlmOffBut_Click() {
  PgmParm.alarms_on = AlmOn = !AlmOn;
  LogData(AlmOn ? "Alarms on" : "Alarms off");
  AlmLiteEna();
  PlotStuff();
}

void RrunForm::AlmLiteEna() {
  const auto rest = [](const LimitLights& lights, bool upper, bool lower, forms::Color resting) {
    lights.label.SetEnabled(upper || lower);
    lights.upper.SetBackColor(upper ? resting : forms::kInactiveBorder);
    lights.lower.SetBackColor(lower ? kUnarmedGrey : forms::kInactiveBorder);
  };
  for (const int number : {1, 2}) {
    const Channel channel = ChannelOf(number);
    // With the alarms off, empty flags send the lights to their inactive colour by the same path.
    const LimitFlags tested = AlmOn ? ConfiguredLimits(Program, number) : LimitFlags{};
    rest(channel.alarm, tested.upper_alarm, tested.lower_alarm, kLightYellow);
    rest(channel.abort, tested.upper_abort, tested.lower_abort, kLightRed);
    channel.armed = false;
  }
}

void RrunForm::ActOnLimits(const Channel& channel, const LimitVerdict& verdict) {
  const LimitFlags& exceeded = verdict.exceeded;
  if (exceeded.Alarm()) channel.monitor.AlmActive = true;
  if (verdict.alarm_clear) channel.monitor.AlmActive = false;
  UnitWanted.AlarmOut = monitors_.ch1.AlmActive || monitors_.ch2.AlmActive;
  if (!AlmOn) return;

  const LimitFlags tested = ConfiguredLimits(Program, channel.number);
  // Runs once until AlmLiteEna disarms the channel again, so later verdicts don't repeat the full
  // redraw.
  if (verdict.armed && !channel.armed) {
    channel.armed = true;
    if (tested.lower_abort) channel.abort.lower.SetBackColor(kLightRed);
    PlotStuff();
  }
  if (tested.upper_alarm) ShowAlarm(channel, channel.alarm.upper, exceeded.upper_alarm);
  // Before arming, ShowAlarm would turn the grey light yellow, as if the limit were already being
  // tested.
  if (tested.lower_alarm && channel.armed) {
    ShowAlarm(channel, channel.alarm.lower, exceeded.lower_alarm);
  }
  if (exceeded.Abort() && Running()) {
    (exceeded.upper_abort ? channel.abort.upper : channel.abort.lower).SetBackColor(forms::kRed);
    ShutDown(channel.cause, "    " + channel.name + " Abort");
  }
}

// An alarm is logged as its light comes on, however long it then lasts.
void RrunForm::ShowAlarm(const Channel& channel, forms::Label& light, bool exceeded) {
  // The light's colour is the memory of what was logged, so it must be compared before it is set:
  // three exceeded verdicts in a row log one alarm.
  if (exceeded && light.BackColor() != forms::kYellow) LogData(channel.name + " Alarm");
  light.SetBackColor(exceeded ? forms::kYellow : kLightYellow);
}

}  // namespace quorvel
