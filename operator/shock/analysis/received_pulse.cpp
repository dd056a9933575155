#include "operator/shock/analysis/received_pulse.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace quorvel {
namespace {

// The frame is read at least this far, whatever the length of the reference.
constexpr long kLastMeasuredSample = 32000;
// A reference this long takes its offset from more samples, and its drift from the end.
constexpr int32_t kLongReference = 8000;
constexpr long kShortZeroSamples = 8;
constexpr long kLongZeroSamples = 800;
// Without alarms the equalisation still judges the control signal against a band this wide.
constexpr double kDefaultAlarmShare = 0.26;
// Smoothing begins once the full test has settled, over this share of the pulse.
constexpr int32_t kSmoothedFromPulse = 10;
constexpr double kSmoothingShare = 0.01;
// The meters show a shock spectrum pulse by the plateau of its spectrum.
constexpr double kSpectrumPlateau = 1.604;

// The main pulse is found in the loop check's frame by its times, in steps of a sample rounded to
// this many ms; its first and last samples fall as the steps of the stored reference do.
constexpr double kMsPerSample = 0.022676;

constexpr double kVelocityPerGSample = kInPerS2PerG / kShockRate;  // in/s

/// How a signal's samples are judged against the reference.
enum class Counting { kNone, kChannel, kControl };

struct Judging {
  Counting counting = Counting::kNone;
  InputChannel channel;
  bool active = false;
};

bool PeakIsPositive(const ShockPulse& pulse) {
  return pulse.shape == PulseShape::kShockSpectrum || pulse.pre_post == PrePostOpt::kMilStd810;
}

double SignOf(const MeasureSetup& setup) {
  const double pulse = setup.pulse.polarity_a ? 1 : -1;
  const double system = setup.negative_shaker_sign ? -1 : 1;
  return -pulse * system;
}

double Smoothing(const MeasureSetup& setup) {
  if (setup.full_test_pulses < kSmoothedFromPulse) return 1;
  const double samples = setup.durations.pulse * kSmoothingShare * kShockSamplesPerMs;
  return samples > 1 ? 1 / samples : 1;
}

long LastSample(const PulseSeries& series, const MeasureSetup& setup) {
  const long frame_end =
      static_cast<long>(std::max(series.channel1.size(), series.channel2.size())) - 1;
  return std::min(std::max(kLastMeasuredSample, static_cast<long>(setup.target_length)), frame_end);
}

template <typename CountAt>
double ZeroOf(CountAt count_at, int32_t length) {
  const long samples = length < kLongReference ? kShortZeroSamples : kLongZeroSamples;
  double sum = 0;
  for (long i = 0; i < samples; ++i) sum += count_at(i);
  return sum / static_cast<double>(samples);
}

/// The velocity, in in/s per sample, that would leave the signal moving at the end of the
/// reference, spread over the reference. A short reference takes the velocity at its end; a long
/// one the mean over its last samples.
template <typename Accel>
double DriftOf(Accel accel, int32_t length) {
  if (length <= 0) return 0;
  const long from = length < kLongReference ? length : length - (kLongZeroSamples - 1);
  double velocity = 0;
  double sum = 0;
  for (long i = 0; i <= length; ++i) {
    velocity += accel(i) * kVelocityPerGSample;
    if (i >= from) sum += velocity;
  }
  return sum / static_cast<double>(length - from + 1) / length;
}

/// Only from the equalisation on is a pulse's whole excursion taken: the noise and loop checks'
/// drives are not corrected yet, may come upside down and unbalanced, and are too small for the
/// table's return to stand clear of the noise. The demonstration has no table to follow.
bool FollowsWholeFrame(const MeasureSetup& setup) {
  return setup.mode >= ShockRunMode::kEqualizing && setup.table_received;
}

// The table is taken as come back to rest at the frame's end while the velocity that the signal
// leaves there, before its offset is taken off, is under this share of the largest velocity of the
// pulse. The zero of a short reference, from a few samples, leaves a velocity of some in/s at the
// end; a table that is still moving, as on a soft suspension after a long pulse, leaves more, and
// so does a zero taken while a long pre-pulse had already begun.
constexpr double kRestingShare = 0.5;
// Steps of the search for the offset that keeps a moving table's excursion least; each takes a
// third off the offsets left.
constexpr int kOffsetSearchSteps = 60;

/// The table's velocity and displacement, sample by sample, from a signal's acceleration in g.
/// An input whose coupling capacitor the equalisation has not undone loses the slow parts of a
/// pulse, its pre- and post-pulses and the table's return after them; the lost part is given back
/// as the integral of what came through, times the corner.
class Motion {
 public:
  explicit Motion(double coupling_hz) : lift_(2 * std::numbers::pi * coupling_hz / kShockRate) {}

  void Step(double accel) {
    velocity_ += (accel + lift_ * passed_) * kVelocityPerGSample;
    passed_ += accel;
    displacement_ += velocity_ / kShockRate;
  }
  double Velocity() const { return velocity_; }
  double Displacement() const { return displacement_; }

 private:
  double lift_;
  double passed_ = 0;  ///< g samples
  double velocity_ = 0;
  double displacement_ = 0;
};

/// The mean velocity, in in/s, over the frame's last samples, of a signal from sample 0.
template <typename Accel>
double RestingVelocity(Accel accel, long frame_end, double coupling_hz) {
  const long tail = frame_end - (kLongZeroSamples - 1);
  Motion motion(coupling_hz);
  double sum = 0;
  for (long i = 0; i <= frame_end; ++i) {
    motion.Step(accel(i));
    if (i >= tail) sum += motion.Velocity();
  }
  return sum / static_cast<double>(kLongZeroSamples);
}

/// The displacement, in inches, sample by sample from sample 0 to `frame_end`.
template <typename Accel>
std::vector<double> DisplacementOf(Accel accel, long frame_end, double coupling_hz) {
  std::vector<double> displacement;
  displacement.reserve(static_cast<size_t>(frame_end + 1));
  Motion motion(coupling_hz);
  for (long i = 0; i <= frame_end; ++i) {
    motion.Step(accel(i));
    displacement.push_back(motion.Displacement());
  }
  return displacement;
}

/// Peak to peak of `moved` with `offset` g taken off the acceleration; `per_g` is the displacement
/// that 1 g of it makes.
double ExcursionLess(const std::vector<double>& moved, const std::vector<double>& per_g,
                     double offset) {
  double highest = 0, lowest = 0;
  for (size_t i = 0; i < moved.size(); ++i) {
    const double at = moved[i] - offset * per_g[i];
    highest = std::max(highest, at);
    lowest = std::min(lowest, at);
  }
  return highest - lowest;
}

/// The least excursion that the signal allows over the frame, whatever steady offset it carries:
/// the table went at least this far. The excursion is a convex function of the offset, and an
/// offset that would part the ends of the displacement by more than twice the excursion at 0 cannot
/// keep it lower.
double LeastExcursion(const std::vector<double>& moved, const std::vector<double>& per_g) {
  const auto [low, high] = std::ranges::minmax(per_g);
  const double spread = high - low;
  const double at_zero = ExcursionLess(moved, per_g, 0);
  if (!(spread > 0)) return at_zero;
  const double bound = 2 * at_zero / spread;
  double from = -bound, to = bound;
  for (int step = 0; step < kOffsetSearchSteps; ++step) {
    const double lower = from + (to - from) / 3, upper = to - (to - from) / 3;
    if (ExcursionLess(moved, per_g, lower) < ExcursionLess(moved, per_g, upper)) {
      to = upper;
    } else {
      from = lower;
    }
  }
  return std::min(at_zero, ExcursionLess(moved, per_g, (from + to) / 2));
}

/// The table's excursion over the whole frame, in inches peak to peak, or nothing where the frame
/// is too short to tell. Its zero is what the frame's first samples left. Where the signal finds
/// the table back at rest at the frame's end, the small offset that remains, which would leave the
/// table moving there, is taken off the acceleration, through the coupling as the input's own
/// offset is. Where it does not, the table's end is not known: the excursion is the least that
/// any offset would leave, which the table went at least. `largest_velocity` is the pulse's, in
/// in/s.
template <typename Accel>
std::optional<double> WholeExcursion(Accel accel, long frame_end, double coupling_hz,
                                     double largest_velocity) {
  if (frame_end < 2 * kLongZeroSamples) return std::nullopt;
  const auto unit = [](long) { return 1.0; };
  const std::vector<double> moved = DisplacementOf(accel, frame_end, coupling_hz);
  const std::vector<double> per_g = DisplacementOf(unit, frame_end, coupling_hz);
  const double resting = RestingVelocity(accel, frame_end, coupling_hz);
  if (!(std::abs(resting) <= kRestingShare * largest_velocity)) {
    return LeastExcursion(moved, per_g);
  }
  return ExcursionLess(moved, per_g, resting / RestingVelocity(unit, frame_end, coupling_hz));
}

bool Inside(double y, double ratio, double reference, double halfwidth) {
  return ratio * (reference - halfwidth) <= y && y <= ratio * (reference + halfwidth);
}

/// Counts a channel's sample outside its bands. Before the pulses reach the full reference only
/// gross excursions count, except for the alarm in a full test fired by hand.
void CountChannel(SignalReading& reading, const Judging& judging, const MeasureSetup& setup,
                  const ReceivedPulse& bands, double y, double reference) {
  const double ratio = setup.target_ratio;
  const bool alarm = judging.channel.alarm;
  const bool abort = judging.channel.abort;
  const bool banded = judging.active || FullLevelTestPulse(setup);
  const bool outside_abort =
      banded ? !Inside(y, ratio, reference, bands.abort_halfwidth)
             : std::abs(y) > std::abs(reference) + std::abs(bands.abort_halfwidth);
  if (abort && outside_abort) {
    ++reading.abort_count;
    ++reading.alarm_count;
    return;
  }
  if (!alarm) return;
  const bool band_test = banded || setup.mode == ShockRunMode::kFullTestFiring;
  const bool outside_alarm =
      band_test ? !Inside(y, ratio, reference, bands.alarm_halfwidth)
                : std::abs(y) > std::abs(reference) + std::abs(bands.alarm_halfwidth);
  if (outside_alarm) ++reading.alarm_count;
}

/// Measures one signal; `pulse` gives the band half-widths, and takes the zero and drift used.
template <typename CountAt>
SignalReading Measure(CountAt count_at, bool keep_offset, const Judging& judging,
                      const PulseSeries& series, const MeasureSetup& setup, ReceivedPulse& pulse) {
  const double sign = SignOf(setup);
  const int32_t length = setup.target_length;
  const double zero = keep_offset ? 0 : ZeroOf(count_at, length);
  const auto accel = [&](long i) { return sign * (count_at(i) - zero) * kGPerCount; };
  const double drift = keep_offset ? 0 : DriftOf(accel, length);
  pulse.offset = zero;
  pulse.drift = drift;

  const double alpha = Smoothing(setup);
  const bool count_channel = judging.counting == Counting::kChannel && setup.alarms_on &&
                             setup.mode > ShockRunMode::kLoopCheck;
  SignalReading reading;
  double y = 0, v = 0, d = 0;
  double y_max = 0, y_min = 0, d_max = 0, d_min = 0;
  const long last = LastSample(series, setup);
  for (long i = 0; i <= last; ++i) {
    y = (1 - alpha) * y + alpha * accel(i);
    if (i < length) {
      v += y * kVelocityPerGSample - drift;
      d += v / kShockRate;
    }
    const double reference = SampleOf(series.reference, i);
    if (count_channel) CountChannel(reading, judging, setup, pulse, y, reference);
    if (!Inside(y, setup.target_ratio, reference, pulse.alarm_halfwidth)) {
      ++reading.outside_alarm_band;
    }
    if (judging.counting == Counting::kControl &&
        std::abs(y - setup.target_ratio * reference) > pulse.alarm_halfwidth) {
      ++reading.alarm_count;
    }
    y_max = std::max(y_max, y);
    y_min = std::min(y_min, y);
    d_max = std::max(d_max, d);
    d_min = std::min(d_min, d);
    reading.velocity = std::max(reading.velocity, std::abs(v));
  }
  reading.peak = PeakIsPositive(setup.pulse) ? y_max : std::abs(y_max - y_min);
  reading.within_reference = std::abs(d_min - d_max);
  reading.displacement = reading.within_reference;
  if (FollowsWholeFrame(setup) && !keep_offset) {
    const auto smoothed = [&, z = 0.0](long i) mutable {
      return z = (1 - alpha) * z + alpha * accel(i);
    };
    const long frame_end =
        static_cast<long>(std::max(series.channel1.size(), series.channel2.size())) - 1;
    const std::optional<double> whole =
        WholeExcursion(smoothed, frame_end, setup.input_coupling_hz, reading.velocity);
    if (whole) reading.displacement = std::max(reading.displacement, *whole);
  }
  reading.extreme = std::abs(y_max) > std::abs(y_min) ? y_max : y_min;
  return reading;
}

void SetHalfwidths(ReceivedPulse& pulse, const MeasureSetup& setup) {
  const auto any = [&](bool InputChannel::*flag) {
    return setup.alarms_on && (setup.channels[1].*flag || setup.channels[2].*flag);
  };
  const double peak = setup.pulse.peak;
  pulse.alarm_halfwidth =
      any(&InputChannel::alarm) ? peak * setup.alarm_offset / 100 : peak * kDefaultAlarmShare;
  if (any(&InputChannel::abort)) pulse.abort_halfwidth = peak * setup.abort_offset / 100;
}

/// The mean magnitude of a signal over the main pulse, in g; `zero` takes the offset used.
template <typename CountAt>
double MeanOverPulse(CountAt count_at, bool keep_offset, const MeasureSetup& setup, double& zero) {
  zero = keep_offset ? 0 : ZeroOf(count_at, setup.target_length);
  const SegmentDurations& durations = setup.durations;
  if (!(durations.pulse > 0)) return 0;
  const auto from = static_cast<long>(durations.pre_pulse / kMsPerSample);
  const auto to = static_cast<long>((durations.pre_pulse + durations.pulse) / kMsPerSample);
  double sum = 0;
  for (long i = from; i <= to; ++i) sum += std::abs((count_at(i) - zero) * kGPerCount);
  return sum / (durations.pulse * kShockSamplesPerMs);
}

}  // namespace

void MeasurePulse(const PulseSeries& series, const MeasureSetup& setup, ReceivedPulse& last) {
  SetHalfwidths(last, setup);
  last.offset = last.drift = 0;
  const auto first = [&](long i) { return SampleOf(series.channel1, i); };
  const auto second = [&](long i) { return SampleOf(series.channel2, i); };
  const auto mean = [&](long i) { return (first(i) + second(i)) / 2; };

  const auto judging = [&](int channel) {
    return Judging{.counting = Counting::kChannel,
                   .channel = setup.channels[static_cast<size_t>(channel)],
                   .active = setup.alarm_active[static_cast<size_t>(channel)]};
  };
  if (setup.channels[1].IsOn()) {
    last.channel1 = Measure(first, setup.calibration_run, judging(1), series, setup, last);
  }
  if (setup.channels[2].IsOn()) {
    last.channel2 = Measure(second, false, judging(2), series, setup, last);
  }

  int control_channel = 0;
  switch (setup.control) {
    case ControlMode::kChannel1: control_channel = 1; break;
    case ControlMode::kChannel2: control_channel = 2; break;
    case ControlMode::kExtremal: control_channel = ExtremalChannel(last); break;
    default:
      last.control = Measure(mean, false, {.counting = Counting::kControl}, series, setup, last);
      last.control.extreme =
          (std::abs(last.channel1.extreme) + std::abs(last.channel2.extreme)) / 2;
  }
  if (control_channel == 1) last.control = last.channel1;
  if (control_channel == 2) last.control = last.channel2;

  if (setup.mode == ShockRunMode::kLoopCheck) {
    const bool keep_offset = control_channel == 1 && setup.calibration_run;
    last.loop_mean = control_channel == 1   ? MeanOverPulse(first, keep_offset, setup, last.offset)
                     : control_channel == 2 ? MeanOverPulse(second, false, setup, last.offset)
                                            : MeanOverPulse(mean, false, setup, last.offset);
  }
}

bool FullLevelTestPulse(const MeasureSetup& setup) {
  const bool full_test = setup.mode == ShockRunMode::kFullTestStarting ||
                         setup.mode == ShockRunMode::kFullTestFiring ||
                         setup.mode == ShockRunMode::kFullTestWaiting;
  return full_test && setup.target_ratio == 1;
}

std::vector<MotionSample> TraceChannel1(const PulseSeries& series, const MeasureSetup& setup,
                                        const ReceivedPulse& measured, long last) {
  const int32_t length = setup.target_length;
  const double sign = SignOf(setup);
  const double drift = measured.drift;
  const auto accel = [&](long i) {
    return sign * (SampleOf(series.channel1, i) - measured.offset) * kGPerCount;
  };
  std::vector<MotionSample> trace;
  const double alpha = Smoothing(setup);
  const long end = std::min(last, static_cast<long>(series.channel1.size()) - 1);
  double y = 0, v = 0, d = 0, highest = 0, lowest = 0;
  for (long i = 0; i <= end; ++i) {
    y = (1 - alpha) * y + alpha * accel(i);
    if (i < length) {
      v += y * kVelocityPerGSample - drift;
      d += v / kShockRate;
    }
    highest = std::max(highest, d);
    lowest = std::min(lowest, d);
    trace.push_back({.acceleration = y, .displacement = d, .highest = highest, .lowest = lowest});
  }
  return trace;
}

int ExtremalChannel(const ReceivedPulse& pulse) {
  return pulse.channel1.peak > pulse.channel2.peak ? 1 : 2;
}

int TableSignOf(const SignalReading& reading, const ShockPulse& pulse) {
  const int measured = reading.extreme < 0 ? -1 : 1;
  return pulse.polarity_a ? measured : -measured;
}

double ShownPeak(const SignalReading& reading) { return std::abs(reading.extreme); }

double ShownControlPeak(const ReceivedPulse& pulse, const MeasureSetup& setup) {
  if (setup.pulse.shape != PulseShape::kShockSpectrum) return ShownPeak(pulse.control);
  return setup.mode < ShockRunMode::kEqualizing
             ? kSpectrumPlateau * pulse.control.peak
             : kSpectrumPlateau * setup.pulse.peak * setup.target_ratio;
}

double FeltPeak(const SignalReading& reading, const ShockPulse& pulse) {
  return TableSignOf(reading, pulse) * ShownPeak(reading);
}

double FeltControlPeak(const ReceivedPulse& pulse, const MeasureSetup& setup) {
  return TableSignOf(pulse.control, setup.pulse) * ShownControlPeak(pulse, setup);
}

}  // namespace quorvel
