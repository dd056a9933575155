#include "operator/common/messages.h"
#include "operator/common/test_state.h"
#include "operator/random/run/help_topics.h"
#include "operator/random/run/rrun_form.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

/// Periods in a row without a good frame that are forgiven.
constexpr int kRepolls = 4;

}  // namespace

void RrunForm::ConnectUnit() {
  CommTimer.OnTimer = [this] { CommTimer_Timer(); };
}

std::error_code RrunForm::OpenUnitPort() {
  return MSComm1.IsOpen() ? std::error_code() : MSComm1.Open(UnitPort);
}

// A command that is lost shows as a missed reply.
void RrunForm::Send(std::string_view command) {
  if (MSComm1.IsOpen()) MSComm1.Write(command);
}

void RrunForm::BeginHandshake(Handshake handshake) {
  // A port that was unplugged works again only when it is opened anew.
  if (unit_.UnitMissCnt >= kRepolls) MSComm1.Close();
  unit_.UnitPend = handshake;
  if (const std::error_code error = OpenUnitPort()) {
    CallOffStart();
    HelpMsgBox(kRunLostMessage, "The interface unit's port COM" + std::to_string(UnitPort) +
                                    " cannot be opened: " + error.message());
    return;
  }
  MSComm1.Read();
  Send(unit_command::kWatchPc);
  unit_.UnitMissCnt = 0;
  CommTimer.Restart();
  EnableControls();
}

void RrunForm::CutDrive() {
  UnitWanted.OutEnable = false;
  Send(unit_command::kOutputOff);
}

// One command goes out each period, and its frame is read in the next.
void RrunForm::CommTimer_Timer() {
  const std::string read = MSComm1.Read();
  const std::optional<UnitStatus> frame = ParseFrame(read);
  if (!frame) {
    UnitReply = read.empty() ? "**" : read;
    return MissedReply();
  }
  unit_.reply = *frame;
  unit_.UnitMissCnt = 0;
  UnitReply = frame->Letters();
  ShowServiceLine();

  if (unit_.UnitPend != Handshake::kNone) return ContinueHandshake();
  if (!frame->EStopOk && DriveOn()) EmergStop();
  if (frame->PcWatch) return PcWatchMissed();
  if (frame->OutCut != UnitWanted.OutCut) SigOut();
  if (frame->ExtRun != UnitWanted.ExtRun) ExtStop();
  // The run input may have begun a handshake, which has sent this period's command.
  if (unit_.UnitPend == Handshake::kNone) Send(Correction());
}

void RrunForm::MissedReply() {
  if (unit_.UnitMissCnt >= kRepolls) return PcWatchMissed();
  Send(unit_command::kWatchPc);
  ++unit_.UnitMissCnt;
  // The first reads of a handshake may hold old frames.
  const bool expected = unit_.UnitPend == Handshake::kStart || unit_.UnitPend == Handshake::kResume;
  if (SvcDisp && !expected) LogData("ComEr " + text::Str(unit_.UnitMissCnt));
}

void RrunForm::ContinueHandshake() {
  // A start only arms the run input, but a resume brings the drive straight back.
  const bool needs_run_input = controls_.ExtRunReq || (PgmParm.external_start && ResumePending() &&
                                                       ResumeDat.phase != RandomPhase::kStopped);
  if (needs_run_input && !unit_.reply.ExternalRunAsked()) {
    // The poll goes on listening, and resumes when the input asks for it.
    ShowStatus("  External Control");
    unit_.UnitPend = Handshake::kNone;
    controls_.ExtRunReq = false;
    UnitWanted.ExtRun = true;
    CutDrive();
    return EnableControls();
  }
  const bool enable = unit_.UnitPend == Handshake::kResumeEnable && unit_.reply.EStopOk;
  Send(enable ? unit_command::kOutputOn : unit_command::kStatus);
  if (unit_.UnitPend == Handshake::kStart) {
    Start();
  } else {
    RrunResumeBut_Click();
  }
}

bool RrunForm::ResumePending() const {
  return unit_.UnitPend != Handshake::kNone && unit_.UnitPend != Handshake::kStart;
}

void RrunForm::EmergStop() { StopByInterlock(RanShutCode::kEmergencyStop, "   Emergency Stop"); }

void RrunForm::SigOut() {
  // Only the emergency-stop circuit cuts a connected drive that is still enabled.
  if (unit_.reply.OutCut && unit_.reply.OutEnable) EmergStop();
  UnitWanted.OutCut = unit_.reply.OutCut;
}

void RrunForm::ExtStop() {
  if (!PgmParm.external_start) return;
  const bool run = unit_.reply.ExternalRunAsked();
  const bool resumes = RrunResumeBut.Visible() && RrunResumeBut.Enabled();
  const bool starts = RrunRunBut.Visible() && controls_.key == RunKey::kAwaitExternal;
  // An input that cannot be obeyed now is looked at again with the next frame.
  if (run ? !resumes && !starts : !Running()) return;

  UnitWanted.ExtRun = unit_.reply.ExtRun;
  controls_.ExtRunReq = true;
  if (!run) {
    RrunStopBut_Click();
  } else if (resumes) {
    RrunResumeBut_Click();
  } else {
    Start();
  }
}

void RrunForm::PcWatchMissed() {
  MSComm1.Read();
  if (DriveOn()) StopByInterlock(RanShutCode::kUnitLostPc, "  Quorvel Shutdown");
  Send(unit_command::kWatchPc);
}

std::string_view RrunForm::Correction() const {
  using namespace unit_command;
  const UnitStatus& reply = unit_.reply;
  if (reply.FilterSel != UnitWanted.FilterSel) return kFilterL;
  if (reply.OutEnable != UnitWanted.OutEnable) return UnitWanted.OutEnable ? kOutputOn : kOutputOff;
  if (reply.AlarmOut != UnitWanted.AlarmOut) return UnitWanted.AlarmOut ? kAlarmOn : kAlarmOff;
  return kStatus;
}

}  // namespace quorvel
