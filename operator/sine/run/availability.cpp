/*
 * Decides which controls of the run screen can be used, and how some of them look. EnableControls
 * is the way in and goes through the output, frequency and record controls in turn. Everything is
 * worked out afresh from the run, servo, sweep and access state, so it has to be called again
 * after a change in any of these. DriveOn and MayStart hold the conditions that the groups share.
 */
#include "operator/common/access_rights.h"
#include "operator/common/run_style.h"
#include "operator/sine/run/srun_form.h"

namespace quorvel {
namespace {

void ShowSelected(forms::Button& selected, forms::Button& other) {
  selected.SetBackColor(kLightGreen);
  other.SetBackColor(forms::kInactiveBorder);
}

// The face's number is the index into the array, so the buttons must stand in the order of
// ArrowFace. The hidden ones are enabled or disabled along with the visible one.
void ShowArrow(std::array<forms::Button, 3>& arrow, ArrowFace face, bool enabled) {
  for (size_t index = 0; index < arrow.size(); ++index) {
    arrow[index].SetVisible(index == static_cast<size_t>(face));
    arrow[index].SetEnabled(enabled);
  }
}

}  // namespace

// Wider than Running: the handshake before a run and the shutdown after it count too, so nothing
// can be started during either.
bool SrunForm::DriveOn() const {
  return Running() || ScrnRunState == RunState::kHandshake || stop_.ShutBusy;
}

// A demonstration does without a ready engine, but not without the right to run.
bool SrunForm::MayStart() const {
  const bool engine_ready = InDemonstration() || link_.stage == EngineStage::kReady;
  return AcsOk[AcsItem::kRunTest] && engine_ready && !DriveOn() && !leaving_ &&
         !record_.loading_program;
}

void SrunForm::EnableControls() {
  EnableOutputControls();
  EnableFrequencyControls();
  EnableRecordControls();

  for (forms::Button* button : {&SrunTimerHoldBut, &SrunTimerResetBut}) {
    button->SetEnabled(AcsOk[AcsItem::kTestRunningChanges]);
  }
  SrunAccessBut.SetEnabled(Idle() && !leaving_);
  SrunDemoBut.SetEnabled(Idle() && !leaving_ && !NoUnitFound());
  SrunExitBut.SetEnabled(!DriveOn() && !leaving_);
  // Cancel means exit only when idle and not armed from outside; otherwise it stops.
  SetCancelButton(Idle() && !unit_.ExtArmed ? &SrunExitBut : &SrunStopBut);
}

void SrunForm::EnableOutputControls() {
  const bool servo = servo_.ServoOn;
  servo ? ShowSelected(SrunServoServoBut, SrunServoManBut)
        : ShowSelected(SrunServoManBut, SrunServoServoBut);
  // The servo can be chosen only with the drive off, but its button stays enabled once it is
  // chosen.
  SrunServoServoBut.SetEnabled(servo || !DriveOn());
  SrunServoManBut.SetEnabled(!servo_.ServoEngaged);
  SrunServoManBut.SetVisible(!unit_.ExtArmed);

  for (forms::Button* button : {&SrunServoOnBut, &SrunServoCntBut}) {
    button->SetVisible(servo && !DriveOn());
  }
  SrunServoOnBut.SetEnabled(MayStart() && Idle());
  // Continuing also needs test time left, which a new start does not ask for.
  SrunServoCntBut.SetEnabled(MayStart() && !TimeIsUp());

  const bool level_is_free =
      (servo_.FullLogged && !PgmParm.external_start) || controls_.gain_offered;
  const bool sweeping = sweep_.AutoSweep && sweep_.Sweeping;
  // While the servo is engaged the arrows need a free level and no automatic sweep under way. With
  // the gain offered they are disabled during the sweep and come back when it halts.
  const bool in_run = !stop_.ShutBusy && (!servo_.ServoEngaged || (level_is_free && !sweeping));
  for (forms::Button* arrow : {&SrunServoUpAro, &SrunServoDnAro}) {
    // With the drive off the same arrows are a way to start, so MayStart decides.
    arrow->SetEnabled(DriveOn() ? in_run && AcsOk[AcsItem::kRunTest] : MayStart());
  }
}

void SrunForm::EnableFrequencyControls() {
  const bool automatic = sweep_.AutoSweep;
  const bool sweeping = automatic && sweep_.Sweeping;
  // A single break point leaves nothing to sweep between.
  const bool can_sweep = Profile().size() > 1;
  automatic ? ShowSelected(FrqAutoBut, FrqManBut) : ShowSelected(FrqManBut, FrqAutoBut);
  FrqAutoBut.SetEnabled(can_sweep);
  FrqManBut.SetEnabled(!sweeping);
  // A held dwell is tested first, so that Resume is offered even where the frequency is at a
  // resonance.
  FrqAutoBut.SetCaption(frequency_.dwell_held ? "Resume Dwell"
                        : AtResonance()       ? "Hold Dwell"
                                              : "S&weep");

  // In automatic with the drive off an arrow jumps to an end of the range. During a sweep the
  // arrow pointing its way becomes the stop, and the other still moves.
  const auto face = [&](Direction direction) {
    if (automatic && !DriveOn()) return ArrowFace::kJumpToEnd;
    return sweeping && direction == SweepDirection() ? ArrowFace::kStopSweep : ArrowFace::kMove;
  };
  const auto show = [&](std::array<forms::Button, 3>& arrow, Direction direction, bool beyond) {
    // Beyond the profile only the arrow leading further out is blocked, and only in automatic or
    // with the servo on: below the first break point the left one is disabled and the right one
    // still leads back.
    const bool moves = !stop_.ShutBusy && !(beyond && (automatic || servo_.ServoOn));
    ShowArrow(arrow, face(direction), face(direction) == ArrowFace::kJumpToEnd ? Idle() : moves);
  };
  show(FrqLeftAroBut, Direction::kDown, sweep_.Freq < Profile().front().frequency);
  show(FrqRightAroBut, Direction::kUp, sweep_.Freq > Profile().back().frequency);

  const bool may_change = AcsOk[AcsItem::kTestRunningChanges];
  for (forms::Control* control : std::initializer_list<forms::Control*>{
           &SweepRateFast, &SweepRateSlow, &SingleButton, &ContButton}) {
    control->SetEnabled(may_change);
  }
  AutoSwpStrtChk.SetEnabled(may_change && can_sweep);
  for (forms::OptionButton* option : {&AutoSwpStrtUp, &AutoSwpStrtDn}) {
    // The direction matters only if the sweep is set to start by itself.
    option->SetEnabled(may_change && PgmParm.auto_sweep_start);
  }
}

void SrunForm::EnableRecordControls() {
  const bool idle = Idle() && !leaving_;
  const bool log_in_view = !controls_.CalMode;
  for (forms::Button* button : {&LogRecallBut, &LogSaveBut}) button->SetEnabled(idle);
  const bool notes_in_view = log_view_.Current() == LogView::View::kNotes;
  LogPrintBut.SetEnabled(idle && log_in_view);
  // Notes can be cleared even during a run, the log only when idle and in view.
  LogClearBut.SetEnabled(notes_in_view || (idle && log_in_view));
  // A mark belongs to a run, so it needs the drive on, no shutdown under way, and the log itself
  // on show.
  LogMarkBut.SetEnabled(DriveOn() && !stop_.ShutBusy && log_in_view && !notes_in_view);
  SrunTstAnoBut.SetEnabled(log_in_view);
  for (forms::Button* button : {&SrunDDispTGph, &SrunDDispBGph}) {
    button->SetEnabled(AcsOk[AcsItem::kGraphScreen]);
  }
}

}  // namespace quorvel
