#include "operator/sine/servo/drive.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "operator/sine/servo/trend.h"

namespace quorvel {
namespace {

constexpr float kLeastDemand = 0.001F;
constexpr float kLeastDrive = 0.1F;
/// A drive of under about a count plays as silence, and at low frequencies the loop would spend the
/// best part of a second climbing to it. So a start begins there.
constexpr float kLeastSoundingDrive = 1;

/// The drive follows a change of the demand at once, by at most this share in a tick.
constexpr double kMostFeedForward = 0.1;

/// A level under this share of the demand is no response.
constexpr float kNoResponse = 1.0F / 20;

// In counts, for an ordinary card.
constexpr float kLeastJudgedDrive = 10;
constexpr float kMostUnansweredDrive = 300;

/// The ticks over which an error is worked off. A measurement spans five periods, so at low
/// frequencies the loop has to be slower.
double TimeConstant(double hz, bool approaching) {
  if (hz < 100) return approaching ? 500 / std::pow(hz, 1.5) + 14 : 300 / std::pow(hz, 1.6) + 15;
  if (!approaching) return 10;
  return hz < 3000 ? 14 : 15;
}

/// The most by which the logarithm of the drive may rise in a tick on the way to the level.
double ApproachLimit(double hz, double speed) {
  return std::min(std::pow(hz / 5000, 0.33) * speed / 2, 0.3);
}

// A new drive reaches the input after the engine's lead and the wait for the next measurement, and
// stands in its middle half a measurement later.
constexpr double kDriveToInputTicks = 7.5;
constexpr double kPeriodsToMiddle = 2.5;

/// The guesses of the structure's ring-up to a new drive, as the Q of a resonance at the drive's
/// frequency: from none, as on a flat shaker, to the sharpest that a test article is taken to
/// have. Each is weighed by how steadily the input follows what it foretells. Until the input has
/// told, the loop takes the ring-up of Q 35: the measurement spreads a new drive over five periods,
/// so a mode of Q 25 shows it later than its own ring-up alone, and a loop that allowed only for
/// that would go over the level by a tenth and more below some 8 Hz.
/// Wherever the frequency moves, what was learnt no longer holds, and the loop allows for Q 25, as
/// it always did there: a structure off its resonance answers sooner than on it.
constexpr std::array<double, kRingUpGuesses> kGuessedQ = {0, 6, 12, 25, 35, 50};
constexpr int kFirstGuess = 4;
constexpr int kMovingGuess = 3;

// A guess takes over from the one in use once it has strayed less by both this share and this
// much, in natural-log units squared: noise and the measurement's own spread then choose nothing.
constexpr double kBetterGuess = 0.8;
constexpr double kLeastMisfitGap = 0.00002;

/// A drive that rose by more than this share on its way to the input was still climbing at pace:
/// while it does, every guess fits alike.
constexpr float kSteadyRise = 1.25F;

/// In natural-log units: how far the share of the drive that the input shows, taking the structure
/// to answer at once, may move over the ticks told in a row before the input is taken to ring.
constexpr double kHeldShare = 0.2;

/// Of the demand. Below it the level is too near the noise to tell one ring-up from another.
constexpr float kLeastTellingLevel = 0.2F;

/// The most by which the drive follows a foretold change of the gain in a tick, in nepers: some
/// three times what a mode of Q 50 swept at four octaves a minute asks at the steepest of its
/// flanks.
constexpr double kMostGainAhead = 0.15;

/// Below this, what a measurement hears of the drives given, from the first of its five periods
/// to a mode of Q 50 ringing up to them, lasts about as long as such a mode takes to be swept
/// through its half-power band at two octaves a minute: the gain learnt would follow the loop's own
/// corrections, and the drive would ring.
constexpr double kLeastForeseenHz = 40;

/// Below this a measurement spans more than three ticks, and a mode of Q 50 takes longer than the
/// drive's way to the input to ring up. There the error is sized on what the input has yet to show
/// of the loop's own corrections as well.
constexpr double kLeastPromptHz = 70;

/// Samples of the gain that a sweep needs before it foretells the gain: a fit over fewer would
/// foresee a trend in the last steps of the drive to its level. Measurements overlap by the ticks
/// that one spans, so at low frequencies more are needed.
int LeastTrendSamples(double hz) {
  constexpr int kLeastTrendSamples = 12;
  constexpr double kMeasuredPeriods = 5;
  return kLeastTrendSamples + static_cast<int>(kMeasuredPeriods * kSineTicksPerSecond / hz);
}

/// Servo ticks from a drive to the measurement that has it in its middle.
int TicksToShow(double hz) {
  const auto ticks = std::lrint(kDriveToInputTicks + kPeriodsToMiddle * kSineTicksPerSecond / hz);
  return std::clamp(static_cast<int>(ticks), 1, kRememberedDrives - 1);
}

double RingUpTicks(int guess, double hz) {
  return kGuessedQ[guess] / (std::numbers::pi * hz) * kSineTicksPerSecond;
}

/// Brings `DriveShown` up to the tick after this one: the drive that reaches the input then, as a
/// resonance follows it, with the time constant of its envelope, under each guess of that.
void FollowDriveShown(SineServo& servo, double hz) {
  const int back = TicksToShow(hz) - 1;
  const float arriving =
      servo.RecentDrives[(servo.NewestDrive + kRememberedDrives - back) % kRememberedDrives];
  RingUp& ring_up = servo.ring_up;
  for (int guess = 0; guess < kRingUpGuesses; ++guess) {
    float& shown = ring_up.shown[guess];
    shown += static_cast<float>((arriving - shown) * -std::expm1(-1 / RingUpTicks(guess, hz)));
  }
  servo.DriveShown = ring_up.shown[ring_up.chosen];
  // What the error alone has made reaches the input in the same way; along a sweep the loop
  // allows for a mode of Q 25 wherever it stands.
  const double corrected_arriving =
      arriving * std::exp(-servo.RecentForeseen[(servo.NewestDrive + kRememberedDrives - back) %
                                                kRememberedDrives]);
  servo.CorrectionShown += static_cast<float>((corrected_arriving - servo.CorrectionShown) *
                                              -std::expm1(-1 / RingUpTicks(kMovingGuess, hz)));
}

/// Weighs each guess of the ring-up by how far the share of what it foretells that the input shows
/// moved this tick. While the drive climbs at a steady pace every guess keeps that share steady;
/// once it has stopped climbing, the level goes on rising as the structure rings up, and only the
/// right guess still foretells it. Off its resonance a structure answers sooner than on it, so
/// what was learnt holds only where the frequency stands, and is forgotten wherever it moves, by a
/// sweep or a step.
void LearnRingUp(SineServo& servo, float level, double hz, bool telling) {
  RingUp& ring_up = servo.ring_up;
  const auto drive_back = [&](int ticks) {
    return servo.RecentDrives[(servo.NewestDrive + kRememberedDrives - ticks) % kRememberedDrives];
  };
  if (!telling) {
    ring_up.misfit = {};
    ring_up.chosen = ring_up.by_misfit = kMovingGuess;
  }
  const bool risen = drive_back(0) > kSteadyRise * drive_back(TicksToShow(hz));
  if (!telling || risen || level < kLeastTellingLevel * servo.RefLvl) {
    ring_up.told_ticks = 0;
    return;
  }
  // Until the last of the climb has reached the input, the measurements still hold some of it.
  const bool weighed = ++ring_up.told_ticks > TicksToShow(hz);
  for (int guess = 0; guess < kRingUpGuesses; ++guess) {
    const double share = std::log(double{level} / std::max(ring_up.shown[guess], kLeastDrive));
    if (weighed) ring_up.misfit[guess] += std::pow(share - ring_up.last[guess], 2);
    ring_up.last[guess] = share;
  }
  // Off a sharp resonance's peak each rise of the drive sets it ringing at its own frequency, and
  // the ring beats against the drive: the input rises past what the drive gives and comes back.
  // Every guess fits that badly, and one that takes the structure to answer at once fits the crest
  // least badly. Taken at once, it counts none of the drive still on its way, and the loop climbs
  // at pace into the ring: an eighth of an octave from a mode of Q 25 at 10 Hz, half as much again
  // over the level. So on the way to the level, where the input has not held its share of the
  // drive as it arrives, the loop comes to a quicker guess one step a tick, and the misfits go on
  // choosing meanwhile. Once the level is reached the drive no longer climbs into a ring, and the
  // loop takes the guess that the misfits alone choose, as the dwell and the sweep from it always
  // have.
  const double first = ring_up.last[0];
  if (ring_up.told_ticks == 1) ring_up.least_share = ring_up.most_share = first;
  ring_up.least_share = std::min(ring_up.least_share, first);
  ring_up.most_share = std::max(ring_up.most_share, first);
  const bool held = ring_up.most_share - ring_up.least_share < kHeldShare;
  const auto choose = [&](int best, bool stepping) {
    for (int guess = 0; guess < kRingUpGuesses; ++guess) {
      const double misfit = ring_up.misfit[guess];
      const bool step = !stepping || guess >= std::min(best - 1, kMovingGuess);
      if (step && misfit < kBetterGuess * ring_up.misfit[best] &&
          misfit < ring_up.misfit[best] - kLeastMisfitGap) {
        best = guess;
      }
    }
    return best;
  };
  ring_up.by_misfit = choose(ring_up.by_misfit, false);
  ring_up.chosen = servo.FullLogged ? ring_up.by_misfit : choose(ring_up.chosen, !held);
  servo.DriveShown = ring_up.shown[ring_up.chosen];
}

void RememberDrive(SineServo& servo, float drive, double hz) {
  servo.NewestDrive = (servo.NewestDrive + 1) % kRememberedDrives;
  servo.RecentDrives[servo.NewestDrive] = drive;
  servo.RecentLogHz[servo.NewestDrive] = std::log(hz);
  servo.RecentLogDrives[servo.NewestDrive] = std::log(std::max(drive, kLeastDrive));
  servo.RecentForeseen[servo.NewestDrive] = servo.Foreseen;
  servo.Lagging.recent_log_hz[servo.NewestDrive] = servo.Lagging.log_hz;
  FollowDriveShown(servo, hz);
}

/// A loop without a past takes its input to show the drive it has, and starts no lower than the
/// card can play.
void RecallDrive(SineServo& servo, float& drive, double hz) {
  if (servo.DriveShown > 0) return;
  drive = std::max(drive, kLeastSoundingDrive);
  servo.DriveShown = drive;
  servo.ring_up = {.chosen = kFirstGuess, .by_misfit = kFirstGuess};
  servo.ring_up.shown.fill(drive);
  servo.RecentDrives.fill(servo.DriveShown);
  servo.RecentLogHz.fill(std::log(hz));
  servo.Lagging = {.log_hz = std::log(hz)};
  servo.Lagging.recent_log_hz.fill(servo.Lagging.log_hz);
  servo.RecentLogDrives.fill(std::log(drive));
  servo.Trend = {};
  servo.Foreseen = 0;
  servo.RecentForeseen.fill(0);
  servo.CorrectionShown = drive;
}

/// Ticks from the newest drive back to the one that the measurement of this tick answers: two ticks
/// short of `TicksToShow` unrounded, which waits for a resonance of Q 25 to ring up as well, where
/// here a structure's own ring-up is learnt as part of its gain. Half a tick either way does no
/// harm; a whole tick either way, and the gain learnt follows the loop's own corrections, and the
/// drive rings.
double TicksToAnswer(double hz) {
  constexpr double kSooner = 2;
  return std::clamp(kDriveToInputTicks + kPeriodsToMiddle * kSineTicksPerSecond / hz - kSooner, 0.0,
                    kRememberedDrives - 2.0);
}

/// A remembered value, `back` ticks before the newest, between the two ticks about it.
double Remembered(const SineServo& servo, const std::array<double, kRememberedDrives>& values,
                  double back) {
  const int whole = static_cast<int>(back);
  const double share = back - whole;
  const auto at = [&](int ticks) {
    return values[(servo.NewestDrive + kRememberedDrives - ticks) % kRememberedDrives];
  };
  return (1 - share) * at(whole) + share * at(whole + 1);
}

/// Seconds by which the envelope of a mode lags a drive at `log_hz`, the natural logarithm of
/// hertz, if the drive stood there.
double GroupDelay(const SweptMode& mode, double log_hz) {
  const double detuning =
      2 * std::numbers::pi * std::exp(mode.log_hz) * mode.ring * std::expm1(log_hz - mode.log_hz);
  return mode.ring / (1 + detuning * detuning);
}

/// The share of the way to a new value that a first-order lag of `ticks` goes in a tick.
double Following(double ticks) { return ticks > 0 ? -std::expm1(-1 / ticks) : 1; }

/// Moves the frequency at which the structure answers a tick on towards `log_hz`, the one played.
void LagStep(LaggingAnswer& lagging, double log_hz) {
  const double lag = GroupDelay(lagging.mode, lagging.log_hz) * kSineTicksPerSecond;
  lagging.log_hz += (log_hz - lagging.log_hz) * Following(lag);
}

/// A mode first shown by the latest measurements has lagged the drives that they answer, and those
/// still on their way, all along; so the gain that they told is moved to where it was answered.
/// `answered` is the ticks from the newest drive back to the one that this tick's measurement
/// answers; one was noted at each tick.
void Relag(SineServo& servo, double answered) {
  LaggingAnswer& lagging = servo.Lagging;
  const auto at = [&](int back) {
    return (servo.NewestDrive + kRememberedDrives - back) % kRememberedDrives;
  };
  lagging.log_hz = servo.RecentLogHz[at(kRememberedDrives - 1)];
  for (int back = kRememberedDrives - 1; back >= 0; --back) {
    LagStep(lagging, servo.RecentLogHz[at(back)]);
    lagging.recent_log_hz[at(back)] = lagging.log_hz;
  }
  GainTrend& trend = servo.Trend;
  const int noted = std::min(trend.count, static_cast<int>(kRememberedDrives - 2 - answered));
  for (int ago = 0; ago < noted; ++ago) {
    trend.log_hz[(trend.newest + kTrendSamples - ago) % kTrendSamples] =
        Remembered(servo, lagging.recent_log_hz, answered + ago);
  }
}

/// Along a sweep, the gain of a sharp resonance changes faster than the loop can follow by its
/// error alone: across the half-power band of a mode of Q 50 swept at two octaves a minute it
/// changes by some 10 dB a second, and the level would run over the demand on the way up the peak
/// and under it on the way down by a third. So the structure's gain is learnt against the frequency
/// from the latest measurements, each taken against the drive that it answers, and the drive
/// follows the change that it foretells from one tick's frequency to the next at once; the error is
/// left to work off only what that did not foresee. A mode swept through its band answers late, as
/// it would standing at a frequency that lags the drive's by its group delay; so once the
/// measurements show a mode's peak, the gain is learnt and foretold at that lagging frequency, and
/// a drive that follows it keeps the mode from ringing on over the demand past its peak. Wherever
/// the frequency stands, or the governing channel changes, the gain and the mode are learnt afresh.
/// Returns the change, in nepers, or none.
std::optional<double> GainAhead(SineLoop& loop, const SinePlan& plan) {
  auto& [sweep, input, servo, resonance] = loop;
  const bool swept = plan.Mode() == SwpMode::kLog || plan.Mode() == SwpMode::kLinear;
  const bool tracking = sweep.Freq >= kLeastForeseenHz && sweep.Sweeping && swept &&
                        servo.FullLogged && !servo.GainHeld &&
                        sweep.DwellState == DwellPhase::kDwelling && !plan.demonstration;
  const double log_hz = std::log(double{sweep.Freq});
  LaggingAnswer& lagging = servo.Lagging;
  if (!tracking || servo.Trend.force != servo.SinForceGov) {
    servo.Trend = {.force = servo.SinForceGov};
    lagging.mode = {};
    lagging.log_hz = log_hz;
    return std::nullopt;
  }
  const double answered = TicksToAnswer(sweep.Freq);
  NoteGain(servo.Trend, Remembered(servo, lagging.recent_log_hz, answered),
           std::log(std::max(input.CtlAccel, kLeastDemand)) -
               Remembered(servo, servo.RecentLogDrives, answered));
  // A mode first shown moves what was learnt before to where it was answered. The drive is not
  // stepped to make up for the steady gain that it followed meanwhile: a step at once goes under
  // the demand, and the error works that off more gently.
  const int least = LeastTrendSamples(sweep.Freq);
  const std::optional<SweptMode> mode = ModeShown(servo.Trend, lagging.log_hz, least);
  if (mode) {
    const bool first = lagging.mode.ring == 0;
    lagging.mode = *mode;
    if (first) Relag(servo, answered);
  }
  const double from = lagging.log_hz;
  LagStep(lagging, log_hz);
  const std::optional<double> ahead = GainChange(servo.Trend, from, lagging.log_hz, least);
  if (!ahead) return std::nullopt;
  return std::clamp(*ahead, -kMostGainAhead, kMostGainAhead);
}

/// Nepers by which the drive stands above what the input shows of it so far, or below it.
double InFlight(const SineServo& servo, float drive) {
  return std::log(double{std::max(drive, kLeastDrive)} / servo.DriveShown);
}

/// Nepers by which the drive stands above what the input shows of it so far.
double RiseInFlight(const SineServo& servo, float drive) {
  return std::max(InFlight(servo, drive), 0.0);
}

/// Nepers by which the drive that the error alone has made stands above what the input shows of it
/// so far, or below it.
double CorrectionInFlight(const SineServo& servo, float drive) {
  return std::log(double{std::max(drive, kLeastDrive)} / servo.CorrectionShown) - servo.Foreseen;
}

constexpr double kSecondsAMinute = 60;

/// Octaves a minute, along a linear sweep at the frequency that it has reached; never under a
/// thousandth, so that a sweep all but stopped is reckoned with as a very slow one.
double OctavesAMinute(const SweepState& sweep, const SinePlan& plan) {
  constexpr double kLeastRate = 0.001;
  double rate = sweep.SweepRate;
  if (plan.Mode() == SwpMode::kLinear) {
    rate = sweep.SweepRate * kSecondsAMinute / (double{sweep.Freq} * std::numbers::ln2);
  }
  return std::max(rate, kLeastRate);
}

/// Along a sweep below `kLeastForeseenHz`, where the loop follows by its error alone.
bool SweptByError(const SweepState& sweep, const SineServo& servo, const SinePlan& plan) {
  const bool swept = plan.Mode() == SwpMode::kLog || plan.Mode() == SwpMode::kLinear;
  return swept && sweep.Sweeping && servo.FullLogged && !servo.GainHeld &&
         sweep.DwellState == DwellPhase::kDwelling && !plan.demonstration &&
         !plan.program.sine_force.on && sweep.Freq < kLeastForeseenHz;
}

/// Along a sweep, a mode of Q changes the logarithm of the gain against that of the frequency by up
/// to Q, on its flanks within a half-power band of its peak; so the steepest slope that the sweep
/// shows is a least Q of the sharpest mode about it. The slope is taken over a measurement at
/// least, and over the time in which the sweep moves by a two-hundredth of an octave: its noise
/// then reads as some Q 1 on a flat shaker, and a mode of Q 10 as Q 13 at the most. What was shown
/// is held for two of its crossings of the half-power band, so that it still holds over the peak,
/// where the slope turns.
void WatchSharpness(SineLoop& loop, const SinePlan& plan) {
  constexpr double kOctavesOfSlope = 1.0 / 200;
  constexpr double kMeasuredPeriods = 5;
  constexpr double kBandCrossingsHeld = 2;
  constexpr int kLeastSlopeTicks = 10;
  constexpr int kQuarters = 4;

  auto& [sweep, input, servo, resonance] = loop;
  const int newest = servo.SharpnessNewest = (servo.SharpnessNewest + 1) % kSharpnessTicks;
  const auto at = [&](int back) {
    return servo.RecentLogGain[(newest + kSharpnessTicks - back) % kSharpnessTicks];
  };
  // Against the drive that the input shows with no ring-up at all: along a steady sweep every
  // guess of that tells the same slope, and this one tells no false slope on a flat shaker.
  servo.RecentLogGain[newest] = std::log(std::max(input.CtlAccel, kLeastDemand)) -
                                std::log(std::max(servo.ring_up.shown[0], kLeastDrive));
  if (!SweptByError(sweep, servo, plan)) {
    servo.SharpnessTicks = 0;
    servo.SweptQ = 0;
    return;
  }
  const double rate = OctavesAMinute(sweep, plan);
  if (servo.SweptQ > 0) {
    const double crossing = kSecondsAMinute / (servo.SweptQ * std::numbers::ln2 * rate);
    servo.SweptQ *= std::exp(-1 / (kBandCrossingsHeld * crossing * kSineTicksPerSecond));
  }
  const double seconds =
      std::max(kMeasuredPeriods / double{sweep.Freq}, kOctavesOfSlope * kSecondsAMinute / rate);
  const int window = std::clamp(static_cast<int>(std::lrint(seconds * kSineTicksPerSecond)),
                                kLeastSlopeTicks, kSharpnessTicks - 1);
  if (++servo.SharpnessTicks <= window) return;
  // The ends are each a quarter of the window, averaged.
  const int quarter = window / kQuarters;
  double early = 0, late = 0;
  for (int back = 0; back < quarter; ++back) {
    late += at(back);
    early += at(window - back);
  }
  const double nepers_a_second =
      std::abs(late - early) / quarter * kSineTicksPerSecond / (window - quarter);
  const double nepers_a_neper = nepers_a_second * kSecondsAMinute / (rate * std::numbers::ln2);
  servo.SweptQ = std::max(servo.SweptQ, nepers_a_neper);
}

/// The ticks of the law along a sweep that the error alone follows. Near a sharp resonance each
/// change of the drive sets the mode ringing at its own frequency, and that ring beats against the
/// drive at their difference. A law quicker than the mode's ring-up chases the beat and feeds it,
/// at whatever distance from the peak, and the table swings from a twentieth of the demand to
/// several times it. So there the law is made nearly as slow as the mode rings up: it holds, though
/// it follows the gain later, by some 20 to 40 % at a mode of Q 50 swept at a quarter of an octave
/// a minute. It takes over from a mode shown sharper than Q 14, and wholly from Q 22, which a mode
/// of Q 10, held well by the plain law, does not reach. It gives way where the sweep crosses a mode
/// of Q 50 in less than its ring-up: there it would lag the gain by more than a hunt has time to
/// grow. Where the sweep takes many ring-ups to cross that band (from 8 Hz up at a tenth of an
/// octave a minute, from 21 Hz up at a quarter), a slower law lags the gain by little, its share of
/// a ring-up over the ring-ups of a crossing, while at 0.8 of the ring-up the beat still grows over
/// so long a crossing: there the law waits for up to 1.4 ring-ups, from 9 ring-ups a crossing and
/// wholly from 14.
double SweptTicks(const SweepState& sweep, const SineServo& servo, const SinePlan& plan,
                  double ticks) {
  constexpr double kLeastSharpQ = 14, kSharpQ = 22;
  constexpr double kMostQ = 100;
  constexpr double kShareOfRingUp = 0.8, kSlowSweepShare = 1.4;
  constexpr double kHuntProneQ = 50;
  constexpr double kQuickestCrossings = 0.6, kSlowCrossings = 1.2;  // ring-ups a band
  constexpr double kLongCrossings = 9, kLongestCrossings = 14;

  const double by_sharpness =
      std::clamp((servo.SweptQ - kLeastSharpQ) / (kSharpQ - kLeastSharpQ), 0.0, 1.0);
  const double rate = OctavesAMinute(sweep, plan);
  const double crossing = kSecondsAMinute / (kHuntProneQ * std::numbers::ln2 * rate);
  const double crossings = crossing / (kHuntProneQ / (std::numbers::pi * sweep.Freq));
  const double by_rate = std::clamp(
      (crossings - kQuickestCrossings) / (kSlowCrossings - kQuickestCrossings), 0.0, 1.0);
  const double by_length =
      std::clamp((crossings - kLongCrossings) / (kLongestCrossings - kLongCrossings), 0.0, 1.0);
  const double share = kShareOfRingUp + by_length * (kSlowSweepShare - kShareOfRingUp);
  const double q = std::min(share * servo.SweptQ, kMostQ);
  const double slow = q / (std::numbers::pi * sweep.Freq) * kSineTicksPerSecond;
  return slow > ticks ? ticks + by_sharpness * by_rate * (slow - ticks) : ticks;
}

/// The change of the drive's logarithm that the error calls for. `foreseen` tells that the drive
/// follows the gain foretold along a sweep.
double ErrorStep(const SineLoop& loop, const SinePlan& plan, float drive, bool foreseen) {
  constexpr float kQuickCutBelowHz = 50;
  constexpr double kQuickCut = 0.7;
  constexpr double kDemonstrationPace = 1.7;
  constexpr double kLeastErrorOnTheWayDown = 1;  // nepers

  const auto& [sweep, input, servo, resonance] = loop;
  const double speed = plan.program.parameters.servo_speed;
  const bool approaching = !servo.FullLogged || sweep.DwellState != DwellPhase::kDwelling;
  // A demonstration's input follows the drive within a few ticks, with no resonance to ring up.
  const bool standing = !sweep.Sweeping && !plan.demonstration;
  const bool settling = standing && servo.FullLogged;
  double ticks = TimeConstant(sweep.Freq, approaching) / std::sqrt(speed);
  if (sweep.Freq < kQuickCutBelowHz && input.CtlAccel > servo.RefLvl) ticks *= kQuickCut;
  if (plan.demonstration) ticks *= kDemonstrationPace;
  double error = std::log(double{std::max(servo.RefLvl, kLeastDemand)} / input.CtlAccel);
  // Sized on a measurement that has not yet seen the last rises, each rise would be too large, and
  // the table would go over the level by what is on its way. So on the way to a level, at a level
  // set by the gain arrows, and wherever the frequency stands, what is on its way counts as
  // arrived. Without that, a resonance below some 40 Hz, whose delay and ring-up outlast the time
  // constant, makes the level hunt for seconds after it has been reached. A shortfall left on the
  // way is no echo of the last steps, and is made up four times as fast; at the level it is not, so
  // that noise cannot lift the level. Once at the level where the frequency stands, a fall on its
  // way counts as well: after the climb the drive comes back below what a resonance is still
  // ringing up to, and the level would sink for seconds before the input told of it. A level that
  // follows the break points through a sweep is left to the law as it is, which follows a changing
  // response more closely.
  if (approaching || servo.GainHeld || standing) {
    constexpr double kShortfallSpeedUp = 4;
    error -= settling ? InFlight(servo, drive) : RiseInFlight(servo, drive);
    if (approaching && error > 0) ticks /= kShortfallSpeedUp;
  }
  // Where the drive follows a foretold gain below some 70 Hz, the error of a measurement that spans
  // several ticks, and of a mode that rings up longer than that, is still the echo of corrections
  // that the input has yet to show: sized on it, each would be too large, and the level would hunt
  // about the demand at each resonance. So the loop counts its own corrections on their way as
  // arrived, the falls as well as the rises; what the foretold gain moved is the gain's own.
  if (foreseen && sweep.Freq < kLeastPromptHz) error -= CorrectionInFlight(servo, drive);
  // Below that, along a sweep, no quicker than a sharp mode shown by the gain rings up.
  if (!foreseen && SweptByError(sweep, servo, plan)) ticks = SweptTicks(sweep, servo, plan, ticks);
  const double step = error / ticks;
  // A lost sensor reads less than a dropped demand, and no check is awake to stop the drive rising.
  if (sweep.DemandDropped()) return std::min(step, -kLeastErrorOnTheWayDown / ticks);
  return approaching ? std::min(step, ApproachLimit(sweep.Freq, speed)) : step;
}

double FeedForward(const SineServo& servo) {
  if (servo.GainHeld) return 1;
  return std::clamp(double{servo.RefLvl} / servo.PrevRef, 1 - kMostFeedForward,
                    1 + kMostFeedForward);
}

/// After a jump of the demand the response lags, and must not be taken for an open loop. A rise
/// that the drive follows at once is no jump: a run of them would keep that check asleep.
void NoteDemandJump(SineServo& servo, float hz) {
  constexpr double kTicksPerNeper = 1.5;
  constexpr double kTicksAtOneHertz = 32;

  const float step = servo.RefLvl - servo.PrevRef;
  if (step > kMostFeedForward * servo.PrevRef && step > 2 * servo.RefStep) {
    const double nepers = std::floor(std::log(double{servo.RefLvl} / servo.PrevRef));
    servo.RefHold = static_cast<int>(std::lrint(nepers * kTicksPerNeper + kTicksAtOneHertz / hz));
  }
  servo.RefStep = step;
}

/// Under force limiting the force would take over from it, and drive the table up to the limit.
bool AccelerometerSilent(const SineInput& input, const SinePlan& plan) {
  return plan.LimitsForce() && input.Ch1Accel < kLeastDemand;
}

/// A reading that has fallen to no response and is not coming back.
bool Unresponsive(const SineInput& input, const SineServo& servo, const SinePlan& plan) {
  constexpr double kExtraSlowBelow = 0.2;
  constexpr float kLeastRecovery = 1.06F;

  const float recovery = plan.program.parameters.servo_speed < kExtraSlowBelow ? 1 : kLeastRecovery;
  return input.CtlAccel < kLeastDemand || (input.CtlAccel < kNoResponse * servo.RefLvl &&
                                           input.CtlAccel <= recovery * servo.PrevCtl);
}

bool LoopOpen(const SineLoop& loop, const SinePlan& plan) {
  const auto& [sweep, input, servo, resonance] = loop;
  if (plan.demonstration || servo.RefHold > 0 || !servo.FullLogged ||
      sweep.DwellState != DwellPhase::kDwelling) {
    return false;
  }
  return AccelerometerSilent(input, plan) || Unresponsive(input, servo, plan);
}

/// A reading over this share of the demand stood near it.
constexpr double kNearDemand = 0.8;
/// Readings under this share of the demand over a measurement and a ring-up fell at once.
constexpr double kFallenAtOnce = 0.4;

/// Running sums over the latest ticks of an `AnswerWatch`, so that each span of them is judged
/// without a pass of its own.
struct AnswerSums {
  static constexpr int kTicks = AnswerWatch::kTicks;
  /// Under this spread of the drive's logarithm it stood still, and a slope would be rounding.
  static constexpr double kStillDrive = 1e-9;
  // Over the latest k ticks, at index k.
  std::array<double, kTicks + 1> read{}, drive{}, drive2{}, both{};
  std::array<int, kTicks + 1> over{};
  std::array<float, kTicks + 1> lowest_hz{}, highest_hz{};
  std::array<float, kTicks> log_drive{};  // the newest first

  /// The slope of the readings' logarithm over the drive's, in a least-squares fit over the ticks
  /// from `newest` ticks back to `oldest` ticks back.
  [[nodiscard]] double Slope(int newest, int oldest) const {
    const int from = newest, to = oldest + 1;
    const double n = to - from;
    const double x = drive[to] - drive[from], y = read[to] - read[from];
    const double spread = drive2[to] - drive2[from] - x * x / n;
    const double together = both[to] - both[from] - x * y / n;
    return spread > kStillDrive ? together / spread : 0;
  }
};

void Sum(const AnswerWatch& watch, int ticks, AnswerSums& sums) {
  sums.lowest_hz[0] = sums.highest_hz[0] = watch.log_hz[watch.newest];
  for (int back = 0; back < ticks; ++back) {
    const int at = (watch.newest + AnswerWatch::kTicks - back) % AnswerWatch::kTicks;
    const double read = watch.log_read[at], drive = watch.log_drive[at];
    sums.log_drive[back] = watch.log_drive[at];
    sums.read[back + 1] = sums.read[back] + read;
    sums.drive[back + 1] = sums.drive[back] + drive;
    sums.drive2[back + 1] = sums.drive2[back] + drive * drive;
    sums.both[back + 1] = sums.both[back] + drive * read;
    sums.over[back + 1] = sums.over[back] + (read >= 0 ? 1 : 0);
    sums.lowest_hz[back + 1] = std::min(sums.lowest_hz[back], watch.log_hz[at]);
    sums.highest_hz[back + 1] = std::max(sums.highest_hz[back], watch.log_hz[at]);
  }
}

/// Whether the readings over the latest `ticks` stayed under the demand and neither rose with the
/// drive nor fell as it rose, over them and over each half of them, while it rose by more than a
/// live input could have gone unheard under them. A gain that falls and is then made up shows
/// readings that fall, and then rise with the drive: only one half of the span is flat. A gain that
/// falls by K leaves a live signal under the noise left in the measurement, which reads r of the
/// demand, until the drive has risen by K r; so a rise of K r is asked for the largest fall of a
/// live structure's gain that is not taken for a cut, and fourfold at the least. Along a sweep,
/// leaving a sharp mode's peak takes the gain that its detuning gives, and so much more.
bool Unanswered(const AnswerSums& sums, int ticks) {
  constexpr double kSharpestQ = 100;
  constexpr double kSteepestFall = 2;  // nepers a neper, a structure's fall off a resonance
  constexpr double kLargestFall = 60;
  constexpr double kLeastRise = 4;
  constexpr double kFollowingShare = 0.25;
  // The noise of a cut input may read over the demand at times; a live one held at the demand
  // reads about it.
  constexpr double kMostOver = 0.25;
  constexpr double kMostRead = 0.8;

  const double read = sums.read[ticks] / ticks;
  if (sums.over[ticks] > kMostOver * ticks || read > std::log(kMostRead)) return false;
  // A sweep that turned back at an end has left a peak as far as the span of frequency covered.
  const double moved = sums.highest_hz[ticks] - sums.lowest_hz[ticks];
  const double detuning = 2 * kSharpestQ * moved;
  const double risen = sums.log_drive[0] - sums.log_drive[ticks - 1];
  const double unheard = std::max(std::log(kLeastRise), std::log(kLargestFall) + read);
  if (risen < unheard + 0.5 * std::log1p(detuning * detuning) + kSteepestFall * moved) return false;
  const int half = ticks / 2;
  for (const auto& [newest, oldest] : {std::pair{0, ticks - 1}, {0, half}, {half, ticks - 1}}) {
    if (std::abs(sums.Slope(newest, oldest)) >= kFollowingShare) return false;
  }
  return true;
}

/// Whether the readings have stopped answering the drive. A live input reads the loop's gain times
/// the drive: once the drive has risen and a ring-up has passed, the readings rise with it, unless
/// the gain fell as fast meanwhile. A cut sensor on a noisy input reads the noise left in the
/// measurement, which below 100 Hz can be a good share of a small demand, whatever the drive: it
/// never reads as no response, and the drive would climb to full output. So the readings are
/// judged against the drive that they answer over a measurement's span and the ring-up of a sharp
/// mode, and over twice and four times that and more, as long as they have been watched.
bool ReadingsIgnoreDrive(SineLoop& loop, const SinePlan& plan) {
  constexpr double kMeasuredPeriods = 5;
  constexpr double kSharpQ = 50;  // whose ring-up the readings are given to follow the drive
  constexpr int kLeastTicks = 20;

  auto& [sweep, input, servo, resonance] = loop;
  AnswerWatch& watch = servo.answers;
  if (plan.demonstration || servo.RefHold > 0 || !servo.FullLogged ||
      sweep.DwellState != DwellPhase::kDwelling || watch.force != servo.SinForceGov) {
    watch = {.force = servo.SinForceGov};
    return false;
  }
  const double log_demand = std::log(double{std::max(servo.RefLvl, kLeastDemand)});
  const double answered = TicksToShow(sweep.Freq);
  watch.newest = (watch.newest + 1) % AnswerWatch::kTicks;
  watch.log_read[watch.newest] =
      static_cast<float>(std::log(double{std::max(input.CtlAccel, kLeastDemand)}) - log_demand);
  watch.log_drive[watch.newest] =
      static_cast<float>(Remembered(servo, servo.RecentLogDrives, answered) - log_demand);
  watch.log_hz[watch.newest] = static_cast<float>(Remembered(servo, servo.RecentLogHz, answered));
  ++watch.count;
  const double span =
      (kMeasuredPeriods + kSharpQ / std::numbers::pi) * kSineTicksPerSecond / sweep.Freq;
  const int watched = std::min(watch.count, AnswerWatch::kTicks);
  const int shortest = std::max(static_cast<int>(span), kLeastTicks);
  if (watched < shortest) return false;
  AnswerSums sums;
  Sum(watch, watched, sums);
  for (int ticks = shortest; ticks <= watched; ticks *= 2) {
    if (Unanswered(sums, ticks)) return true;
  }
  // A lost sensor's readings drop from about the demand to the noise within a measurement, where
  // a gain that falls over seconds is followed with a lag, its readings a half or more of the
  // demand as the drive rises. So the readings since they last stood near the demand are judged on
  // their own once they fell at once under two fifths of it: the sensor lost on any tick is judged
  // from there, on none of the readings from before, and not only over a span that began earlier.
  int since = 0;
  while (since < watched &&
         watch.log_read[(watch.newest + AnswerWatch::kTicks - since) % AnswerWatch::kTicks] <
             std::log(kNearDemand)) {
    ++since;
  }
  if (since < shortest || since == watched) return false;
  const double fallen = (sums.read[since] - sums.read[since - shortest]) / shortest;
  return fallen < std::log(kFallenAtOnce) && Unanswered(sums, since);
}

float CardFactor(const SinePlan& plan) { return plan.hd_audio ? 2 : 1; }

/// On the way to the level the drive is far below the ceiling that a structure which has yet to
/// answer is allowed, and near a sharp mode the table may go many times over the demand before the
/// drive gets there. So once the input has answered the drive, a fall to no response is the same
/// open loop as at the level. An answer has to hold for a few ticks, and a fall for two, so that
/// the noise of a quiet input tells neither; a start from silence is judged only at the ceiling.
/// A sensor that fades slowly is never seen to fall that far: the start climbs as fast as the
/// readings fade, they stay over a twentieth of the demand, and the drive goes on to full output.
/// So a fall of the readings' share of the drive that reaches them, tenfold under the most they
/// have shown of it, is a loss as well: a structure yet to ring up only holds that share back by
/// what its ring-up spans, and the loop climbs no faster than a few times over that.
bool LostOnTheWayUp(SineLoop& loop, const SinePlan& plan, float drive) {
  constexpr float kAnswered = 0.15F;
  constexpr int kAnsweredTicks = 8;
  constexpr int kFallenTicks = 2;
  const double kFadedShare = std::log(10.0);

  auto& [sweep, input, servo, resonance] = loop;
  if (servo.FullLogged || plan.demonstration || sweep.DwellState != DwellPhase::kDwelling) {
    return false;
  }
  servo.AnswerTicks = input.CtlAccel >= kAnswered * servo.RefLvl ? servo.AnswerTicks + 1 : 0;
  if (servo.AnswerTicks >= kAnsweredTicks) servo.Answered = true;
  // A drive of a few counts is too coarse to hold a level by: a start that overshot onto a sharp
  // mode comes down that far, and the mode rings down under a twentieth before it comes back.
  if (!servo.Answered || servo.RefHold > 0 || drive < kLeastJudgedDrive * CardFactor(plan)) {
    servo.UnansweredTicks = 0;
    return false;
  }
  if (AccelerometerSilent(input, plan)) return true;
  const double share = std::log(double{std::max(input.CtlAccel, kLeastDemand)} /
                                std::max(servo.ring_up.shown[0], kLeastDrive));
  // A sweep started by hand before the level leaves a mode, and the share falls with the mode's
  // response: that share is learnt afresh for as long as a sweep moves the frequency.
  servo.MostShare = sweep.Sweeping ? share : std::max(servo.MostShare, share);
  // Under force limiting the reading changes scale when force takes over, and is judged as before.
  const bool faded =
      !plan.LimitsForce() && share < servo.MostShare - kFadedShare && input.CtlAccel < servo.RefLvl;
  servo.UnansweredTicks = Unresponsive(input, servo, plan) || faded ? servo.UnansweredTicks + 1 : 0;
  return servo.UnansweredTicks >= kFallenTicks;
}

/// Judged only in a loop that has already been slow to respond.
bool LoopErratic(const SineLoop& loop, const SinePlan& plan, float drive) {
  constexpr int kHeldTicksForgiven = 3;

  const auto& [sweep, input, servo, resonance] = loop;
  const bool driven =
      sweep.DwellState == DwellPhase::kDwelling || sweep.DwellState == DwellPhase::kRampingUp;
  if (servo.SettleTicks <= kHeldTicksForgiven || !driven) return false;
  const double deviation = std::abs(std::log(double{drive} / servo.PrevDrive) -
                                    std::log(double{input.CtlAccel} / servo.PrevCtl));
  const RunParameters& parameters = plan.program.parameters;
  return deviation > 2 * (parameters.trip_sensitivity + parameters.servo_speed) &&
         drive > kLeastJudgedDrive * CardFactor(plan);
}

bool AwaitingResponse(const SineLoop& loop, const SinePlan& plan) {
  const auto& [sweep, input, servo, resonance] = loop;
  return (!servo.FullLogged || sweep.DwellState == DwellPhase::kRampingUp) &&
         (input.CtlAccel < kNoResponse * servo.RefLvl || AccelerometerSilent(input, plan));
}

/// In ticks.
float Patience(float hz) { return 12 / hz + 5; }

}  // namespace

std::optional<LoopFault> CorrectDrive(SineLoop& loop, const SinePlan& plan, float& drive) {
  auto& [sweep, input, servo, resonance] = loop;
  RecallDrive(servo, drive, sweep.Freq);
  servo.PrevRef = std::max(servo.PrevRef, kLeastDemand);
  LearnRingUp(servo, input.CtlAccel, sweep.Freq,
              !sweep.Sweeping && !plan.demonstration && sweep.DwellState == DwellPhase::kDwelling);
  WatchSharpness(loop, plan);
  const std::optional<double> foreseen = GainAhead(loop, plan);
  const double ahead = foreseen.value_or(0);
  const double corrected = FeedForward(servo) * std::max(drive, kLeastDrive) *
                           std::exp(ErrorStep(loop, plan, drive, foreseen.has_value()) - ahead);
  servo.Foreseen -= ahead;
  auto next = static_cast<float>(std::min(corrected, double{kFullSineDrive}));
  servo.RefLvl = std::max(servo.RefLvl, kLeastDemand);

  NoteDemandJump(servo, sweep.Freq);
  const bool unanswered = ReadingsIgnoreDrive(loop, plan);
  if (LoopOpen(loop, plan) || unanswered) return LoopFault::kOpen;
  if (LostOnTheWayUp(loop, plan, drive)) return LoopFault::kOpen;
  if (LoopErratic(loop, plan, next)) return LoopFault::kErratic;
  const auto ceiling = static_cast<float>(plan.program.parameters.trip_sensitivity *
                                          kMostUnansweredDrive * CardFactor(plan));
  if (next > ceiling && AwaitingResponse(loop, plan)) {
    if (static_cast<float>(servo.SettleTicks) > Patience(sweep.Freq)) return LoopFault::kLowGain;
    ++servo.SettleTicks;
    next = ceiling;
  }

  servo.PrevCtl = input.CtlAccel;
  servo.PrevDrive = drive = next;
  RememberDrive(servo, next, sweep.Freq);
  return std::nullopt;
}

void RememberDemand(SineServo& servo) {
  servo.PrevRef = servo.RefLvl;
  if (servo.RefHold > 0) --servo.RefHold;
}

}  // namespace quorvel
