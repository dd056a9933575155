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
  /// The least rate that the block's average of the control level is kept short for.
  double stale = 0;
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
/// a block's first line and its error into a `Correction`; the error is judged on `judged`, in
/// g²/Hz. A block that the input shows under `far_below` times its demand rises only to somewhat
/// under it (see `RiseCeiling`).
void Equalise(ServoState& servo, Lines drive, const TestPlan& plan, double level, auto correct,
              double far_below, ConstLines judged) {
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
    const Correction correction = correct(line, std::log(demand / block.Mean(judged)));
    const float magnitude = HeldBack(LimitDriveLine(drive[line] * correction.factor), drive[line],
                                     RiseCeiling(servo, heard, block, demand, plan, far_below));
    const bool outside = IsOutside(block.Last(), demand, servo, plan, tolerance);
    for (; line <= block.Last(); ++line) {
      drive[line] = InBand(reference[line]) ? magnitude : kSilentLine;
      servo.LineWt[line] = AverageWeight(std::max(correction.rate, correction.stale));
      if (outside) servo.OutTolPct += plan.ShareOfBand(line, tolerance.logarithmic);
    }
  }
  servo.OutRms = DriveRms(drive);
}

/// The share of the latest measurement in a block's `Response`, once the average has that many.
double LeastResponseShare(const Block& block) {
  constexpr double kLeastShareOfALine = 0.05;
  return kLeastShareOfALine * std::sqrt(block.width);
}

/// The standard deviation, in nepers, of a block's mean `Response` over the truth: one measurement
/// of a line has two degrees of freedom, so a block of n lines over k measurements scatters by
/// 1 / sqrt(nk). An average that keeps a share s of each new one holds (2 - s) / s of them.
double ResponseScatter(const ServoState& servo, const Block& block) {
  const double share = LeastResponseShare(block);
  const double measurements =
      std::clamp<double>(servo.ResponseBlockCnt[block.first], 1, (2 - share) / share);
  return 1 / std::sqrt(measurements * block.width);
}

/// Where one measurement of `lines` lines, as a ratio to their mean, stands `sigmas` standard
/// deviations from it: the mean of n lines of two degrees of freedom each, by Wilson and
/// Hilferty's cube root of chi-square, which a single line's skew leaves close enough.
double MeasurementQuantile(int lines, double sigmas) {
  const double ninth = 1 / (9.0 * lines);
  return std::pow(std::max(1 - ninth + sigmas * std::sqrt(ninth), 0.0), 3);
}

/// +1 or −1 where a measured response of `lines` lines, `ratio` times its average, stands over or
/// under where a measurement stands `sigmas` standard deviations out, the average's own `scatter`
/// allowed for; else 0.
int StandsOff(double ratio, int lines, double scatter, double sigmas) {
  const double widening = std::exp(sigmas * scatter);
  if (ratio > MeasurementQuantile(lines, sigmas) * widening) return 1;
  if (ratio < MeasurementQuantile(lines, -sigmas) / widening) return -1;
  return 0;
}

/// The quarters of the band's lines, by count, each judged apart from the others below.
constexpr int kBandParts = 4;

/// A shaker whose gain changes, as when its amplifier is turned or its field warms, changes every
/// line of its response alike, and a long average would follow that over some forty measurements
/// while the table stood over or under its level. The whole band heard in one measurement is a
/// sum over hundreds of lines, which scatters far less than any block: where every quarter of the
/// band departs from what the average says by more than that sum's scatter, and all by as much,
/// that is a change of the shaker, and the whole average takes it at once. A change in part of the
/// band, as a resonance that moves, a mode of the fixture, or a sensor come loose onto a spring
/// that reads many dB over at its resonance and under above it, is no change of gain: scaling all
/// to it would have cut the drive where the table was right and hidden the part that went wrong.
/// Each block follows that on its own (`TakeIntoResponse`).
///
/// Only a rise is taken at once, as it cuts the drive. A reading that falls alike in every quarter
/// is just as well a connector that drops out for a moment as an amplifier turned down: taken at
/// once, every block read the fall as its own shortfall and the drive climbed through the dropout,
/// and the table stood up to 8 dB over when the reading came back. A fall is left to the passes,
/// which follow it at the pace of any other shortfall.
void FollowAChangeOfGain(ServoState& servo, ConstLines heard, const TestPlan& plan) {
  constexpr double kDepartureSigmas = 4;
  struct Sum {
    double measured = 0, expected = 0, squares = 0;
    double Departure() const { return std::log(measured / expected); }
    // One measurement of a line scatters by its own level, so a sum by the root of their squares.
    double Scatter() const { return std::sqrt(squares) / expected; }
  };
  const LineSpectrum& reference = plan.reference.lines;
  int used = 0;
  for (int line = servo.FirstLine; line <= kLastLine; ++line) {
    if (InBand(reference[line]) && heard[line] > 0 && servo.Response[line] > 0) ++used;
  }
  if (used < kBandParts) return;
  std::array<Sum, kBandParts> parts{};
  Sum whole;
  for (int line = servo.FirstLine, counted = 0; line <= kLastLine; ++line) {
    const double magnitude = heard[line];
    if (!InBand(reference[line]) || magnitude <= 0 || servo.Response[line] <= 0) continue;
    const double level = servo.Response[line] * magnitude * magnitude;
    for (Sum* sum : {&parts[counted++ * kBandParts / used], &whole}) {
      sum->measured += servo.CtlRawLine[line];
      sum->expected += level;
      sum->squares += level * level;
    }
  }
  if (whole.measured <= 0 || whole.expected <= 0) return;
  const double departure = whole.Departure();
  if (std::abs(departure) <= kDepartureSigmas * whole.Scatter()) return;
  for (const Sum& part : parts) {
    if (part.measured <= 0 || part.expected <= 0) return;
    const double scatter = part.Scatter();
    const bool departs = std::abs(part.Departure()) > kDepartureSigmas * scatter;
    const bool alike = std::abs(part.Departure() - departure) <= kDepartureSigmas * scatter;
    if (!departs || !alike) return;
  }
  const auto factor = static_cast<float>(whole.measured / whole.expected);
  if (factor < 1) return;
  for (float& response : Used(servo.Response)) response *= factor;
  for (float& response : Used(servo.RecentResponse)) response *= factor;
  servo.StandOffCnt.fill(0);
  servo.FarStandOffCnt.fill(0);
}

/// The response heard in the latest measurement, and its average, summed over the lines around a
/// block, as `ResponseAround` takes it: a change in part of the band, as a mode that appears,
/// moves the lines of its flanks by a few dB alike, which one block of a line or three cannot tell
/// from its scatter in as few measurements.
struct Around {
  double measured = 0;
  double averaged = 0;
  double recent = 0;
  int lines = 0;
};

/// Takes the latest measurement into one block's `Response`. Where the lines around it stand off
/// their average to the same side on several measurements in a row, more than the scatter of both
/// explains, the block's response has changed, as under a mode of the fixture that appears or a
/// sensor that comes loose: the block's average begins afresh from those measurements, or it would
/// follow over some forty of them while the table stood many dB off its demand there.
void TakeIntoResponse(ServoState& servo, ConstLines heard, const Block& block,
                      const Around& around) {
  // Three in a row beyond where one measurement in forty stands to that side, or six beyond one in
  // six: lines of unchanged response stand off so once in some sixty thousand measurements, and
  // lines whose response has changed by 3 dB within a few.
  constexpr double kFarSigmas = 1.96, kNearSigmas = 1;
  constexpr int kFarInARow = 3, kNearInARow = 6;
  // Until then a block that began afresh is judged by its control level, as before the response
  // was averaged. Under a sensor come loose onto a spring the lines above its resonance are heard
  // through the leakage of those many dB over them, and a response averaged over drives that have
  // moved far since left the drive to creep towards what the test needs for half a minute, where
  // the control level brings it there in seconds, and the amplifier that cannot give it is named.
  constexpr int kSettledMeasurements = 40;
  // A resonance that moves slowly, some 60 Hz in a minute, never stands off a few measurements in
  // a row, and the long average lagged it so that its flank stood 4 dB over for half a minute: a
  // short average of the last measurements that stands off the long one by more than four times
  // its own scatter is as much a change. That short average, of some six measurements, is also
  // what the passes go by where it stands over the long one (`EqualiseFullLevel`).
  constexpr double kRecentShare = 0.3, kRecentSigmas = 3;
  const double measured = around.measured, averaged = around.averaged;
  const int lines = around.lines;
  if (lines == 0) return;
  int& count = servo.ResponseBlockCnt[block.first];
  int& near = servo.StandOffCnt[block.first];
  int& far = servo.FarStandOffCnt[block.first];
  const bool judged = count > 0 && averaged > 0;
  const double scatter = ResponseScatter(servo, block);
  const auto extend = [&](int& run, double sigmas) {
    const int side = judged ? StandsOff(measured / averaged, lines, scatter, sigmas) : 0;
    if (side == 0 || (run > 0) != (side > 0)) run = 0;
    run += side;
  };
  extend(near, kNearSigmas);
  extend(far, kFarSigmas);
  const double recent_measurements = std::min<double>(count, (2 - kRecentShare) / kRecentShare);
  const bool drifted = judged && around.recent > 0 &&
                       std::abs(std::log(around.recent / averaged)) >
                           kRecentSigmas / std::sqrt(recent_measurements * lines) + scatter;
  // A far stand-off is a near one to the same side, so the near run holds the far one.
  const int in_run = std::abs(near);
  const bool afresh = in_run >= kNearInARow || std::abs(far) >= kFarInARow;
  const bool restarted = afresh || drifted;
  count = afresh ? in_run : drifted ? static_cast<int>(recent_measurements) : count + 1;
  if (restarted) near = far = 0;
  bool& changed = servo.ResponseChanged[block.first];
  changed = restarted || (changed && count < kSettledMeasurements);
  const double share = std::max(1.0 / count, LeastResponseShare(block));
  const double recent_share = std::max(1.0 / count, kRecentShare);
  for (int line = block.first; line <= block.Last(); ++line) {
    const double magnitude = heard[line];
    if (magnitude <= 0) continue;
    const double response = servo.CtlRawLine[line] / (magnitude * magnitude);
    float& sum = servo.StandOffSum[line];
    float& recent = servo.RecentResponse[line];
    sum = static_cast<float>(in_run == 0 ? 0 : in_run == 1 ? response : sum + response);
    if (afresh) {
      servo.Response[line] = recent = sum / static_cast<float>(in_run);
      sum = 0;
    } else if (drifted) {
      servo.Response[line] = recent;
    } else {
      servo.Response[line] = static_cast<float>(std::lerp(servo.Response[line], response, share));
      recent = static_cast<float>(std::lerp(recent, response, recent_share));
    }
  }
}

/// Each line's control level, in g²/Hz, that `drive` will give by `Response`.
LineSpectrum PredictedLevels(const ServoState& servo, ConstLines drive) {
  constexpr double kLeastLevel = 1e-8;
  LineSpectrum levels{};
  for (int line = servo.FirstLine; line <= kLastLine; ++line) {
    const double magnitude = drive[line];
    levels[line] =
        static_cast<float>(std::max(servo.Response[line] * magnitude * magnitude, kLeastLevel));
  }
  return levels;
}

/// The passes that judge a block by its averaged response no longer keep its average of the control
/// level short while the drive moves, and that average, which the tolerance, the needed drive and
/// the graphs read, would hold a level long left behind: after a resume that comes back under the
/// level, lines it still read 6 dB low kept the full test from being claimed. Where it stands from
/// what the present drive gives by more than the response's scatter, it is kept as short as a pass
/// on that error would keep it.
double StaleRate(const ServoState& servo, ConstLines predicted, int line, const TestPlan& plan) {
  const Block block = BlockAt(line, plan.Range());
  const double averaged = block.Mean(servo.CtlPsd);
  if (averaged <= 0) return 0;
  const double beyond =
      std::abs(std::log(block.Mean(predicted) / averaged)) - ResponseScatter(servo, block);
  return beyond > 0 ? LimitRate(kRatePerNeper * beyond) : 0;
}

/// The natural log of the band's demand over what `levels` give, in power.
double WholeError(const ServoState& servo, ConstLines levels, const TestPlan& plan, double level) {
  const LineSpectrum& reference = plan.reference.lines;
  double demand = 0, given = 0;
  for (int line = servo.FirstLine; line <= kLastLine; ++line) {
    if (!InBand(reference[line])) continue;
    demand += reference[line] * level;
    given += levels[line];
  }
  return demand > 0 && given > 0 ? std::log(demand / given) : 0;
}

/// The factor on the drive's power that steers the overall level, taking `gain` of its shortfall.
double LevelCorrection(ServoState& servo, double grms, double demand_grms, double gain) {
  constexpr double kNewShare = 0.2;
  constexpr double kMostStep = 0.05;
  servo.RawGrmsAvg = std::lerp(servo.RawGrmsAvg, grms, kNewShare);
  const double shortfall = (demand_grms - servo.RawGrmsAvg) / demand_grms;
  return 1 + std::clamp(gain * shortfall, -kMostStep, kMostStep);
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

NeededDrive NeededDriveOf(const ServoState& servo, ConstLines drive, const TestPlan& plan) {
  const LineSpectrum& reference = plan.reference.lines;
  // In the coarser ranges by what the present drive will give, once the response is averaged: the
  // passes that judge by it leave the control level's average to go stale.
  const bool by_response = !plan.Fine() && servo.ResponseCnt > 0;
  const LineSpectrum predicted = by_response ? PredictedLevels(servo, drive) : LineSpectrum{};
  const ConstLines levels = by_response ? ConstLines(predicted) : ConstLines(servo.CtlPsd);
  const ConstLines from = by_response ? drive : HeardOr(servo, drive);
  LineSpectrum needed{};
  double variance = 0;
  for (int line = servo.FirstLine; line <= kLastLine;) {
    const Block block = BlockAt(line, plan.Range());
    const double level = block.Mean(levels);
    // The power that a block needs goes as one over its predicted level, which by its scatter
    // reads high more than low: a shaker that needed 96 % of the drive read as needing all of it.
    const double scatter = by_response ? ResponseScatter(servo, block) : 0;
    const double power =
        level > 0 ? block.Mean(reference) * FullLevelOf(servo) / level / (1 + scatter * scatter)
                  : 1;
    const double gain = std::sqrt(power);
    double block_power = 0;
    for (; line <= block.Last(); ++line) {
      needed[line] = InBand(reference[line]) ? static_cast<float>(from[line] * gain) : 0;
      block_power += double{needed[line]} * needed[line];
    }
    variance += std::pow(block_power * scatter, 2);
  }
  const double rms = DriveRms(needed);
  double power = 0;
  for (const float magnitude : needed) power += double{magnitude} * magnitude;
  // The rms goes as the root of the power, so it scatters by half as much.
  return {rms, power > 0 ? std::sqrt(variance) / power / 2 : 0};
}

double NeededDriveRms(const ServoState& servo, ConstLines drive, const TestPlan& plan) {
  return NeededDriveOf(servo, drive, plan).rms;
}

void AverageResponse(ServoState& servo, ConstLines drive, const TestPlan& plan, bool pretest) {
  constexpr double kReachHz = 8;
  const double kMostChangeHeard = PowerRatio(1);
  const ConstLines heard = HeardOr(servo, drive);
  const ConstLines after = pretest ? servo.HandedOver.After(servo.HeardDrive) : ConstLines();
  // While the drive follows a step of the operator's level, by a dB or more a pass, a measurement
  // is of tables that the input heard in part only, and reads the response some dB off, to every
  // side alike: taken for a change of the shaker's gain, it held a table set up 6 dB another dB
  // short 4 s after.
  if (servo.ResponseCnt > 0 && (servo.UnheardLevelStep > 0 || servo.RisingToLevel)) {
    if (servo.UnheardLevelStep > 0) --servo.UnheardLevelStep;
    return;
  }
  if (servo.ResponseCnt == 0) {
    servo.ResponseBlockCnt.fill(0);
    servo.StandOffCnt.fill(0);
    servo.FarStandOffCnt.fill(0);
    servo.ResponseChanged.fill(false);
  } else {
    FollowAChangeOfGain(servo, heard, plan);
  }
  ++servo.ResponseCnt;
  // Running sums, `upto[line + 1]` of the lines before and at `line`, so that the lines around
  // each block are a difference.
  std::array<Around, kLastLine + 3> upto{};
  for (int line = servo.FirstLine; line <= kLastLine; ++line) {
    Around sum = upto[line];
    if (const double magnitude = heard[line]; magnitude > 0) {
      sum.measured += servo.CtlRawLine[line] / (magnitude * magnitude);
      sum.averaged += servo.Response[line];
      sum.recent += servo.RecentResponse[line];
      ++sum.lines;
    }
    upto[line + 1] = sum;
  }
  const int reach = std::max(1, static_cast<int>(std::lround(kReachHz / plan.line_spacing)));
  for (int line = servo.FirstLine; line <= kLastLine;) {
    const Block block = BlockAt(line, plan.Range());
    const Around& last = upto[std::min(kLastLine, block.Last() + reach) + 1];
    const Around& before = upto[std::max(servo.FirstLine, block.first - reach)];
    line = block.Last() + 1;
    // A block with no measurement yet takes even one that may have heard a louder table in part:
    // the next measurements share its average equally.
    if (!after.empty() && servo.ResponseBlockCnt[block.first] > 0) {
      double heard_power = 0, after_power = 0;
      for (int j = block.first; j <= block.Last(); ++j) {
        heard_power += double{heard[j]} * heard[j];
        after_power += double{after[j]} * after[j];
      }
      if (heard_power > 0 &&
          std::max(after_power / heard_power, heard_power / after_power) > kMostChangeHeard) {
        continue;
      }
    }
    TakeIntoResponse(servo, heard, block,
                     {last.measured - before.measured, last.averaged - before.averaged,
                      last.recent - before.recent, last.lines - before.lines});
  }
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
  const auto correct = [&](int line, double error) {
    const double frequency = grid.Frequency(line);
    auto [rate, factor, stale] =
        CorrectionAt(LimitRate(kRatePerNeper * std::pow(std::abs(error), kRateExponent)), error);
    if (plan.Fine() && frequency < kGentleBelowHz) {
      factor = std::clamp(factor, kLeastGentleStep, kMostGentleStep);
    }
    if (too_loud || (too_long && frequency < kStrokeBelowHz)) factor = std::min(factor, 1.0);
    return Correction{rate, factor};
  };
  Equalise(servo, drive, plan, servo.LevelFactor * servo.LevelFactor, correct, 0, servo.CtlPsd);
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
  // In the coarser ranges the passes judge each block by what the present drive will give, and no
  // longer lift the whole on stale measurements as well after the step that arrives, which lands
  // short: over the first passes the level takes up more of that shortfall itself, or the table
  // would climb its last dB for some ten seconds. Later the force limit moves the demand, and a
  // quicker level would follow its swings.
  constexpr double kLevelGain = 0.2;
  constexpr double kArrivingLevelGain = 0.5;
  const double level_gain = !plan.Fine() && servo.QuickPasses > 0 ? kArrivingLevelGain : kLevelGain;
  const double level_factor = std::sqrt(LevelCorrection(servo, predicted, demand, level_gain));
  const bool near = servo.CtlGrms > demand / kNearRatio && servo.CtlGrms < demand * kNearRatio;
  const double most_fine_step = near ? kMostFineStepNear : kMostFineStepFar;
  const bool too_loud = servo.CtlGrms > kTooLoudRatio * demand;
  // The fine range sees the effect of a pass several cycles late, so it has to go gently.
  const double pace = plan.Fine() ? 0.5 : 1;
  // The law takes a small error out slowly: a line left a dB or two off by the way up would stay so
  // for minutes. Its first passes at the full level take out at least a share of every error.
  const double least_rate = servo.QuickPasses > 0 ? kLeastSettlingRate : kLeastRate;
  if (servo.QuickPasses > 0) --servo.QuickPasses;
  // In the coarser ranges a block is judged by what the present drive will give, by the long
  // average of its response (`AverageResponse`). Judged on the short average of the control level,
  // a block of a few lines followed its scatter: seconds in which it read 2 or 3 dB low lifted its
  // drive 3 or 4 dB, the passes that the input had not yet answered added to it, and a low third
  // octave stood 3 dB over its profile. Judged by the prediction, a pass need not wait for the
  // input to answer the last.
  // A pass shows in the input only cycles later, while the response that holds a rise back is one
  // measurement of a few lines, which at the low edge of the band scatters by some dB in the
  // coarser ranges. So there a block far under its demand comes up somewhat short of it, as in a
  // step, and the passes that have heard it do the rest. The fine range takes the response over
  // some thirty lines, and its passes go by the control level's average as they did.
  // What a block's error owes to the scatter of its average is no error of the drive: a pass acts
  // only on the part beyond that, as a Kalman filter's gain falls with its measurement's variance.
  // Blocks over and under their demand move at the same rate: were those over to come down faster,
  // the blocks that read over by scatter alone would outpace those that read under, and hold the
  // table some tenths of a dB under its level, as after a resume that comes back under it.
  // What the whole band is short of or over its demand is no scatter, though: judged over hundreds
  // of lines, it is known far better than any block, and each block takes it whole. Else a table
  // that arrives short would climb its last dB on the level alone, and claim its full test still
  // on the way up.
  // A resume comes back at the level it left, often under the full level, with the response to
  // gather afresh: until the full test is claimed again its passes go by the control level.
  // So do the passes under the force limit, which moves the demand every other pass: judged by the
  // response, each block took the whole band's shortfall after the limit had cut the drive, the
  // table came back faster than the limit took it down, and a force that grew in part of the band
  // stood 0.3 to 0.4 dB longer over its limit.
  const bool judged_by_response =
      !plan.Fine() && servo.ResponseCnt > 0 && !servo.ResumedAtLevel && !servo.ForceLimOn;
  const LineSpectrum predicted_levels =
      judged_by_response ? PredictedLevels(servo, drive) : LineSpectrum{};
  const double whole_error =
      judged_by_response ? WholeError(servo, predicted_levels, plan, level) : 0;
  // A table over its demand as a whole is the harm itself, and the prediction, which does not lag
  // as the measurements do, takes that excess out at once, as when the operator sets the level
  // back 6 dB: at the pace that it takes a shortfall, judged on the control level's average whose
  // lag keeps the error large for some passes, the table came down a dB a second where it had come
  // down two. A table under its demand comes up at the pace of the rest, and so does one a little
  // over: the whole band's error swings about nought as the level and the force limit move the
  // demand, and taking its side over faster than its side under held the table 0.2 dB low.
  constexpr double kOverRate = 0.3;
  // A table that the operator has set up, as by 6 dB, is far under its demand as a whole, and the
  // prediction, which does not lag, knows by how much: until the input shows it within a quarter of
  // a dB of its level, each block takes half of that shortfall at each pass. At the pace of a small
  // error, which the measurements' lag no longer kept large, it stood 2.4 dB short 4 s after, where
  // it had stood 1 dB short.
  constexpr double kRisingRate = 0.5;
  const double kNearLevel = AmplitudeRatio(-0.25);
  constexpr int kUnheardMeasurements = 3;
  if (servo.LastManLvl > 0 && servo.ManLvl != servo.LastManLvl) {
    servo.UnheardLevelStep = kUnheardMeasurements;
    if (servo.ManLvl > servo.LastManLvl) servo.RisingToLevel = true;
  }
  servo.LastManLvl = servo.ManLvl;
  if (!judged_by_response || servo.CtlGrms >= demand * kNearLevel) servo.RisingToLevel = false;
  const double kFarOver = -std::log(PowerRatio(0.3));
  const auto correct = [&](int line, double error) {
    double whole_rate = 0;
    if (judged_by_response && !servo.ResponseChanged[line]) {
      const double scatter = ResponseScatter(servo, BlockAt(line, plan.Range()));
      const double own = error - whole_error;
      error = whole_error + std::copysign(std::max(std::abs(own) - scatter, 0.0), own);
      if (whole_error < kFarOver) whole_rate = kOverRate;
      if (servo.RisingToLevel && whole_error > 0) whole_rate = kRisingRate;
    }
    auto [rate, factor, stale] = CorrectionAt(
        pace * std::clamp(kRatePerNeper * std::abs(error), least_rate, kMostRate), error);
    if (whole_rate > rate) {
      factor = std::exp(((error - whole_error) * rate + whole_error * whole_rate) / 2);
      rate = whole_rate;
    }
    if (plan.Fine()) factor = std::clamp(factor, 1 / most_fine_step, most_fine_step);
    return Correction{rate, too_loud && factor > 1 ? 1 : factor * level_factor,
                      judged_by_response ? StaleRate(servo, predicted_levels, line, plan) : 0};
  };
  if (plan.Fine()) return Equalise(servo, drive, plan, level, correct, 0, servo.CtlPsd);
  // With no response gathered yet, as in the delay of a resume, the average of the control level
  // is all there is to go by.
  if (!judged_by_response) {
    const double far_below = servo.ForceLimOn ? kFarBelowDemand : 0;
    return Equalise(servo, drive, plan, level, correct, far_below, servo.CtlPsd);
  }
  // A block whose response has just changed, as under a sensor come loose, has too few
  // measurements of it to go by, and goes by its control level's average, as it did before.
  // A block whose last few measurements stand over its long average goes by them: a response that
  // grows slowly, as on the flank of a resonance that moves, never stands off in a row, and the
  // long average that lagged it left the worst third octave 3.2 to 4.0 dB over its profile. Only
  // the side over is taken so, as that is the harm; the band's error as a whole stays that of the
  // long average, or the scatter of the short one would hold the table under its level.
  LineSpectrum judged = predicted_levels;
  for (int line = servo.FirstLine; line <= kLastLine;) {
    const Block block = BlockAt(line, plan.Range());
    if (servo.ResponseChanged[line]) {
      std::ranges::copy(block.Of(servo.CtlPsd), &judged[line]);
    } else if (const double averaged = block.Mean(servo.Response); averaged > 0) {
      const double recent = block.Mean(servo.RecentResponse);
      if (recent > averaged) {
        for (int j = block.first; j <= block.Last(); ++j) {
          judged[j] = static_cast<float>(judged[j] * recent / averaged);
        }
      }
    }
    line = block.Last() + 1;
  }
  Equalise(servo, drive, plan, level, correct, kFarBelowDemand, judged);
}

}  // namespace quorvel
