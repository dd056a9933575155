#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The equalisation of the measurement path is measured by looping the output back into channel 1
// and an external peak-reading instrument, firing one calibration pulse, and typing the peak volts
// the instrument shows. The equalisation is then the received spectrum over the target's, scaled
// so that the peak the controller measured reads as the instrument's.
//
// Spans are the caller's (the engine's shared views); series in counts, spectra as pairs (2b real,
// 2b + 1 imaginary). Nothing is read or written beyond bin `frame_len` - 1 or the sample windows
// named below.

namespace quorvel {

/// What the calibration pulse is measured with.
struct CaptureInputs {
  int32_t frame_len = 0;            ///< 32768 or 65536.
  double entered_volts = 0;         ///< The instrument's peak, in volts.
  std::string_view interface_type;  ///< The letter of the interface unit.
  bool cal_pulse_file = false;      ///< The installation's calibration pulse is in use.
  bool received = false;            ///< The last pulse was received and evaluated.
};

/// The factor of the interface type that, times the volts entered, bounds a believable peak.
double CaptureFactor(std::string_view interface_type, bool cal_pulse_file);

/// The received peak of the calibration pulse, in g: the mean of five samples of channel 1 around
/// the pulse's plateau (5090 to 5094 with the calibration pulse file, else 20 to 24). 0 when
/// `received1` is too short.
double MeasuredCalPeak(std::span<const float> received1, bool cal_pulse_file);

enum class CaptureVerdict {
  kGood,
  kNoVoltage,  ///< Message 8014: no positive voltage was entered.
  kBad,        ///< "Eq Capture" / "Bad": the pulse was missed, silent or implausible.
};

/// Whether a capture may go ahead. Without the calibration pulse file the peak must lie between
/// 0.5 and 4 times factor × volts; with it or without, a pulse must have been received, and have a
/// peak.
CaptureVerdict CheckCapture(const CaptureInputs& inputs, double measured_peak);

/// Writes the equalisation of bins 0 to `frame_len` - 1 into `eq`: c × R / T, where R is
/// `received1` / (N) and T is `target` × g, with N = `frame_len` - 1, c = -peak / (10 × volts) and
/// g = peak / target series at the plateau / N / 0.00386. Parts of T below 1E-6 are taken as ±1E-7.
/// All three spectra hold at least 2 × `frame_len` elements, `target_series` the plateau's sample
/// (5113 or 22). When a result would be no number, `eq` is left as it was and false returned.
bool CaptureEqualisation(std::span<float> eq, std::span<const float> target,
                         std::span<const float> received1, std::span<const float> target_series,
                         const CaptureInputs& inputs, double measured_peak);

}  // namespace quorvel
