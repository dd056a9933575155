/*
 * Wires up the run screen and takes it from entry to exit. Each activation either starts a fresh
 * test or resumes the one on the screen. Leaving has two stages: the Exit click settles the
 * unsaved test and closes the links, then a timer tick unloads the screen and brings the editor
 * back. `leaving_` spans both, so that an activation in between cannot open the links again.
 */
#include "operator/sine/run/srun_form.h"

#include <utility>

#include "operator/common/calibration.h"
#include "operator/common/messages.h"
#include "operator/graphs/panel/graph_panel.h"
#include "operator/menu/access_form.h"
#include "platform/host/idle_inhibition.h"

namespace quorvel {

void SrunForm::ConnectScreen() {
  // Space would press whichever button has the focus, and that may be one that starts the shaker.
  SetKeyPreview(true);
  OnKeyDown = [](forms::Key& key, forms::Modifiers) {
    if (key == forms::Key::kSpace) key = forms::Key::kNone;
  };
  OnKeyPress = [](char32_t& character) {
    if (character == U' ') character = forms::kNoCharacter;
  };

  SrunAccessBut.OnClick = [this] {
    // Looks the screen up at each call instead of capturing `this`, so a call after the unload
    // does nothing.
    const auto enable_controls = [] {
      if (auto* screen = forms::IfLoaded<SrunForm>()) screen->EnableControls();
    };
    AccessForm::Toggle(*this, kAccessOnRunScreen,
                       {{.alarms_aborts = "S&weep Mode"}, enable_controls});
  };
  SrunDemoBut.OnClick = [this] { SrunDemoBut_Click(); };
  SrunExitBut.OnClick = [this] { SrunExitBut_Click(); };
  Tasktimer.OnTimer = [this] { Tasktimer_Timer(); };
  help_menu_.Connect(*this, TipScreen::kSineRun, "Srun", SrunHelpBut, SrunWhatsThis);

  ConnectProgramSetup();
  ConnectEngine();
  ConnectRefresh();
  ConnectRunControls();
  ConnectGain();
  ConnectArrowKeys();
  ConnectFrequency();
  ConnectSweepRate();
  ConnectUnit();
  ConnectBringUp();
  ConnectClock();

  ConnectLoop();
  ConnectMeters();

  ConnectGraphs();
  ConnectLog();
  ConnectSaveRecall();
  ConnectDataManager();
  ConnectCalibration();
}

void SrunForm::Open(EditorLink editor) {
  editor_ = std::move(editor);
  Show();
}

void SrunForm::Activate() {
  AccessForm::PutAway();
  if (leaving_) return;
  // The access window can switch the demonstration on and off.
  const bool links_match = engine_.InUse() != InDemonstration();
  // The exchange marks the screen as entered and yields the old value, so the first activation
  // always starts afresh. Later, a mismatch of links does so only with the drive off; with it on,
  // the run is kept.
  if (!std::exchange(entered_, true) || (!links_match && !DriveOn())) {
    FreshStart();
  } else {
    ReturnFromDialog();
  }
  RetCode = ReturnCode::kDialogClosed;
  EnableControls();
}

void SrunForm::FreshStart() {
  ScrnRunState = RunState::kIdle;
  GphAutoReq = false;
  // Assigned in place, so `sweep_`, `servo_` and the other references into it stay valid. The
  // frequency must be set after this.
  loop_ = {};
  // Sets `TestSaved` to true again: an untouched screen can be left without a question.
  record_ = {};
  sweep_.Freq = Profile().front().frequency;
  ShowOutputOff();
  EnableControls();

  ReadCalInfo(CalibrationUse::kSineRun);
  if (Calibrating()) LoadCompensation();
  InitPlotFreq();
  SetupFromPgm();
  SwitchSystemMeter(false);
  StartLog();

  timers_.TetOn = false;
  TimerReset(TimerChoice::kComplete);
  RunTimers(true);
  ShowRemTime();

  FindBkptSeg();
  CalcRef();
  ShowGraphs();
  HideDots();
  ShowFreq();
  SrunStopBut.SetFocus();
  OpenLinks();
}

void SrunForm::SrunDemoBut_Click() {
  if (NoUnitFound() || !Idle()) return;
  DemoMode = !DemoMode;
  PlotStuff();
  // Follows `DemoMode`, so the switch has to come first.
  OpenLinks();
}

void SrunForm::SrunExitBut_Click() {
  if (DriveOn()) return;
  // Before the question, or the run input could start a test behind it.
  leaving_ = true;
  leaving_ = MayLeave();
  if (leaving_) {
    ScrnRunState = RunState::kIdle;
    host::InhibitIdle(false);
    CloseLinks();
    CloseGraphDialogs();
    AccessForm::Close();
    SetMousePointer(forms::Pointer::kHourglass);
    // The unload waits for the tick, outside this button's own click handler.
    Tasktimer.SetEnabled(true);
  }
  EnableControls();
}

// A Yes counts only if the save succeeds; a cancelled or failed one keeps the operator here, as
// does cancelling the question.
bool SrunForm::MayLeave() {
  if (record_.TestSaved) return true;
  const forms::Answer answer = AskToSaveTest();
  return answer == forms::Answer::kNo || (answer == forms::Answer::kYes && SaveTest());
}

// `editor_` is still read after `Unload`, so the form object must outlive that call.
void SrunForm::Tasktimer_Timer() {
  Unload();
  RetCode = ReturnCode::kNone;
  editor_.show();
}

}  // namespace quorvel
