#include "operator/shock/drive/correction.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvel {
namespace {

/// Each part of the drive spectrum is held within this before it is multiplied.
constexpr double kSpectrumBound = 1E+38;
/// Stands for the power of a received bin that holds none.
constexpr double kLeastPower = 1E-20;

/// The drive's full scale, and the peak above which it goes off at once.
constexpr double kFullScale = 32768;
constexpr float kMostDrivePeak = 32730;
/// Two corrected drives in a row above this level also switch it off.
constexpr double kHighLevelPercent = 98;

/// How much the drive peak may grow from one correction to the next, and how much more than the
/// reference's own rise.
constexpr double kFullLevelGrowth = 2;
constexpr double kReducedLevelGrowth = 4;
constexpr double kGrowthOverAim = 1.4;

/// The taper after the reference ends no sooner than 10 ms after the frame's start, and runs to
/// four times the reference's length.
constexpr int64_t kShortestTaperEnd = 441;
constexpr int64_t kTaperLengths = 4;
constexpr double kPi = 3.14159;

/// A pulse this long or shorter keeps the offset of its drive.
constexpr float kOffsetFreeDurationMs = 1;

constexpr double kRedAbovePercent = 90;
constexpr double kGreenAbovePercent = 40;

struct Bin {
  double re = 0;
  double im = 0;
};

Bin BinOf(std::span<const float> spectrum, size_t bin) {
  return {spectrum[2 * bin], spectrum[2 * bin + 1]};
}

/// Only the first part found out of bounds is brought back, as the drive has always been bounded.
Bin Bounded(Bin bin) {
  if (bin.re > kSpectrumBound) {
    bin.re = kSpectrumBound;
  } else if (bin.re < -kSpectrumBound) {
    bin.re = -kSpectrumBound;
  } else if (bin.im > kSpectrumBound) {
    bin.im = kSpectrumBound;
  } else if (bin.im < -kSpectrumBound) {
    bin.im = -kSpectrumBound;
  }
  return bin;
}

enum class Controller { kChannel1, kChannel2, kAverage, kNone };

Controller ControllerOf(const CorrectionInputs& inputs) {
  switch (inputs.control) {
    case ControlMode::kChannel1: return Controller::kChannel1;
    case ControlMode::kChannel2: return Controller::kChannel2;
    case ControlMode::kAverage: return Controller::kAverage;
    case ControlMode::kExtremal:
      return inputs.amax1 > inputs.amax2 ? Controller::kChannel1 : Controller::kChannel2;
    default: return Controller::kNone;
  }
}

Bin ReceivedBin(const CorrectionSpectra& spectra, Controller controller, size_t bin) {
  if (controller == Controller::kChannel1) return BinOf(spectra.received1, bin);
  if (controller == Controller::kChannel2) return BinOf(spectra.received2, bin);
  const Bin one = BinOf(spectra.received1, bin);
  const Bin two = BinOf(spectra.received2, bin);
  return {(one.re + two.re) / 2, (one.im + two.im) / 2};
}

/// Whether a bin lies above the band or below its mirror in the upper half of the frame.
bool OutsideBand(int64_t bin, const CorrectionInputs& inputs) {
  return inputs.high_bin < bin && bin < int64_t{inputs.frame_len} - inputs.high_bin - 1;
}

size_t BinsWithin(const CorrectionSpectra& spectra, std::span<float> drive, int32_t frame_len) {
  size_t bins = static_cast<size_t>(std::max(frame_len, 0));
  for (const size_t pairs :
       {drive.size(), spectra.target.size(), spectra.received1.size(), spectra.received2.size()}) {
    bins = std::min(bins, pairs / 2);
  }
  return std::min(bins, spectra.window.size());
}

}  // namespace

double AimedRatio(const CorrectionInputs& inputs) {
  return inputs.first_ramp_step ? inputs.target_ratio / 2 : inputs.target_ratio;
}

bool CorrectDriveSpectrum(std::span<float> drive, const CorrectionSpectra& spectra,
                          const CorrectionInputs& inputs) {
  if (inputs.target_ratio == 0) return false;
  const size_t bins = BinsWithin(spectra, drive, inputs.frame_len);
  if (bins == 0) return true;
  drive[0] = 0;
  drive[1] = 0;

  const Controller controller = ControllerOf(inputs);
  if (controller == Controller::kNone) return true;
  const double aim = AimedRatio(inputs);
  const double sign = inputs.polarity_a == inputs.negative_shaker_sign ? 1 : -1;
  const double scale = sign * aim * kGPerCount;

  for (size_t i = 1; i < bins; ++i) {
    float& re = drive[2 * i];
    float& im = drive[2 * i + 1];
    if (OutsideBand(static_cast<int64_t>(i), inputs)) {
      re = 0;
      im = 0;
      continue;
    }
    const Bin out = Bounded({re, im});
    const Bin target = BinOf(spectra.target, i);
    const Bin received = ReceivedBin(spectra, controller, i);
    double power =
        kGPerCount * kGPerCount * (received.re * received.re + received.im * received.im);
    if (power == 0) power = kLeastPower;
    const Bin factor{scale * (target.re * received.re + target.im * received.im) / power,
                     scale * (target.im * received.re - target.re * received.im) / power};
    const double weight = spectra.window[i];
    re = static_cast<float>((out.re * factor.re - out.im * factor.im) * weight);
    im = static_cast<float>((out.im * factor.re + out.re * factor.im) * weight);
  }
  return true;
}

double DriveLevelPercent(float peak) {
  return peak > 1 ? std::log(double{peak}) / std::log(kFullScale) * 100 : 0;
}

DriveCheck ShapeAndCheckDrive(std::span<float> drive, const DriveShape& shape,
                              DriveHistory& history) {
  DriveCheck check;
  const int64_t samples = std::min<int64_t>(std::max(shape.frame_len, 0), drive.size());
  const float offset =
      shape.duration_ms > kOffsetFreeDurationMs && samples >= 2 ? (drive[0] + drive[1]) / 2 : 0;

  float peak = history.peak;
  for (int64_t i = 0; i < samples; ++i) {
    float& sample = drive[i];
    if (!std::isfinite(sample)) check.non_finite = true;
    peak = std::max(peak, std::abs(sample));
    sample -= offset;
  }

  const int64_t start = std::max(shape.reference_len, 0);
  const int64_t end = std::max(kTaperLengths * start, kShortestTaperEnd);
  const double length = static_cast<double>(end - start);
  for (int64_t i = start; i <= std::min(end, samples - 1); ++i) {
    drive[i] *=
        static_cast<float>((std::cos(static_cast<double>(i - start) * kPi / length) + 1) * 0.5);
  }
  for (int64_t i = end + 1; i < samples; ++i) drive[i] = 0;
  // The offset removal can raise the peak of what is played; that is what the engine must hold.
  for (int64_t i = 0; i < std::min(end + 1, samples); ++i)
    peak = std::max(peak, std::abs(drive[i]));

  if (check.non_finite) {
    std::fill(drive.begin(), drive.begin() + samples, 0.0F);
    peak = history.peak;
  }
  history.peak = peak;

  check.percent = DriveLevelPercent(history.peak);
  check.max_drive =
      check.non_finite || history.peak > kMostDrivePeak ||
      (history.previous_percent > kHighLevelPercent && check.percent > kHighLevelPercent);
  if (!check.max_drive) history.previous_percent = static_cast<float>(check.percent);

  if (history.previous_peak > 0) {
    const double growth = history.peak / double{history.previous_peak};
    double limit = shape.target_ratio == 1.0 ? kFullLevelGrowth : kReducedLevelGrowth;
    if (history.previous_aim > 0 && shape.aim > 0) {
      limit = std::max(limit, kGrowthOverAim * shape.aim / history.previous_aim);
    }
    check.demand = growth >= limit;
  }
  history.previous_peak = history.peak;
  history.previous_aim = shape.aim;
  return check;
}

DriveMeterBand DriveMeterBandOf(double percent) {
  if (percent > kRedAbovePercent) return DriveMeterBand::kHigh;
  if (percent > kGreenAbovePercent) return DriveMeterBand::kNormal;
  return DriveMeterBand::kLow;
}

}  // namespace quorvel
