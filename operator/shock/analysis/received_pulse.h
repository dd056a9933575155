#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "operator/common/run_state.h"
#include "operator/common/test_program.h"
#include "operator/shock/analysis/pulse_series.h"

// The measurement of every received pulse: the quantities that the run steers by and judges
// each pulse against.

namespace quorvel {

/// What the shock run is doing, numbered as the shock screen keeps it.
enum class ShockRunMode {
  kIdle,
  kNoiseCheck,
  kLoopCheck,
  kEqualizing,
  kFullTestStarting,  ///< Automatic full test, about to fire its first pulse.
  kFullTestFiring,
  kFullTestWaiting,  ///< Ready for a pulse, held after equalisation, paused, or complete.
  kCalibrationReady,
};

/// What the program and the run say about the pulse just received.
struct MeasureSetup {
  ShockPulse pulse;                        ///< Shape, peak in g, option and polarity.
  SegmentDurations durations;              ///< ms
  int32_t target_length = 0;               ///< Samples of the reference, `ShokTsLen`.
  std::array<InputChannel, 3> channels{};  ///< By channel number; 0 is not used.
  ControlMode control = ControlMode::kAverage;
  bool alarms_on = false;
  double alarm_offset = 0;  ///< Per cent of the peak.
  double abort_offset = 0;
  bool negative_shaker_sign = false;  ///< `VsysPol` is -1, as for a shaker marked "Pos".
  ShockRunMode mode = ShockRunMode::kIdle;
  int32_t full_test_pulses = 0;
  bool calibration_run = false;        ///< Channel 1 then keeps its offset and drift.
  double target_ratio = 1;             ///< The reference of this pulse over the programmed peak.
  std::array<bool, 3> alarm_active{};  ///< By channel: the pulses have reached the full reference.
  /// Hz: the corner of the inputs' coupling capacitor that the received series still holds; 0 when
  /// the equalisation has undone it.
  double input_coupling_hz = 0;
  /// The received series are the table's motion; the demonstration's are made from the drive, which
  /// has no table to follow after the reference.
  bool table_received = true;
};

/// One measured signal.
struct SignalReading {
  double peak = 0;      ///< g: the positive peak, or peak to peak (see `MeasurePulse`).
  double extreme = 0;   ///< g, the larger of maximum and minimum, with its sign
  double velocity = 0;  ///< in/s, the largest magnitude
  /// in, peak to peak: the table's whole excursion over the frame (see `MeasurePulse`). The meters
  /// show it, the stroke is checked against it, and the ramp compares it with the pulse before's.
  double displacement = 0;
  /// in, peak to peak, over the reference alone, as the programmed displacement is reckoned; the
  /// full test compares it with that. `displacement` is never less.
  double within_reference = 0;
  int32_t alarm_count = 0;  ///< Samples outside the alarm band, or the abort band.
  int32_t abort_count = 0;  ///< Samples outside the abort band.
  /// Samples outside the alarm band around the reference, whatever the channel's switches and the
  /// stage: how far the signal kept to its tolerance.
  int32_t outside_alarm_band = 0;

  bool operator==(const SignalReading&) const = default;
};

struct ReceivedPulse {
  SignalReading channel1;
  SignalReading channel2;
  /// As the control mode makes it. Under average control its extreme is the mean of the
  /// channels' magnitudes.
  SignalReading control;
  double alarm_halfwidth = 0;  ///< g
  double abort_halfwidth = 0;  ///< g; kept while no abort is enabled.
  double loop_mean = 0;        ///< g, the mean magnitude over the main pulse; loop check only.
  /// The zero, in A/D counts, and the drift, in in/s a sample, that were taken last: of the
  /// average under average control, otherwise of the last channel measured; in the loop check the
  /// zero of its mean. The service display works with these.
  double offset = 0;
  double drift = 0;

  bool operator==(const ReceivedPulse&) const = default;
};

/// Measures the pulse that `series` holds into `last`, which holds the previous reading: a
/// channel that is switched off keeps it, and the average control signal reads the extremes of
/// both channels from it.
///
/// Each signal loses the offset of the frame's first samples, and its velocity the drift that
/// would leave it moving at the end of the reference. The frame is read from sample 0 to the
/// later of sample 32000 and the end of the reference, as far as the series reach; velocity and
/// `within_reference` stop at the end of the reference. `displacement`, from the equalisation on,
/// is the larger of that and the table's whole excursion over the frame: a pulse whose pre- and
/// post-pulses came out shallow leaves the table moving after the reference, and the stroke it
/// takes then counts too. Where the signal finds the table back at rest at the frame's end, as its
/// suspension brings it, that excursion is the table's; where it does not, it is the least that
/// the signal allows, whatever offset it carries, so that the stroke is never taken as shorter
/// than the table can be shown to have gone. From the tenth full-test pulse the acceleration is
/// smoothed over 1 % of the pulse's duration. The peak is the positive maximum for the shock
/// spectrum pulse and for "Mil-Std-810, Ramp", whose pre- and post-pulses are not part of the
/// pulse; otherwise the distance from the lowest to the highest sample.
void MeasurePulse(const PulseSeries& series, const MeasureSetup& setup, ReceivedPulse& last);

/// A pulse of the full test at the programmed reference. Every channel that watches is counted
/// against its bands on such a pulse, armed or not, so that the pulse that arms it is judged too.
bool FullLevelTestPulse(const MeasureSetup& setup);

/// Channel 1 sample by sample, as its measurement sees it, for the service display.
struct MotionSample {
  double acceleration = 0;  ///< g, smoothed
  double displacement = 0;  ///< in
  double highest = 0;       ///< in: the displacement's extremes so far
  double lowest = 0;
};
/// From sample 0 to `last`, as far as the series reach, with the zero and drift that `measured`
/// took last, whatever signal they were taken from.
std::vector<MotionSample> TraceChannel1(const PulseSeries& series, const MeasureSetup& setup,
                                        const ReceivedPulse& measured, long last);

/// The channel that extremal control takes, 1 or 2: channel 1 only when its peak is the larger.
int ExtremalChannel(const ReceivedPulse& pulse);

/// +1 when the table went up, by the signal's extreme, and -1 when it went down. The signals are
/// measured turned by the pulse's polarity, so that a pulse of either polarity that went the way
/// it was asked reads positive; the table's own sign is that turned back. It is the table's as far
/// as the shaker's polarity says truly how the accelerometer and its conditioner are wired.
int TableSignOf(const SignalReading& reading, const ShockPulse& pulse);

/// A channel's peak, in g, as its label shows it: the size of its extreme, which is the table's
/// peak. The peak that the run steers and judges by may be the distance from the lowest to the
/// highest sample instead, which takes in the pre- and post-pulses (see `MeasurePulse`).
double ShownPeak(const SignalReading& reading);

/// The control peak, in g, as the meters show it: `ShownPeak`, but a shock spectrum pulse by the
/// plateau of its spectrum: from the equalisation on, that of the reference.
double ShownControlPeak(const ReceivedPulse& pulse, const MeasureSetup& setup);

/// The same two with the sign of the table's motion (`TableSignOf`): the figures that the meters,
/// the graph and the log show, so that a pulse that went the wrong way never reads as the one
/// asked for.
double FeltPeak(const SignalReading& reading, const ShockPulse& pulse);
double FeltControlPeak(const ReceivedPulse& pulse, const MeasureSetup& setup);

}  // namespace quorvel
