#include "operator/random/servo/equaliser.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "operator/random/servo/drive.h"

namespace quorvel {
namespace {

// A rate is the share of a line's error, in dB, that one pass takes out.
constexpr double kRatePerNeper = 0.1;
constexpr double kLeastRate = 0.002;
constexpr double kMostRate = 0.6;
/// Over the first passes at the full level: a tenth of a line's error at each, on an average of
/// some six measurements, whose scatter the drive then follows by a few tenths of a dB.
constexpr double kLeastSettlingRate = 0.1;

/// What one pass does to one block.
struct Correction {
  double rate = 0;
  double factor = 1;  ///< On the drive.
};

/// How far above its demand a rising line may be expected to come out, as a ratio of power.
const double kMostRiseOverDemand = PowerRatio(0.5);
/// A block that the input shows this far under its demand is brought up to the second in a step,
/// and in the coarser ranges in a pass at the full level as well.
const double kFarBelowDemand = PowerRatio(-6);
const double kFirstRiseToDemand = PowerRatio(-3);

double LimitRate(double rate) { return std::clamp(rate, kLeastRate, kMostRate); }

/// The table that the input heard, or `drive` itself when none is known.
ConstLines HeardOr(const ServoState& servo, ConstLines drive) {
  const ConstLines heard = servo.HandedOver.Heard(servo.HeardDrive);
  return heard.empty() ? drive : heard;
}

/// The response of the shaker around a block, in g²/Hz per squared drive, from the latest
/// measurement of the table heard. A single line of it scatters far too much to judge by, so it is
/// taken over some hertz on either side, where the response changes little, even at a resonance of
/// Q 15: in the fine range that is many lines, or a few that read low by chance would let a step
/// lift the whole block well over its demand.
double ResponseAround(const ServoState& servo, ConstLines heard, const Block& block,
                      const TestPlan& plan) {
  constexpr double kReachHz = 8;
  const int reach = std::max(1, static_cast<int>(std::lround(kReachHz / plan.line_spacing)));
  double sum = 0;
  int lines = 0;
  for (int line = std::max(servo.FirstLine, block.first - reach);
       line <= std::min(kLastLine, block.Last() + reach); ++line) {
    if (servo.CtlRawLine[line] <= 0) continue;
    sum += servo.CtlRawLine[line] / (double{heard[line]} * heard[line]);
    ++lines;
  }
  return lines > 0 ? sum / lines : 0;
}

/// The most that a block's drive may rise to: its control level grows with the square of the drive.
/// The latest measurement is of the table heard; the average may still hold quieter ones. A block
/// under `far_below` times its demand rises only to somewhat under it: in a step up to the full
/// level, or in the passes that the input has not yet answered, one measurement of a block far
/// below the rest scatters by some dB, the rise may be many dB, and the average, which would
/// steady it, is still of far quieter tables. The passes that follow bring it the rest of the way.
double RiseCeiling(const ServoState& servo, ConstLines heard, const Block& block, double demand,
                   const TestPlan& plan, double far_below) {
  const double drive = heard[block.first];
  const double level =
      std::max(drive * drive * ResponseAround(servo, heard, block, plan), block.Mean(servo.CtlPsd));
  const double rise = level < far_below * demand ? kFirstRiseToDemand : kMostRiseOverDemand;
  return drive * std::sqrt(rise * demand / level);
}

/// `magnitude` for a line that is at `now`.
float HeldBack(float magnitude, float now, double ceiling) {
  return magnitude > now && magnitude > ceiling ? LimitDriveLine(std::max<double>(now, ceiling))
                                                : magnitude;
}

/// `error` is the natural log of the demand over the control level.
Correction CorrectionAt(double rate, double error) { return {rate, std::exp(error * rate / 2)}; }

/// A line that moves fast needs a short average, or it would overshoot on stale levels.
float AverageWeight(double rate) { return static_cast<float>(0.998 - 1.6 * rate); }

bool IsOutside(int line, double demand, const ServoState& servo, const TestPlan& plan,
               const Tolerance& tolerance) {
  constexpr int kFirstJudgedLine = 4;
  constexpr double kLeastJudgedLevel = 5e-6;
  const double level = servo.CtlPsd[line];
  return line >= kFirstJudgedLine && level > kLeastJudgedLevel &&
         InBand(plan.reference.lines[line]) &&
         std::max(level / demand, demand / level) > tolerance.ratio;
}

/// Walks the band block by block. `level` scales the reference, as a PSD ratio, and `correct` turns
/// a block's first line and its error into a `Correction`. A block that the input shows under
/// `far_below` times its demand rises only to somewhat under it (see `RiseCeiling`).
void Equalise(ServoState& servo, Lines drive, const TestPlan& plan, double level, auto correct,
              double far_below = 0) {
  const LineSpectrum& reference = plan.reference.lines;
  const Tolerance tolerance = ToleranceOf(plan);
  const ConstLines heard = HeardOr(servo, drive);
  servo.OutTolPct = 0;
  for (int line = servo.FirstLine; line <= kLastLine;) {
    if (!InBand(reference[line])) {
      drive[line++] = kSilentLine;
      continue;
    }
    const Block block = BlockAt(line, plan.Range());
    const double demand = block.Mean(reference) * level;
    const Correction correction = correct(line, std::log(demand / block.Mean(servo.CtlPsd)));
    const float magnitude = HeldBack(LimitDriveLine(drive[line] * correction.factor), drive[line],
                                     RiseCeiling(servo, heard, block, demand, plan, far_below));
    const bool outside = IsOutside(block.Last(), demand, servo, plan, tolerance);
    for (; line <= block.Last(); ++line) {
      drive[line] = InBand(reference[line]) ? magnitude : kSilentLine;
      servo.LineWt[line] = AverageWeight(correction.rate);
      if (outside) servo.OutTolPct += plan.ShareOfBand(line, tolerance.logarithmic);
    }
  }
  servo.OutRms = DriveRms(drive);
}

/// The factor on the drive's power that steers the overall level.
double LevelCorrection(ServoState& servo, double grms, double demand_grms) {
  constexpr double kNewShare = 0.2;
  constexpr double kGain = 0.2;
  constexpr double kMostStep = 0.05;
  servo.RawGrmsAvg = std::lerp(servo.RawGrmsAvg, grms, kNewShare);
  const double shortfall = (demand_grms - servo.RawGrmsAvg) / demand_grms;
  return 1 + std::clamp(kGain * shortfall, -kMostStep, kMostStep);
}

}  // namespace

double FullLevelOf(const ServoState& servo) {
  return servo.ForceLimOn ? servo.ForceLvl : servo.ManLvl;
}

double HoldBackRise(const ServoState& servo, Lines drive, ConstLines before, const TestPlan& plan,
                    double level, bool step) {
  const LineSpectrum& reference = plan.reference.lines;
  const ConstLines heard = HeardOr(servo, before);
  // Far below the rest, that is: a step that lifts every block alike lands each where it lands the
  // whole, as it is sized to.
  const double whole = std::min(std::pow(servo.RawGrms / plan.reference.grms, 2) / level, 1.0);
  const double far_below = !step ? 0 : kFarBelowDemand * whole;
  for (int line = servo.FirstLine; line <= kLastLine;) {
    const Block block = BlockAt(line, plan.Range());
    if (InBand(reference[line])) {
      const double ceiling =
          RiseCeiling(servo, heard, block, block.Mean(reference) * level, plan, far_below);
      for (int j = line; j <= block.Last(); ++j) drive[j] = HeldBack(drive[j], before[j], ceiling);
    }
    line = block.Last() + 1;
  }
  return DriveRms(drive);
}

double PredictedGrms(const ServoState& servo, ConstLines drive, const TestPlan& plan) {
  const ConstLines heard = HeardOr(servo, drive);
  double power = 0;
  for (int line = servo.FirstLine; line <= kLastLine; ++line) {
    const double gain = drive[line] / heard[line];
    power += servo.CtlRawLine[line] * gain * gain;
  }
  return std::sqrt(power * plan.Grid().spacing);
}

double NeededDriveRms(const ServoState& servo, ConstLines drive, const TestPlan& plan) {
  const LineSpectrum& reference = plan.reference.lines;
  const ConstLines heard = HeardOr(servo, drive);
  LineSpectrum needed{};
  for (int line = servo.FirstLine; line <= kLastLine;) {
    const Block block = BlockAt(line, plan.Range());
    const double level = block.Mean(servo.CtlPsd);
    const double gain =
        level > 0 ? std::sqrt(block.Mean(reference) * FullLevelOf(servo) / level) : 1;
    for (; line <= block.Last(); ++line) {
      needed[line] = InBand(reference[line]) ? static_cast<float>(heard[line] * gain) : 0;
    }
  }
  return DriveRms(needed);
}

Tolerance ToleranceOf(const TestPlan& plan) {
  const ProgramSettings& limits = plan.program.settings;
  const auto& channels = plan.program.channels;
  const bool alarm = channels[1].alarm || channels[2].alarm;
  const bool abort = channels[1].abort || channels[2].abort;
  const Tolerance widest;
  if (!plan.alarms_on || !(alarm || abort)) return widest;

  // With no alarm to warn of it, stay within half the way to an abort.
  const double decibels = alarm ? limits.alarm_offset : limits.abort_offset / 2;
  return {.ratio = std::min(PowerRatio(decibels), widest.ratio),
          .percent = std::min(limits.detect_bandwidth, widest.percent),
          .logarithmic = limits.log_bandwidth};
}

void EqualisePretest(ServoState& servo, Lines drive, const TestPlan& plan, double target_grms,
                     double raw_displacement) {
  constexpr double kRateExponent = 0.8;
  constexpr double kGentleBelowHz = 8.5;
  constexpr double kLeastGentleStep = 0.71;
  constexpr double kMostGentleStep = 1.4;
  constexpr double kStrokeBelowHz = 35;
  constexpr double kStrokeMargin = 1.2;

  const bool too_loud = servo.RawGrms > std::numbers::sqrt2 * target_grms;
  const bool too_long =
      raw_displacement > kStrokeMargin * plan.reference.displacement * servo.LevelFactor;
  const LineGrid grid = plan.Grid();
  Equalise(servo, drive, plan, servo.LevelFactor * servo.LevelFactor, [&](int line, double error) {
    const double frequency = grid.Frequency(line);
    auto [rate, factor] =
        CorrectionAt(LimitRate(kRatePerNeper * std::pow(std::abs(error), kRateExponent)), error);
    if (plan.Fine() && frequency < kGentleBelowHz) {
      factor = std::clamp(factor, kLeastGentleStep, kMostGentleStep);
    }
    if (too_loud || (too_long && frequency < kStrokeBelowHz)) factor = std::min(factor, 1.0);
    return Correction{rate, factor};
  });
}

void EqualiseFullLevel(ServoState& servo, Lines drive, const TestPlan& plan) {
  constexpr double kNearRatio = 3;
  constexpr double kMostFineStepNear = 1.2;
  constexpr double kMostFineStepFar = 1.4;
  constexpr double kTooLoudRatio = 2;

  const double level = FullLevelOf(servo);
  const double demand = plan.reference.grms * std::sqrt(level);
  // The correction of the level acts on every pass, so it is judged by the level that the input
  // will show for the present drive, not by the one it shows now. Its average is carried along with
  // what the last pass did to the drive, or it would lag behind the servo's own changes and
  // overshoot.
  const double predicted = PredictedGrms(servo, drive, plan);
  if (const ConstLines last = servo.HandedOver.Back(1); !last.empty()) {
    servo.RawGrmsAvg *= predicted / PredictedGrms(servo, last, plan);
  }
  const double level_factor = std::sqrt(LevelCorrection(servo, predicted, demand));
  const bool near = servo.CtlGrms > demand / kNearRatio && servo.CtlGrms < demand * kNearRatio;
  const double most_fine_step = near ? kMostFineStepNear : kMostFineStepFar;
  const bool too_loud = servo.CtlGrms > kTooLoudRatio * demand;
  // The fine range sees the effect of a pass several cycles late, so it has to go gently.
  const double pace = plan.Fine() ? 0.5 : 1;
  // The law takes a small error out slowly: a line left a dB or two off by the way up would stay so
  // for minutes. Its first passes at the full level take out at least a share of every error.
  const double least_rate = servo.QuickPasses > 0 ? kLeastSettlingRate : kLeastRate;
  if (servo.QuickPasses > 0) --servo.QuickPasses;
  // A pass shows in the input only cycles later, while the response that holds a rise back is one
  // measurement of a few lines, which at the low edge of the band scatters by some dB in the
  // coarser ranges. There the passes lifted a block far under its demand several times over on one
  // such measurement, and a low third octave of three to five lines stood 4 dB over at the arrival.
  // So a block far under its demand comes up somewhat short of it, as in a step, and the passes
  // that have heard it do the rest. The fine range takes the response over some thirty lines.
  Equalise(
      servo, drive, plan, level,
      [&](int, double error) {
        auto [rate, factor] = CorrectionAt(
            pace * std::clamp(kRatePerNeper * std::abs(error), least_rate, kMostRate), error);
        if (plan.Fine()) factor = std::clamp(factor, 1 / most_fine_step, most_fine_step);
        return Correction{rate, too_loud && factor > 1 ? 1 : factor * level_factor};
      },
      plan.Fine() ? 0 : kFarBelowDemand);
}

}  // namespace quorvel
