/*
 * Works out from the run's state which controls of the run screen are shown and enabled, and sets
 * the run key's caption and the output lights. EnableControls derives everything afresh from the
 * access rights, the drive, the unit's handshake, the task state and what is on offer, so code
 * that changes one of these calls it afterwards. SetRunKey, OfferLevelKeys and ShowOutputOn do so
 * themselves.
 */
#include "operator/common/access_rights.h"
#include "operator/common/run_state.h"
#include "operator/common/run_style.h"
#include "operator/common/test_state.h"
#include "operator/menu/access_form.h"
#include "operator/random/reference/hand_over.h"
#include "operator/random/run/rrun_form.h"
#include "platform/host/idle_inhibition.h"

namespace quorvel {
namespace {

/// Within this band of the operator's factor the level counts as the programmed one.
constexpr double kLeastProgrammedLevel = 0.95;
constexpr double kMostProgrammedLevel = 1.05;

}  // namespace

void RrunForm::EnableControls() {
  const bool may_run = AcsOk[AcsItem::kRunTest];
  const bool may_change = AcsOk[AcsItem::kTestRunningChanges];
  const bool under_way = controls_.under_way || DriveOn();
  const bool waiting = unit_.UnitPend != Handshake::kNone;
  const bool idle = Idle();
  const bool calibrating = CalPanel.Visible();

  bool key_works = true;
  // The resume and go-to-test keys need no more than the right to run. Start also needs a ready
  // engine, and holding the servo needs the loop test phase or later without an external start.
  switch (controls_.key) {
    case RunKey::kStart: key_works = idle && TaskState == Task::kReady; break;
    case RunKey::kAwaitExternal: key_works = false; break;
    case RunKey::kHoldServo:
      key_works = RanPhase >= RandomPhase::kLoopTest && !PgmParm.external_start;
      break;
    case RunKey::kResumeServo:
    case RunKey::kGoToTest: break;
  }
  RrunRunBut.SetVisible(!offered_.resume);
  RrunRunBut.SetEnabled(may_run && key_works);
  // After a fresh start it only shows the choice that was made at the recall.
  RrunStartSrcBut.SetVisible(LogRecalled && !offered_.resume && !under_way);
  RrunStartSrcBut.SetEnabled(offered_.recalled_drive);
  FitStartButton();
  RrunResumeBut.SetVisible(offered_.resume);
  RrunResumeBut.SetEnabled(MayResume() && !waiting);
  RrunResetBut.SetVisible(offered_.resume);
  RrunResetBut.SetEnabled(!DriveOn());

  // The bounds themselves still count as programmed: a factor of 1.05 is no level of the
  // operator's own, 1.06 is. An own level shows RrunCntrlBut and bars RrunAlmOffBut.
  const bool own_level =
      servo_.ManLvl < kLeastProgrammedLevel || servo_.ManLvl > kMostProgrammedLevel;
  const bool level_keys = may_change && offered_.level_keys && Running() && !servo_.ServoHold;
  RrunUpBut.SetEnabled(level_keys);
  RrunDnBut.SetEnabled(level_keys);
  RrunCntrlBut.SetVisible(own_level);
  RrunAlmOffBut.SetEnabled(may_change && AnyLimitSwitchedOn() && !own_level);
  for (forms::Button* button : {&RrunAvgBut, &RrunTimerHoldBut, &RrunTimerResetBut}) {
    button->SetEnabled(may_change);
  }
  for (forms::Button* button : {&RrunDDispTGph, &RrunDDispBGph}) {
    button->SetEnabled(AcsOk[AcsItem::kGraphScreen]);
  }

  for (forms::Button* button : {&LogRecallBut, &LogSaveBut, &RrunAccessBut}) {
    button->SetEnabled(idle);
  }
  RrunDemoBut.SetEnabled(idle && !NoUnitFound());
  help_menu_.SetTopicsEnabled(idle);
  LogClearBut.SetEnabled(idle && offered_.clear && !calibrating);
  LogMarkBut.SetEnabled(under_way && !Stopping() && !calibrating);
  RrunTstAnoBut.SetEnabled(!calibrating);
  LogPrintBut.SetEnabled(!calibrating);
  // Trimming needs a running test whose servo is held, since a servo at work would go on changing
  // the drive meanwhile.
  CalKey.SetEnabled(Running() && servo_.ServoHold && AcsLevel == AccessLevel::kMaster &&
                    !DemoMode && !calibrating);

  RrunExitBut.SetEnabled(!under_way && TaskState != Task::kLeaving);
  // A handshake still pending leaves Exit enabled, yet the cancel button already means Stop.
  SetCancelButton(under_way || waiting ? &RrunStopBut : &RrunExitBut);
}

// Stricter than no test under way: a pending handshake or a screen that is being left also rules
// it out.
bool RrunForm::Idle() const {
  return !controls_.under_way && !DriveOn() && unit_.UnitPend == Handshake::kNone &&
         TaskState != Task::kLeaving;
}

void RrunForm::SetRunKey(RunKey key) {
  const auto show = [this](std::string_view caption, double points) {
    RrunRunBut.SetCaption(caption);
    RrunRunBut.SetFontSize(points);
  };
  // Stored before EnableControls runs, which reads it to decide whether the key works.
  controls_.key = key;
  switch (key) {
    case RunKey::kStart:
      PgmParm.external_start ? show("Ex&ternal Enable", 14) : show("S&tart", 22);
      break;
    case RunKey::kAwaitExternal: show("External Control", 14); break;
    case RunKey::kHoldServo: show(" Hold Ser&vo", 16); break;
    case RunKey::kResumeServo: show(" Resume Ser&vo", 14); break;
    case RunKey::kGoToTest: show(" Go To\r\n &Test", 18); break;
  }
  EnableControls();
}

void RrunForm::OfferLevelKeys(bool offered) {
  offered_.level_keys = offered;
  EnableControls();
}

void RrunForm::WithdrawResume() {
  // Only a resume that was on offer can be withdrawn. MayResume then refuses it, as after a data
  // set is recalled, whose drive replaces the one in the table.
  offered_.resume_withdrawn = offered_.resume;
  CallOffStart();
}

// Does not ask whether a resume is on offer; EnableControls covers that by hiding the button, and
// adds the check for a pending handshake.
bool RrunForm::MayResume() const {
  return AcsOk[AcsItem::kRunTest] && !DriveOn() && stop_.ShutCode == RanShutCode::kOrdinary &&
         !offered_.resume_withdrawn && TaskState == Task::kReady;
}

// Changes the lights alone and, unlike ShowOutputOn, leaves the controls as they are.
void RrunForm::ShowOutputOff() {
  RrunStatLite.Clear();
  RrunStatLite.SetBackColor(forms::kRed);
  Shape1.SetBackColor(forms::kRed);
  Shape2.SetBackColor(forms::kRed);
}

void RrunForm::ShowOutputOn() {
  RrunStatLite.SetBackColor(forms::kWhite);
  Shape1.SetBackColor(kLightRed);
  Shape2.SetBackColor(kLightGreen);
  ClearSystemAbort();
  ShowTimers();
  AccessForm::Close();
  host::InhibitIdle(true);
  EnableControls();
}

}  // namespace quorvel
