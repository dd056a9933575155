/*
 * Lets the keyboard work the run screen: up and down change the drive, left and right the
 * frequency. The keys count only while ArrowsCatchKeys has the focus, and gaining or losing it
 * switches them on or off. A key press takes effect at once and then starts a repeat timer, which
 * the release stops.
 */
#include <algorithm>
#include <utility>

#include "operator/common/access_rights.h"
#include "operator/sine/run/held_button.h"
#include "operator/sine/run/srun_form.h"
#include "operator/sine/servo/plan.h"

namespace quorvel {

using forms::Key;

void SrunForm::ConnectArrowKeys() {
  SwitchArrowKeys(false);
  ArrowsKey.OnMouseDown = [this](const forms::MouseEvent&) { keys_.on_at_press = keys_.KeysOn; };
  // The state at the press decides, so that a click while the keys are on does not hand the focus
  // back. The flag is cleared for the next click.
  ArrowsKey.OnClick = [this] {
    if (!std::exchange(keys_.on_at_press, false)) ArrowsCatchKeys.SetFocus();
  };
  ArrowsCatchKeys.OnGotFocus = [this] {
    sweep_.Sweeping = false;
    SwitchArrowKeys(true);
    FrqManBut_Click();
  };
  ArrowsCatchKeys.OnLostFocus = [this] { SwitchArrowKeys(false); };
  ArrowsCatchKeys.OnKeyDown = [this](Key& key, forms::Modifiers modifiers) {
    ArrowsCatchKeys_KeyDown(key, modifiers);
  };
  ArrowsCatchKeys.OnKeyUp = [this](Key& key, forms::Modifiers) {
    if (key == Key::kUp || key == Key::kDown) ServoRepeatTimer.SetEnabled(false);
    if (key == Key::kLeft || key == Key::kRight) SweepRepeatTimer.SetEnabled(false);
  };
}

// Both timers stop on every switch, or a key held while the focus goes would keep repeating with
// no release to end it.
void SrunForm::SwitchArrowKeys(bool on) {
  keys_.KeysOn = on;
  ArrowsKey.SetBackColor(on ? forms::kGreen : kDarkGreen);
  ArrowsKey.SetForeColor(on ? forms::kBlack : forms::kWhite);
  frequency_.FastStep = false;
  ServoRepeatTimer.SetEnabled(false);
  SweepRepeatTimer.SetEnabled(false);
}

void SrunForm::ArrowsCatchKeys_KeyDown(Key key, forms::Modifiers modifiers) {
  // Asked before the other checks, because the call also prolongs the hold; it must see the key
  // even when the keys are off or the drive is shutting down.
  if (key == Key::kUp && UpHeldSinceRun()) return;
  if (!keys_.KeysOn || stop_.ShutBusy) return;
  if (key == Key::kUp) return GainKey(Direction::kUp);
  if (key == Key::kDown) return GainKey(Direction::kDown);
  if (key != Key::kLeft && key != Key::kRight) return;

  frequency_.FastStep = modifiers == forms::kShift;
  // The timer already repeats the step, so the keyboard's own repeats end here, after Shift has
  // been taken over.
  if (SweepRepeatTimer.Enabled()) return;
  Face(key == Key::kRight ? Direction::kUp : Direction::kDown);
  SweepRepeatTimer_Timer();
  BeginRepeat(SweepRepeatTimer);
}

// By time, since a key's own repeat may arrive as a release and a press.
bool SrunForm::UpHeldSinceRun() {
  // Each press during a run, or within a second of the last one, extends the hold. An up key kept
  // down past the end of a run thus cannot start another until it has been quiet for a second.
  constexpr std::chrono::seconds kLongerThanRepeat{1};
  const bool held = host::Now() < keys_.up_held_until;
  if (held || DriveOn()) keys_.up_held_until = host::Now() + kLongerThanRepeat;
  return held && !DriveOn();
}

void SrunForm::GainKey(Direction direction) {
  const bool up = direction == Direction::kUp;
  if (servo_.ServoOn && !servo_.ServoEngaged) return;
  // Only raising needs the right to run; the drive can be lowered without it.
  if (up && !AcsOk[AcsItem::kRunTest]) return;
  // Read before StartByHand, which may end the idle state.
  const bool starts = up && Idle();
  if (starts) StartByHand();
  if (!DriveOn()) return;

  // The keyboard's own repeat must not wind the drive up behind a bring-up, or against a stop.
  if (!servo_.ServoOn && (starts || !up || TakesGain())) {
    const float drive =
        std::min(StatsView[brantle::SineDrvL] * StepFactor(direction), kFullSineDrive);
    StatsView[brantle::SineDrvL] = drive;
    // Lowering the drive below the least value stops the run, unless a stop is already counting.
    if (drive < kLeastDrive && stop_.StopTicks == 0) return SrunStopBut_Click();
    ShowOutLite();
  }
  BeginGainRepeat(direction);
}

}  // namespace quorvel
