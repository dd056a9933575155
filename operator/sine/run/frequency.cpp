/*
 * Sets the test frequency by hand and starts, stops and turns the sweep. Arrow clicks meet in
 * `FrqArrow_Click`, which first faces the sweep the way of the arrow; a held arrow repeats small
 * steps on `SweepRepeatTimer`. The Auto and Manual buttons decide whether an arrow starts a sweep
 * or makes one step, and can hold a resonance dwell to be resumed later. `ShowFreq` then passes
 * the frequency to the engine and, when they are due, to the meters.
 */
#include <algorithm>
#include <cmath>

#include "operator/common/calibration.h"
#include "operator/common/sine_motion.h"
#include "operator/sine/run/held_button.h"
#include "operator/sine/run/srun_form.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

using namespace brantle;
using enum ResonancePhase;

/// Below it the amplitude includes the harmonics that a shaker adds there.
constexpr float kHarmonicsLimit = 100;
constexpr float kHarmonicsSummed = 3;

/// From so many half hours on, a sweep end is taken for the capture refresh.
constexpr int kMarksAtSweepEnd = 11;

/// One click of an arrow. Upward it lands on a round value.
float NextFrequency(float frequency, Direction direction, bool coarse) {
  // The step follows the frequency before the move: 9.99 goes up by 0.01 to 10, while 10 goes down
  // by 0.1 to 9.9.
  const double fine = frequency < 10 ? 0.01 : frequency < 100 ? 0.1 : frequency < 1000 ? 1 : 10;
  const double step = coarse ? 10 * fine : fine;
  // From 123.4, a fine click up gives 123 + 1 = 124 and a coarse one (12 + 1) * 10 = 130. A fine
  // click down gives 122.4 and keeps the fraction.
  return static_cast<float>(direction == Direction::kUp ? (std::rint(frequency / step) + 1) * step
                                                        : frequency - step);
}

/// The operator has moved on from the resonance, if there was one.
void LeaveResonance(ResonanceState& resonance) {
  // A search that has found nothing yet has no resonance to leave, and goes on.
  if (resonance.ResState != kSearching) resonance.ResState = kLeaving;
}

}  // namespace

void SrunForm::ConnectFrequency() {
  FrqAutoBut.OnClick = [this] { FrqAutoBut_Click(); };
  FrqManBut.OnClick = [this] { FrqManBut_Click(); };
  ConnectFrequencyArrow(Direction::kDown);
  ConnectFrequencyArrow(Direction::kUp);
  SweepRepeatTimer.OnTimer = [this] { SweepRepeatTimer_Timer(); };
}

void SrunForm::ConnectFrequencyArrow(Direction direction) {
  auto& arrow = direction == Direction::kUp ? FrqRightAroBut : FrqLeftAroBut;
  const auto release = [this] {
    frequency_.FastStep = false;
    SweepRepeatTimer.SetEnabled(false);
  };
  for (size_t index = 0; index < arrow.size(); ++index) {
    // The place of a button in the array is its face, so the array and the enum must keep the same
    // order.
    const auto face = static_cast<ArrowFace>(index);
    const auto press = [=, this](const forms::MouseEvent& mouse) {
      if (face == ArrowFace::kMove && !sweep_.AutoSweep) FrqArrow_MouseDown(direction, mouse);
    };
    ConnectHeldButton(arrow[index],
                      {press, release, [=, this] { FrqArrow_Click(direction, face); }});
  }
}

void SrunForm::ShowFreq() {
  const float frequency = sweep_.Freq;
  // Corrects for the measured clock of the card: if `InFreqCal` is 1% above nominal, 100 Hz is
  // requested as 101. This stands before the early return, so that the engine gets the new
  // frequency on every call, not only when the meters are due.
  StatsView[SineFreq] = static_cast<float>(InFreqCal) * frequency / Calibration::kNominalFrequency;
  MoveFrequencyLines();
  if (!ReadOutsDue()) return;

  const float harmonics = frequency < kHarmonicsLimit ? kHarmonicsSummed : 1;
  StatsView[SineHarmCh1] = harmonics;
  StatsView[SineHarmCh2] = SeeksResonance() ? 1 : harmonics;

  const char* const pattern = frequency >= 1000 ? "0" : frequency >= 100 ? "0.0" : "0.00";
  for (forms::Label* meter : {&SrunFreqDisp, &DetFreq}) {
    meter->SetCaption(text::Format(frequency, pattern));
  }
  for (forms::Label* meter : {&SrunDmdAcc, &DetRef}) {
    meter->SetCaption(text::Format(servo_.RefLvl, servo_.RefLvl >= 10 ? "0.0" : "0.00"));
  }
}

bool SrunForm::AtResonance() const {
  return resonance_.ResState == kReturning || resonance_.ResState == kDwelling;
}

// What a click does depends on the state. A held dwell is resumed in its saved direction, a
// resonance in progress is held, and a moving sweep is stopped. In any other state the gain is
// released. Automatic sweep is on afterwards in each case.
void SrunForm::FrqAutoBut_Click() {
  if (frequency_.dwell_held) {
    frequency_.dwell_held = false;
    Face(resonance_.ResDirSave ? Direction::kUp : Direction::kDown);
    // Moving off during the hold may have marked the resonance as left; without this the dwell
    // would not be taken up again.
    if (resonance_.ResState == kLeaving) resonance_.ResState = kDwelling;
    resonance_.ResTrack = true;
  } else if (AtResonance()) {
    HoldDwell();
  } else if (sweep_.AutoSweep && sweep_.Sweeping) {
    StopSweep();
  } else {
    servo_.GainHeld = false;
  }
  PgmParm.sweep_on = sweep_.AutoSweep = true;
  EnableControls();
}

void SrunForm::FrqManBut_Click() {
  PgmParm.sweep_on = sweep_.AutoSweep = false;
  controls_.gain_offered = true;
  if (SeeksResonance() && !frequency_.dwell_held) HoldDwell();
  EnableControls();
}

void SrunForm::HoldDwell() {
  // The arrows can turn the sweep during the hold, so its direction is saved for the resumption.
  resonance_.ResDirSave = sweep_.SweepUp;
  resonance_.ResTrack = false;
  // Away from a resonance only the tracking stops, and there is no dwell to resume.
  frequency_.dwell_held = AtResonance();
}

void SrunForm::FrqArrow_Click(Direction direction, ArrowFace face) {
  Face(direction);
  SweepRepeatTimer.SetEnabled(false);
  switch (face) {
    case ArrowFace::kStopSweep:
      StopSweep();
      LogData("Stop Sweep");
      break;
    case ArrowFace::kJumpToEnd:
      // The jump changes the frequency in one go, which must not happen with the drive on.
      if (Idle()) JumpToEnd(direction);
      break;
    case ArrowFace::kMove:
      sweep_.AutoStartArmed = false;
      if (sweep_.AutoSweep) {
        // With a sweep already moving, the click means to move on from the resonance; otherwise it
        // starts the sweep.
        sweep_.Sweeping ? LeaveResonance(resonance_) : StartSweep();
      } else if (Stepped()) {
        StepByLoop();
      } else {
        sweep_.Freq = NextFrequency(sweep_.Freq, direction, frequency_.FastStep);
        FollowHand(direction);
      }
      break;
  }
  ShowFreq();
  EnableControls();
}

void SrunForm::FrqArrow_MouseDown(Direction direction, const forms::MouseEvent& mouse) {
  if (mouse.button == forms::MouseButton::kRight || mouse.modifiers.shift) {
    // Stays set until the button is released, so the repeats that follow take the larger step too,
    // as long as the screen is idle.
    frequency_.FastStep = Idle();
    FrqArrow_Click(direction, ArrowFace::kMove);
  }
  Face(direction);
  if (SeeksResonance() && DriveOn()) {
    LeaveResonance(resonance_);
    // The level that counts as having left the peak, taken from channel 2 as it is now: with
    // `resonance_q` at 10 and a reading of 20 it is 0.9 * 20 = 18.
    resonance_.ResLvlRef = static_cast<float>(1 - PgmTbl.resonance_q / 100) * input_.Ch2Accel;
  } else {
    BeginRepeat(SweepRepeatTimer);
  }
}

void SrunForm::SweepRepeatTimer_Timer() {
  KeepRepeating(SweepRepeatTimer);
  const float step = frequency_.FastStep && Idle() ? 0.05F : 0.01F;
  // Steps are in proportion to the frequency: 100 Hz goes up to 101, or to 105 with the fast step.
  // `SweepUp` was set to the arrow's direction when the button went down.
  sweep_.Freq *= sweep_.SweepUp ? 1 + step : 1 - step;
  FollowHand(SweepDirection());
  ShowFreq();
  ShowData();
  EnableControls();
}

void SrunForm::FollowHand(Direction direction) {
  // Only a drive that is set by hand can leave the profile.
  const bool servo = servo_.ServoOn;
  // Only the end that lies ahead is a bound. A frequency already outside the other end is not
  // pulled back, but can be walked in step by step.
  if (direction == Direction::kUp) {
    sweep_.Freq = std::min(sweep_.Freq, servo ? Profile().back().frequency : kHighestSineFrequency);
  } else {
    sweep_.Freq = std::max(sweep_.Freq, servo ? Profile().front().frequency : kLowestSineFrequency);
  }
  FindBkptSeg();
  if (servo) CalcRef();
}

void SrunForm::StartSweep() {
  if (ScrnRunState == RunState::kIdle) return;
  sweep_.Sweeping = true;
  frequency_.dwell_held = false;
  if (servo_.ServoOn) servo_.GainHeld = false;
  // A frequency set by hand may lie beyond the end that the sweep is heading for, and is brought
  // back to that end before the sweep moves.
  if (sweep_.SweepUp) {
    sweep_.Freq = std::min(sweep_.Freq, Profile().back().frequency);
  } else {
    sweep_.Freq = std::max(sweep_.Freq, Profile().front().frequency);
  }
  if (!SeeksResonance()) return;

  resonance_.ResTrack = true;
  resonance_.DwellSecs = 0;
  // The comparison relies on the order in which `ResonancePhase` declares its values.
  if (resonance_.ResState > kRising) {
    LogData(text::Format(sweep_.Freq, sweep_.Freq >= 1000 ? "0" : "0.0") + " Hz@");
  }
}

void SrunForm::StopSweep() {
  sweep_.Sweeping = false;
  resonance_.ResTrack = false;
  LeaveResonance(resonance_);
  frequency_.dwell_held = false;
  controls_.gain_offered = true;
}

// Hands the step to the loop as a dwell whose time has already run out, so that a live drive is
// ramped to the next frequency and not thrown there.
void SrunForm::StepByLoop() {
  sweep_.Sweeping = true;
  sweep_.DwellTime = sweep_.SweepRate;
  sweep_.DwellState = DwellPhase::kDwelling;
  if (DriveOn()) return;

  // With no drive there is nothing to ramp, and no loop to take the step.
  sweep_.Sweeping = false;
  sweep_.DwellTime = 0;
  const float from = sweep_.Freq;
  if (PgmTbl.sweep_mode == SwpMode::kStep1Hz) {
    // Lands on whole numbers: 20.4 goes up to 21 or down to 20, and 20 itself goes to 21 or 19.
    sweep_.Freq = sweep_.SweepUp ? std::floor(from + 1) : std::ceil(from - 1);
  } else {
    // Needs the profile in rising order. Upward, the first point above `from` is taken and the
    // test on `Freq` bars the later ones; downward, later points overwrite earlier ones, so the
    // nearest below stays. With points at 10, 50 and 200, 120 Hz goes up to 200 or down to 50.
    // Past the last point nothing changes.
    for (const BreakPoint& point : Profile()) {
      const bool next_up = point.frequency > from && sweep_.Freq == from;
      if (sweep_.SweepUp ? next_up : point.frequency < from) sweep_.Freq = point.frequency;
    }
  }
  FollowHand(SweepDirection());
}

void SrunForm::JumpToEnd(Direction direction) {
  // At the end it has jumped to, the sweep faces inward: a jump down lands on the first break
  // point with the sweep going up.
  sweep_.SweepUp = direction == Direction::kDown;
  sweep_.Freq = (sweep_.SweepUp ? Profile().front() : Profile().back()).frequency;
  // The segment is found again before the reference level is worked out, as after a step by hand.
  FindBkptSeg();
  CalcRef();
  HideDots();
  RestartPlotAtEnd();
}

void SrunForm::Face(Direction direction) {
  if (direction != SweepDirection()) SweepReverse();
}

void SrunForm::SweepReverse() {
  TurnPlot();
  TurnSweep(sweep_);
  if (sweep_.Sweeping && PgmParm.single_sweep && !Calibrating()) {
    // The sweep has been turned by now, so `Face` finds it facing this way and does not reverse it
    // a second time.
    FrqArrow_Click(SweepDirection(), ArrowFace::kStopSweep);
  }
  EnableControls();
  if (refresh_.RefreshCnt >= kMarksAtSweepEnd) RefreshBuffer();
}

}  // namespace quorvel
