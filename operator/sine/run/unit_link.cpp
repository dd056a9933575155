#include "operator/common/messages.h"
#include "operator/common/run_style.h"
#include "operator/sine/run/help_topics.h"
#include "operator/sine/run/srun_form.h"

namespace quorvel {
namespace {

/// Polls in a row that may be withheld for want of an answer.
constexpr int kForgivenPolls = 3;

constexpr forms::Color kAlarmNotWatched = forms::Bgr(0xFFC0C0);
constexpr forms::Color kExternalOff = forms::Bgr(0xC0C0FF);

forms::Color Lamp(bool good) { return good ? forms::kGreen : forms::kRed; }

}  // namespace

void SrunForm::ConnectUnit() {
  unit_watch_.Start(MSComm1.EventDescriptor(), [this] {
    if (MSComm1.TakeReceiveEvent()) MSComm1_OnComm();
  });
  CardClock.OnTimer = [this] { Poll(PollCommand()); };
  // With the drive off, a unit that is silent can wait until the next start.
  OffTimer.OnTimer = [this] { CommHub(PollCommand()); };
}

bool SrunForm::OpenUnitPort() {
  if (const std::error_code error = MSComm1.Open(UnitPort)) {
    HelpMsgBox(kUnitSilentMessage, "The interface unit's port COM" + std::to_string(UnitPort) +
                                       " cannot be opened: " + error.message());
    return false;
  }
  unit_.UnitRaw.Clear();
  CommHub(unit_command::kWatchPc);
  CardClock.SetEnabled(!OffTimer.Enabled());
  return true;
}

// A command that is lost shows as a missed answer.
void SrunForm::CommHub(std::string_view command) {
  if (MSComm1.IsOpen()) MSComm1.Write(command);
}

void SrunForm::Poll(std::string_view command) {
  if (!unit_.PollPending) {
    unit_.PollPending = true;
    unit_.PollMiss = 0;
    CommHub(command);
  } else if (++unit_.PollMiss > kForgivenPolls && !stop_.ShutBusy) {
    unit_.reply.reset();
    ShutDown(ShutCause::kUnitSilent);
  }
}

std::string_view SrunForm::PollCommand() const {
  // A unit that was out of reach has missed the cut.
  if (!DriveOn() && unit_.reply && unit_.reply->OutEnable) return unit_command::kOutputOff;
  if (!unit_.reply || unit_.reply->AlarmOut == meters_.SysAlarm) return unit_command::kStatus;
  return meters_.SysAlarm ? unit_command::kAlarmOn : unit_command::kAlarmOff;
}

void SrunForm::MSComm1_OnComm() {
  // Only a whole frame counts as an answer: noise says nothing of the interlocks.
  const std::optional<UnitStatus> status = unit_.UnitRaw.Add(MSComm1.Read());
  if (!status) return;
  unit_.reply = status;
  unit_.PollPending = false;
  UnitReply = status->Letters();
  ShowUnitStatus(*status);

  const bool connected =
      Running() || (ScrnRunState == RunState::kHandshake && CommStep != BringUp::kUnit);
  if (connected && status->PcWatch) return ShutDown(ShutCause::kUnitLostPc);
  // Only the emergency-stop circuit cuts a drive that is still enabled.
  if (connected && status->OutCut && status->OutEnable) return ShutDown(ShutCause::kEmergencyStop);
  if (PgmParm.external_start) FollowRunInput(status->ExternalRunAsked());
  ContinueBringUp();
}

void SrunForm::ShowUnitStatus(const UnitStatus& status) {
  const bool run = status.ExternalRunAsked();
  ExtRunStat.SetBackColor(Lamp(run));
  EStopStat.SetBackColor(Lamp(status.EStopOk));
  ExtAlarmStat.SetBackColor(meters_.SysMtrOn ? Lamp(!status.AlarmOut) : kAlarmNotWatched);
  ExtRunLite.SetCaption(run ? "External Run" : "External Off");
  ExtRunLite.SetBackColor(run ? kLightGreen : kExternalOff);
  if (!RefreshRun()) ShowServiceLine();
}

void SrunForm::FollowRunInput(bool run) {
  if (run == unit_.ExtRunOn) return;
  if (!run) {
    unit_.ExtRunOn = false;
    LogData("Ext. Stop", SinLogKind::kEvent);
    return SrunStopBut_Click();
  }

  // An input that cannot be obeyed now is looked at again with the next frame. It need not be armed
  // to take charge of a run that is under way, so that it can stop that one too.
  const bool stopping = stop_.ShutBusy || stop_.StopTicks > 0;
  if (DriveOn() ? stopping : !(unit_.ExtArmed && MayStart())) return;
  unit_.ExtRunOn = true;
  LogData("Ext. Run", SinLogKind::kEvent);
  if (!TimeIsUp()) SrunServoCntBut_Click();
}

}  // namespace quorvel
