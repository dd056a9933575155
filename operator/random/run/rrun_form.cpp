/*
 * Takes the run screen from opening to exit: wires its controls, puts the run state back to a
 * fresh start and guards the way out. Opening and switching the demonstration both go through
 * FreshStart, which opens the links before it resets the log, timers, monitors and display.
 * Switching and leaving are refused while the drive is on, and both call off a waiting start
 * first. The program in force at exit is kept, so the next opening can tell whether recalled data
 * still belong to it.
 */
#include "operator/random/run/rrun_form.h"

#include <cmath>

#include "operator/common/messages.h"
#include "operator/common/quantities.h"
#include "operator/common/run_state.h"
#include "operator/common/test_state.h"
#include "operator/menu/access_form.h"
#include "operator/random/reference/hand_over.h"
#include "platform/text/numbers.h"

namespace quorvel {

void RrunForm::ConnectScreen() {
  SetStopButton(&RrunStopBut);
  // Space would press whichever button has the focus, and that may be one that starts the shaker.
  SetKeyPreview(true);
  OnKeyDown = [this](forms::Key& key, forms::Modifiers) { Form_KeyDown(key); };
  OnKeyPress = [](char32_t& character) {
    if (character == U' ') character = forms::kNoCharacter;
  };

  RrunAccessBut.OnClick = [this] {
    // The callback looks the screen up when it runs instead of capturing it, so it does nothing
    // once the form is unloaded.
    AccessForm::Toggle(*this, kAccessOnRunScreen, {.enable_controls = [] {
      if (auto* screen = forms::IfLoaded<RrunForm>()) screen->EnableControls();
    }});
  };
  RrunDemoBut.OnClick = [this] { RrunDemoBut_Click(); };
  RrunExitBut.OnClick = [this] { RrunExitBut_Click(); };
  help_menu_.Connect(*this, TipScreen::kRandomRun, "Rrun", RrunHelpBut, RrunWhatsThis);

  ConnectEngine();
  ConnectRunControls();
  ConnectStopSequence();
  ConnectLevelSteps();
  ConnectUnit();
  ConnectClock();

  ConnectLoop();
  ConnectDrive();
  ConnectMeters();
  ConnectMonitors();
  ConnectLimits();

  ConnectLog();
  ConnectSaveRecall();
  ConnectGraphs();
  ConnectDataManager();
  ConnectAveraging();
  ConnectCalibration();
}

void RrunForm::Open(std::function<void()> show_editor) {
  if (Visible()) return;
  show_editor_ = std::move(show_editor);
  RetCode = ReturnCode::kNone;
  // A recalled log counts only for the program it was left with; otherwise FreshStart would offer
  // its drive to another test.
  if (Program != drive_.program_at_exit) LogRecalled = false;
  FreshStart();
  Show();
}

void RrunForm::Activate() {
  RetCode = ReturnCode::kNone;
  AccessForm::PutAway();
  HideAverageDialog();
  // The access window can switch the demonstration on and off.
  const bool links_match = engine_.InUse() != InDemonstration();
  if (!links_match && !DriveOn() && TaskState != Task::kLeaving) SwitchDemonstration();
  EnableControls();
}

void RrunForm::FreshStart() {
  RanPhase = RandomPhase::kStopped;
  AlmOn = PgmParm.alarms_on;
  record_.TestSaved = true;
  record_.TestRecalled = false;
  controls_.ClearLastDue = true;
  offered_ = {};
  // Read before level_ is cleared below, which would lose the operator's choice of drive.
  const bool recalled_drive = LogRecalled && level_.use_recalled_drive;
  level_ = {};
  ChooseDrive(recalled_drive);
  servo_.ManLvl = servo_.ForceLvl = 1;
  OpenLinks();

  StartLog();
  timers_.full_test = {};
  // Repeats the operator's latest reset, if there was one, on the timers of the new test.
  if (timers_.TmrRstSel) TimerReset(*timers_.TmrRstSel);
  ShowRemTime();

  RestartMonitors();
  SwitchSystemMeter(false);
  ShowStatus("     Vibration off");
  ResetScreen();
  ShowProgram();
  ShowGraphs();
  RrunStopBut.SetFocus();
}

void RrunForm::ShowProgram() {
  const bool english = Vsys.units == Units::kEnglish;
  RrunVelMtrUnit.SetCaption(english ? "(in./sec. pk)" : "(m/sec. pk)");
  RrunVelMeter.SetCaption(english ? "00.0" : "0.00");
  RrunDispMtrUnit.SetCaption(english ? "(inch p-p)" : "(mm p-p)");
  RrunDispMeter.SetCaption(english ? "0.00" : "0.0");
  RrunSysLoadLbl.SetCaption(english ? "(lbs)" : "(kgs)");
  RrunSysName.SetCaption(Vsys.name);
  RrunSysLoad.SetCaption(english
                             ? text::Format(Vsys.payload_weight, ".00")
                             : text::Format(Vsys.payload_weight * kWeight.metric_factor, ".000"));

  RrunCtlRef.SetCaption(text::Format(RefGrms, "0.00") +
                        (RanForceCtl ? " (grms)/lbs rms" : " (grms)"));
  ShowDemand(RefGrms);
  // Only the caption changes: the text that ShowDemand has kept stays that of the full reference.
  // The level is in dB, so -20 with a reference of 5 gives 5 * 10^-1 and shows 0.50.
  if (PgmParm.pretest_hold) {
    RrunDmdAcc.SetCaption(text::Format(RefGrms * std::pow(10, PgmParm.pretest_level / 20), "0.00"));
  }

  // Under force limiting channel 2 measures force, and has no limits.
  for (forms::Label* label : {&RrunCh2AlmLbl, &RrunCh2UAlLite, &RrunCh2LAlLite, &RrunCh2AbtLbl,
                              &RrunCh2UAbLite, &RrunCh2LAbLite}) {
    label->SetVisible(!RanForceCtl);
  }
  SetRunKey(controls_.key);
}

void RrunForm::RrunDemoBut_Click() {
  if (NoUnitFound() || DriveOn()) return;
  DemoMode = !DemoMode;
  SwitchDemonstration();
}

void RrunForm::SwitchDemonstration() {
  CallOffStart();
  PgmParm.demo_request = DemoMode;
  // A demonstration runs on the nominal calibration, so the spectral lines move.
  const bool runnable = RanRefSpec();
  // Comes after RanRefSpec, whose reference it displays. It also marks the test as saved, so the
  // exit below for a program that cannot run asks no question.
  FreshStart();
  if (!runnable) RrunExitBut_Click();
}

void RrunForm::RrunExitBut_Click() {
  if (DriveOn()) return;
  // Before the question, or a waiting start would go ahead behind it.
  CallOffStart();
  if (!MayLeave()) return;

  // Set before the windows close: if that activates this screen, Activate must not switch the
  // demonstration and open the links again.
  TaskState = Task::kLeaving;
  FinishLastTest();
  ResetScreen();
  CloseGraphDialogs();
  AccessForm::Close();
  CloseLinks();
  drive_.program_at_exit = Program;
  Tasktimer.SetEnabled(true);
}

// Yes lets the operator leave only if the save succeeds; a cancelled or failed save keeps the
// screen open, as does any answer other than No.
bool RrunForm::MayLeave() {
  if (record_.TestSaved) return true;
  const forms::Answer answer = AskToSaveTest();
  Send(unit_command::kWatchPc);
  if (answer == forms::Answer::kNo || (answer == forms::Answer::kYes && SaveTest())) return true;
  // The screen stays in use, so an engine that ended in the meantime is started again.
  if (engine_.Gone()) ReStart();
  return false;
}

void RrunForm::Form_KeyDown(forms::Key& key) {
  if (key == forms::Key::kSpace) key = forms::Key::kNone;
  if (key == forms::Key::kF8) RestartAtFullTest();
}

}  // namespace quorvel
