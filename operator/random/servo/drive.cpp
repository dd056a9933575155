/*
 * Builds, scales and measures the drive table, and converts its rms to and from the height of the
 * output bar. Lines are written through `LimitDriveLine` or set to `kSilentLine`, which keeps them
 * above zero for the code that divides by them.
 */
#include "operator/random/servo/drive.h"

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

constexpr double kTaperBelowHz = 50;
constexpr double kInitialTaperHz = 1;
constexpr double kStepTaperHz = 0.25;

double LowTaper(double frequency, double corner_hz) {
  // At 5 Hz a corner of 1 Hz leaves 0.8 of a line. At or below the corner nothing positive is
  // left, and the limit makes the line silent.
  return frequency < kTaperBelowHz ? 1 - corner_hz / frequency : 1;
}

}  // namespace

float LimitDriveLine(double magnitude) {
  // This way round, what is not a number falls silent.
  return magnitude > kSilentLine ? static_cast<float>(std::min<double>(magnitude, kLoudestLine))
                                 : kSilentLine;
}

double DriveRms(ConstLines drive) {
  double power = 0;
  for (const double line : Used(drive)) power += 2 * line * line;
  return std::sqrt(power);
}

double ScaleDrive(Lines drive, double factor) {
  for (float& line : Used(drive)) line = LimitDriveLine(line * factor);
  // Summed afresh, as lines held at a limit do not follow the factor.
  return DriveRms(drive);
}

double AdjustDrive(Lines drive, double decibels, LineGrid grid, RandomPhase phase) {
  const double factor = AmplitudeRatio(decibels);
  const bool tapered = phase != RandomPhase::kRampToFullTest;
  for (int line = 1; line <= kLastLine; ++line) {
    // The taper compounds: ten steps leave a line at 5 Hz with 0.6 of what the decibels alone
    // would give.
    const double taper = tapered ? LowTaper(grid.Frequency(line), kStepTaperHz) : 1;
    drive[line] = LimitDriveLine(drive[line] * factor * taper);
  }
  return DriveRms(drive);
}

LineSpectrum ProgrammedShape(ConstLines reference) {
  constexpr double kSquaredCountsPerDensity = 1573.3;
  LineSpectrum shape{};
  for (int line = 1; line <= kLastLine; ++line) {
    shape[line] = LimitDriveLine(
        InBand(reference[line]) ? std::sqrt(kSquaredCountsPerDensity * reference[line]) : 0);
  }
  return shape;
}

double InitialDrive(Lines drive, ConstLines shape, ConstLines reference, LineGrid grid,
                    Resolution resolution) {
  std::ranges::fill(Used(drive), kSilentLine);
  for (int line = grid.first; line <= kLastLine; ++line) {
    drive[line] = LimitDriveLine(shape[line] * LowTaper(grid.Frequency(line), kInitialTaperHz));
  }
  SmoothBlocks(drive, resolution);
  ScaleDrive(drive, kInitialDriveRms / DriveRms(drive));
  // This follows the smoothing, which may carry drive over the band's edges, and the scaling, so
  // the rms returned can differ slightly from `kInitialDriveRms`.
  for (int line = 1; line <= kLastLine; ++line) {
    if (!InBand(reference[line])) drive[line] = kSilentLine;
  }
  return DriveRms(drive);
}

namespace {

constexpr double kPercentPerNeper = 14;
constexpr double kNepersAtZero = 2.079;

}  // namespace

double OutputPercent(double drive_rms) {
  return kPercentPerNeper * (std::log(drive_rms) - kNepersAtZero);
}

double RmsOfOutput(double percent) {
  constexpr double kJustOver = 1.01;
  // For 50 this gives about 287 counts, which `OutputPercent` reads as 50.14.
  return kJustOver * std::exp(percent / kPercentPerNeper + kNepersAtZero);
}

}  // namespace quorvel
