#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "operator/common/run_state.h"
#include "operator/common/test_program.h"
#include "operator/shock/analysis/pulse_series.h"
#include "operator/shock/analysis/response_spectrum.h"
#include "operator/shock/pulse/target.h"
#include "platform/forms/types.h"

// The shock graphs: the time history (graph 8), the Fourier spectra (graph 9) and the response
// spectra (graph 10). The screen hands over its series as spans; nothing here keeps or changes
// them. Each routine draws on `GphPic` and `DatPic` as the graph contract says, reads the graph's
// row of `GphTbl`, the pulse and the alarm settings of the program, and leaves persistent drawing
// off. Frame, reference and tolerance lines are persistent; the traces of the last pulse are
// transient, so a new pulse replaces them and leaves the graph standing.

namespace quorvel {

/// Every shock graph is drawn in this space, origin top left, y downwards.
inline constexpr double kShockPlotWidth = 8000;
inline constexpr double kShockPlotHeight = 5800;
/// The time history lays its lines out at this many milliseconds a sample.
inline constexpr double kTraceMsPerSample = 0.02267574;

/// The divisions of the time history's axes, as the graph settings panel sets them.
struct TimeDivisions {
  double time_step = 1;                ///< ms per division
  bool eight_time_divisions = false;   ///< Otherwise eleven.
  double level_step = 1;               ///< g per division
  bool seven_level_divisions = false;  ///< Otherwise ten.
};

/// The reference that the run fires, as the time history draws it.
struct DrawnReference {
  std::span<const float> target;  ///< g, one sample every 1/44.1 ms from the frame's start.
  int32_t length = 0;             ///< Samples of the whole reference.
  SegmentAmplitudes amplitudes;   ///< g
  SegmentDurations durations;     ///< ms
  bool calibration_run = false;   ///< `target` holds the calibration pulse.
};

/// The time history's frame, texts and legend, the reference and its alarm and abort lines, as the
/// table is to feel them: a pulse of polarity B goes down (`ShownTimeLevels`). With the pre- and
/// post-pulses hidden under "Minimum Drive Power", the reference is drawn from a copy made without
/// that option's ramp adjustments; `reference.target` is never changed. A "Shock Spectrum" pulse
/// and the calibration pulse are drawn as they are.
void ShokTsGph(const DrawnReference& reference, const TimeDivisions& divisions);

/// What the received traces are drawn from, besides the series.
struct ReceivedSetup {
  ControlMode control = ControlMode::kAverage;
  bool polarity_a = true;
  bool negative_shaker_sign = false;  ///< `VsysPol` is -1, as for a shaker marked "Pos".
  double target_ratio = 1;            ///< Of the next pulse, over the programmed peak.
  int32_t frame_length = 32768;       ///< Samples of the frame.
  int32_t reference_length = 0;       ///< Samples of the reference.
  SegmentDurations durations;         ///< ms, of the reference's segments.
  bool received = false;              ///< The last pulse came in, or a test was recalled.
  bool calibration_run = false;       ///< Channel 1 keeps its offset, and no peaks are written.
  double time_step = 1;               ///< ms per division of the time history.
  /// g: the measured peaks of channel 1, channel 2 and the control signal, as the meters show
  /// them, with the sign of the table's motion.
  double peak1 = 0;
  double peak2 = 0;
  double control_peak = 0;
};

/// What a long drawing calls on its way: the interface unit's service, and the progress bar.
struct DrawingHooks {
  std::function<void()> service_unit;
  std::function<void(int)> progress;
};

/// The last pulse over the time history: traces B (green) and A (blue) in g as the table felt them,
/// each channel less the offset of its first three samples, and the measured peak of each at the
/// top right. `drive` is the drive series in DAC counts, drawn at half the next reference.
void PlotChannelAccel(const PulseSeries& received, std::span<const float> drive,
                      const ReceivedSetup& setup, const DrawingHooks& hooks = {});

/// One trace on the log-log axes of graph `DatGphNum`: `values` by line, `LineDf` Hz apart, lines 1
/// to `last_line`. Above line 200 neighbouring lines are drawn as their means. Values below 1e-6 g
/// fall out of the plot. The values are not changed.
void ShokSpecGph(std::span<const float> values, forms::Color color, int last_line);

/// Hz per line of the shock spectra.
float ShockLineDf(bool long_frame);

/// The last line that the spectra draw: `max_bin`, as far as `PlotDat1` holds it with the three
/// lines that the last mean may take in. A spectrum shorter than that counts as 0 beyond its end.
int SpectrumLines(int max_bin);

/// The reference's spectrum in black, into `PlotDat1` and the persistent layer. `target` holds
/// (real, imaginary) pairs.
void PlotTargetSpectrum(std::span<const float> target, int max_bin, bool long_frame);

/// The complex spectra of the last pulse, and the drive's series in DAC counts.
struct PulseSpectra {
  std::span<const float> channel1;
  std::span<const float> channel2;
  std::span<const float> drive;
  std::span<const float> drive_series;
};

struct SpectrumSetup {
  ControlMode control = ControlMode::kAverage;
  int max_bin = 7430;  ///< The line of 10 kHz.
  bool long_frame = false;
  double control_peak = 0;  ///< g, which the drive spectrum is scaled to.
  double series_end = 0;    ///< The last sample of the pulse series in use.
  double duration = 1;      ///< ms, of the main pulse.
};

/// Traces B (green, into `PlotDat2`) and A (blue, into `PlotDat1`) of graph 9 over its frame.
void PlotSpectrum(const PulseSpectra& spectra, const SpectrumSetup& setup);

/// A response spectrum in g on graph `DatGphNum`: blue for trace A, green for B, black for the
/// reference, which goes into the persistent layer.
enum class ResponseTrace { kA, kB, kReference };
void PlotSrs(const ResponseSpectrum& spectrum, ResponseTrace trace);

/// What the response spectra are taken of.
struct ResponseSetup {
  ControlMode control = ControlMode::kAverage;
  ShockPulse pulse;
  SegmentDurations durations;
  ShockDomain domain = ShockDomain::kTwelfthOctaveQ10;
};

/// The measured spectra of traces B and A of graph 10, over its frame and reference. A drive
/// trace has none.
void PlotChannelSRS(const PulseSeries& received, const ResponseSetup& setup,
                    const DrawingHooks& hooks = {});
/// The reference's spectrum, which stays when the measured ones are drawn anew.
void PlotReferenceSRS(std::span<const float> target, const ResponseSetup& setup);

}  // namespace quorvel
