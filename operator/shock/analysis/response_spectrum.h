#pragma once

#include <optional>
#include <span>
#include <vector>

#include "operator/common/run_state.h"
#include "operator/common/test_program.h"
#include "operator/shock/analysis/pulse_series.h"

// The shock response spectrum: for a bank of single-degree-of-freedom oscillators at 1/3- or
// 1/12-octave natural frequencies, the largest absolute acceleration that each mass reaches while
// its base follows a record. The oscillators start at rest and are read over the record only;
// there is no free-vibration run-out after its end.

namespace quorvel {

/// The oscillator bank of a response graph. Band k lies at 2^(k / per_octave) Hz.
struct SpectrumBands {
  int per_octave = 12;
  double damping = 0.05;  ///< ζ of every oscillator; Q = 1 / (2ζ)
  int first = 28;
  int last = 131;

  int Count() const { return last - first + 1; }
  /// In Hz, in single precision as the graphs place it.
  float Frequency(int band) const;
};

/// The bands of the three response domains: 1/3 octave at Q 10 (5.04 Hz to 2048 Hz), 1/12 octave
/// at Q 10 and at Q 50 (5.04 Hz to 1933 Hz). Any other domain gets the last.
SpectrumBands BandsOf(ShockDomain domain);

/// Peak absolute acceleration per band, from `bands.first` on, in the unit of the record.
struct ResponseSpectrum {
  SpectrumBands bands;
  std::vector<double> peaks;

  double At(int band) const { return peaks.at(static_cast<size_t>(band - bands.first)); }
};

/// The spectrum of `acceleration`, one sample every 1/44100 s, each oscillator at rest before the
/// first sample. Exact for a base motion that is straight between samples.
ResponseSpectrum ResponseSpectrumOf(std::span<const double> acceleration,
                                    const SpectrumBands& bands);

/// The programmed spectrum of a "Shock Spectrum" pulse, in g: a plateau of 1.6036 times the peak
/// above the knee at 1050 / duration Hz, falling at about 12 dB per octave below it. Stored
/// programs were tuned against this curve, so it stays what it was; the pulse's true spectrum
/// lies above it below the knee.
ResponseSpectrum ProgrammedSpectrum(const ShockPulse& pulse, const SpectrumBands& bands);

enum class SpectrumSource { kChannel1, kChannel2, kControl, kReference };

/// The base acceleration that a spectrum is taken of, in g: samples 1 to `samples` of the source
/// (a whole number of samples, the part of `samples` is dropped). The received channels lose the
/// offset of their first three samples; the control signal follows `control`, the extremal one
/// taking per sample whichever channel is larger in magnitude (channel 2 on a tie). The sign
/// does not matter to a spectrum, so no polarity is applied.
std::vector<double> ResponseRecord(const PulseSeries& series, SpectrumSource source,
                                   ControlMode control, double samples);

/// The samples of the record that a response spectrum reads: the reference's three segments.
double ResponseRecordSamples(const SegmentDurations& durations);

/// The spectrum that the graph shows for `source` in `domain`: that of its record over the
/// reference's segments, except the reference of a "Shock Spectrum" pulse, shown as programmed.
ResponseSpectrum SourceSpectrum(const PulseSeries& series, SpectrumSource source,
                                ControlMode control, const ShockPulse& pulse,
                                const SegmentDurations& durations, ShockDomain domain);

}  // namespace quorvel
