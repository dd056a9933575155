/*
 * Turns one received calibration pulse and a typed voltage into an equalisation spectrum. The
 * received samples are first averaged to a peak in g, the verdict then weighs that peak against
 * the voltage, and the spectral division last uses both again, so all steps need the same inputs
 * and peak. No state is kept between calls. A voltage that is not positive is turned down by the
 * verdict, which therefore belongs before the division.
 */
#include "operator/shock/drive/capture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "operator/shock/drive/correction.h"

namespace quorvel {
namespace {

/// Where the calibration pulse is level, by sample: with the installation's pulse and without.
constexpr size_t kFilePlateauStart = 5090;
constexpr size_t kBuiltInPlateauStart = 20;
constexpr size_t kPlateauSamples = 5;
constexpr size_t kFilePlateauTarget = 5113;
// Middle of samples 20 to 24, within the high plateau that `CalibrationTarget` holds at 40 g
// through sample 44.
constexpr size_t kBuiltInPlateauTarget = 22;

/// A received peak outside these multiples of factor × volts is not the calibration pulse.
constexpr double kMostPeakRatio = 4;
constexpr double kLeastPeakRatio = 0.5;

/// The instrument reads 10 g per volt.
constexpr double kGPerVolt = 10;

/// Smaller parts of the target are taken as this, with their sign, so no bin divides by zero.
constexpr double kLeastTargetPart = 1E-6;
// A tenth of the threshold: 5E-7 becomes 1E-7, -5E-7 becomes -1E-7, and 0 takes the positive sign.
constexpr double kTargetPartFloor = 1E-7;
/// Stands for a real part of exactly 0, which would read as no equalisation at all.
constexpr float kLeastRealPart = 1E-7F;

double Floored(double part) {
  if (std::abs(part) >= kLeastTargetPart) return part;
  return part < 0 ? -kTargetPartFloor : kTargetPartFloor;
}

}  // namespace

double CaptureFactor(std::string_view interface_type, bool cal_pulse_file) {
  const char letter = interface_type.empty() ? ' ' : interface_type.front();
  switch (letter) {
    case 'A':
    case 'B':
    case 'C':
    case 'E':
    case 'F':
    case 'G': return 10;
    case 'H':
    case 'L': return 2;
    case 'M': return cal_pulse_file ? 2 : 3.5;
    default: return 3.5;
  }
}

// Magnitudes are averaged, so an inverted pulse reads the same. The 0 for a short span makes
// `CheckCapture` answer `kBad`.
double MeasuredCalPeak(std::span<const float> received1, bool cal_pulse_file) {
  const size_t start = cal_pulse_file ? kFilePlateauStart : kBuiltInPlateauStart;
  if (received1.size() < start + kPlateauSamples) return 0;
  double sum = 0;
  for (const float sample : received1.subspan(start, kPlateauSamples)) sum += std::abs(sample);
  return sum * kGPerCount / kPlateauSamples;
}

CaptureVerdict CheckCapture(const CaptureInputs& inputs, double measured_peak) {
  // Written as a negation so that NaN is refused too.
  if (!(inputs.entered_volts > 0)) return CaptureVerdict::kNoVoltage;
  if (!inputs.received || !(measured_peak > 0)) return CaptureVerdict::kBad;
  if (inputs.cal_pulse_file) return CaptureVerdict::kGood;
  // Type A at 2 V expects 20 g, so 10 to 80 g passes, both ends included.
  const double expected = CaptureFactor(inputs.interface_type, false) * inputs.entered_volts;
  if (measured_peak > kMostPeakRatio * expected || measured_peak < kLeastPeakRatio * expected) {
    return CaptureVerdict::kBad;
  }
  return CaptureVerdict::kGood;
}

bool CaptureEqualisation(std::span<float> eq, std::span<const float> target,
                         std::span<const float> received1, std::span<const float> target_series,
                         const CaptureInputs& inputs, double measured_peak) {
  // At least two bins, which keeps `last_bin` from being 0.
  const size_t bins = static_cast<size_t>(std::max(inputs.frame_len, 2));
  const size_t plateau = inputs.cal_pulse_file ? kFilePlateauTarget : kBuiltInPlateauTarget;
  if (eq.size() < 2 * bins || target.size() < 2 * bins || received1.size() < 2 * bins ||
      target_series.size() <= plateau) {
    return false;
  }
  const double last_bin = static_cast<double>(bins - 1);
  const double c = -measured_peak / (inputs.entered_volts * kGPerVolt);
  // Brings the target to the measured peak and into counts. A plateau value of 0 gives no finite
  // `g` and ends the capture below.
  const double g = measured_peak / target_series[plateau] / last_bin / kGPerCount;
  if (!std::isfinite(c) || !std::isfinite(g)) return false;

  // Filled apart from `eq`, so a failure at a late bin leaves the old equalisation whole.
  std::vector<float> captured(2 * bins);
  for (size_t i = 0; i < bins; ++i) {
    const double r_re = received1[2 * i] / last_bin;
    const double r_im = received1[2 * i + 1] / last_bin;
    const double t_re = Floored(target[2 * i] * g);
    const double t_im = Floored(target[2 * i + 1] * g);
    const double power = t_re * t_re + t_im * t_im;
    // R times the conjugate of T over |T|²: R = 1 + 2i and T = 1 + 1i give 1.5 + 0.5i, before `c`.
    float re = static_cast<float>(c * (t_re * r_re + t_im * r_im) / power);
    // Tested after the narrowing to float, which can itself round a tiny value to 0.
    if (re == 0) re = kLeastRealPart;
    const float im = static_cast<float>(c * (t_re * r_im - t_im * r_re) / power);
    if (!std::isfinite(re) || !std::isfinite(im)) return false;
    captured[2 * i] = re;
    captured[2 * i + 1] = im;
  }
  std::ranges::copy(captured, eq.begin());
  return true;
}

}  // namespace quorvel
