/*
 * Runs a resonance search as a set of phases, one step per tick. Channel 2 counts as resonant at Q
 * times channel 1; it is followed over its peak, then the frequency is brought back and held near
 * the peak until the dwell runs out. `Search` is built anew each tick, so phase, peak and smoothed
 * response live on in `ResonanceState`. From the return to the end of the dwell `Move` changes
 * `Freq`; in the other phases the search only watches.
 */
#include "operator/sine/servo/resonance.h"

namespace quorvel {
namespace {

// The share of the latest response in the smoothed one.
constexpr float kSweepingShare = 0.33F;
constexpr float kReturningShare = 0.2F;
constexpr float kDwellingShare = 0.3F;

// Of the best response so far.
constexpr float kStillRising = 1.001F;
constexpr float kSmoothedPastPeak = 0.95F;
constexpr float kClearlyPastPeak = 0.85F;
constexpr float kOffPeak = 0.99F;
constexpr float kHalfPower = 0.707F;

// The share by which the frequency moves in a tick.
constexpr float kReturnStep = 0.0001F;
constexpr float kTrackingStep = 0.00002F;

constexpr float kNewResonanceMargin = 1.035F;

class Search {
 public:
  Search(SineLoop& loop, const ProgramSettings& settings)
      : state_(loop.resonance),
        sweep_(loop.sweep),
        at_level_(loop.servo.FullLogged),
        response_(loop.input.Ch2Accel),
        q_(static_cast<float>(settings.resonance_q)),
        resonant_response_(q_ * loop.input.Ch1Accel),
        dwell_seconds_(static_cast<float>(60 * settings.resonance_dwell_minutes)) {}

  ResonanceEvent Tick(float seconds) {
    if (state_.ResPeak == 0 && response_ < resonant_response_) {
      state_.ResState = ResonancePhase::kSearching;
    }
    switch (state_.ResState) {
      case ResonancePhase::kSearching: Look(); break;
      case ResonancePhase::kRising: Climb(); break;
      case ResonancePhase::kReturning: return Return();
      case ResonancePhase::kDwelling: return Dwell(seconds);
      case ResonancePhase::kLeaving: Leave(); break;
      case ResonancePhase::kLeft: LookAgain(); break;
    }
    return ResonanceEvent::kNone;
  }

 private:
  void Look() {
    // Until the level has been reached once, or while below the threshold, the peak just follows
    // the response, so an old maximum can't carry over to a new candidate.
    if (!at_level_ || response_ < resonant_response_) return MarkPeak();
    state_.ResState = ResonancePhase::kRising;
    state_.ResSmooth = state_.ResRef = response_;
    if (response_ > state_.ResPeak) MarkPeak();
  }

  void Climb() {
    Smooth(kSweepingShare);
    if (response_ > state_.ResPeak) MarkPeak();
    // Between 0.95 and 1.001 of the best nothing is decided. With best and peak at 10, a drop to
    // 8.6 smooths to 9.54 and waits; a second tick at 8.6 gives 9.23, below 9.5, and ends the
    // climb.
    if (state_.ResSmooth >= kStillRising * state_.ResRef) {
      state_.ResRef = state_.ResSmooth;
    } else if (state_.ResSmooth <= kSmoothedPastPeak * state_.ResRef ||
               response_ < kClearlyPastPeak * state_.ResPeak) {
      state_.ResState = ResonancePhase::kReturning;
      // Against the sweep, since the peak lies behind by now.
      state_.ResDir = !sweep_.SweepUp;
      state_.DwellSecs = dwell_seconds_;
      sweep_.Sweeping = false;
    }
  }

  ResonanceEvent Return() {
    Smooth(kReturningShare);
    if (!BeyondPeak()) {
      Move(kReturnStep);
      return ResonanceEvent::kNone;
    }
    state_.ResState = ResonancePhase::kDwelling;
    state_.ResRef = state_.ResSmooth;
    return ResonanceEvent::kAtPeak;
  }

  /// Creeps to and fro across the peak, and so follows it as the item fatigues.
  ResonanceEvent Dwell(float seconds) {
    state_.DwellSecs -= seconds;
    if (state_.DwellSecs <= 0) {
      state_.DwellSecs = dwell_seconds_;
      state_.ResState = ResonancePhase::kLeaving;
      state_.ResLvlRef = kHalfPower * state_.ResSmooth;
      return ResonanceEvent::kDwellOver;
    }
    Smooth(kDwellingShare);
    if (state_.ResSmooth > state_.ResRef) {
      state_.ResRef = state_.ResSmooth;
      state_.ResPeakFreq = sweep_.Freq;
    } else if (state_.ResSmooth < kOffPeak * state_.ResRef && BeyondPeak()) {
      // The reference comes down with the response, so that after the turn a peak lowered by
      // fatigue can still beat it and renew `ResPeakFreq`.
      state_.ResRef = state_.ResSmooth;
      state_.ResDir = !state_.ResDir;
    }
    Move(kTrackingStep);
    return ResonanceEvent::kNone;
  }

  void Leave() {
    Smooth(kSweepingShare);
    if (state_.ResSmooth >= state_.ResLvlRef) return MarkPeak();
    SetNewResonanceLevel();
    state_.ResState = ResonancePhase::kLeft;
  }

  void LookAgain() {
    if (response_ > resonant_response_ && response_ > state_.ResLvlRef) {
      state_.ResState = ResonancePhase::kRising;
    } else if (response_ < resonant_response_) {
      state_.ResState = ResonancePhase::kSearching;
    } else if (response_ < state_.ResSmooth) {
      // Only a falling response moves the level for a new resonance; if it also followed a rise,
      // it would run ahead of the very peak it has to detect.
      Smooth(kSweepingShare);
      SetNewResonanceLevel();
    }
  }

  void MarkPeak() {
    state_.ResPeak = response_;
    state_.ResPeakFreq = sweep_.Freq;
  }
  void Smooth(float share) { state_.ResSmooth += share * (response_ - state_.ResSmooth); }
  void SetNewResonanceLevel() {
    // With Q 10 and a smoothed 2 g the level is 2 * 11.35 = 22.7 g.
    state_.ResLvlRef = state_.ResSmooth * (1 + kNewResonanceMargin * q_);
  }
  bool BeyondPeak() const {
    return state_.ResDir ? sweep_.Freq > state_.ResPeakFreq : sweep_.Freq < state_.ResPeakFreq;
  }
  // The step scales with frequency: at 100 Hz the return moves 0.01 Hz a tick, the tracking 0.002
  // Hz.
  void Move(float share) { sweep_.Freq *= state_.ResDir ? 1 + share : 1 - share; }

  ResonanceState& state_;
  SweepState& sweep_;
  const bool at_level_;
  const float response_;
  const float q_;
  const float resonant_response_;  ///< What counts as a resonance at the present input.
  const float dwell_seconds_;
};

}  // namespace

// With `ResTrack` off, the phase and the dwell time left stay as they are.
ResonanceEvent SearchResonance(SineLoop& loop, const ProgramSettings& settings, float seconds) {
  return loop.resonance.ResTrack ? Search(loop, settings).Tick(seconds) : ResonanceEvent::kNone;
}

}  // namespace quorvel
