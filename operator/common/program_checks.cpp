#include "operator/common/program_checks.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>
#include <type_traits>

#include "operator/common/entry_limits.h"
#include "operator/common/input_channels.h"
#include "operator/common/quantities.h"
#include "operator/common/sine_motion.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

using Fault = std::optional<std::string>;

/// A number written with fifteen digits, or converted into another unit and back, comes back within
/// this share of itself. A value that an entry left must not be refused for that.
constexpr double kStoredRounding = 1e-9;

bool Near(double value, double target) {
  return std::abs(value - target) <= kStoredRounding * std::abs(target);
}

/// In the type of the field, so that a single is shown with the digits it was written with.
template <class Number>
struct Bounds {
  Number least;
  Number most;

  bool Hold(Number value) const { return value >= least && value <= most; }
  bool HoldRounded(Number value) const {
    return Hold(value) || Near(value, least) || Near(value, most);
  }
};

// As the shock screen's entries take them; a program holds the level below full level as a
// negative number.
constexpr Bounds<double> kEqualisationLevel{-kMostEqualisationDrop, -kLeastEqualisationDrop};

/// Of the newest spectrum in the random run's average; more would make the average swing apart.
constexpr double kMostAveragingWeight = 1;

std::string Shown(const text::Decimal& number, std::string_view unit) {
  return text::Plain(number) + std::string(unit);
}

template <class Number>
Fault Outside(std::string_view what, Number value, const Bounds<Number>& bounds,
              std::string_view unit) {
  if (bounds.Hold(value)) return std::nullopt;
  return std::string(what) + " of " + Shown(value, unit) + " lies outside " +
         text::Plain(bounds.least) + " to " + Shown(bounds.most, unit) + ".";
}

template <class Number>
Fault Above(std::string_view what, Number value, std::type_identity_t<Number> most,
            std::string_view unit) {
  if (!(value > most)) return std::nullopt;
  return std::string(what) + " of " + Shown(value, unit) + " is above " + Shown(most, unit) + ".";
}

/// The entry stores a channel that is off as one value, and any other as one that a sensor can
/// give; a channel that was never given one holds 0, and any number up to a tenth is off as well.
/// A sensor said to give more than it does makes the table read low, and the drive climb; one said
/// to give less than any does makes it read high.
Fault ChannelFault(const TestProgram& program) {
  constexpr Bounds kSensitivities{kLeastSensitivity, kMostSensitivity};
  constexpr std::string_view kUnit = " mV/g";
  for (const int channel : {1, 2}) {
    const InputChannel& input = program.channels[channel];
    const double sensitivity = input.sensitivity;
    const bool off = sensitivity >= 0 && !input.IsOn();
    if (off || kSensitivities.HoldRounded(sensitivity)) continue;
    const std::string name = "Channel " + std::to_string(channel) + "'s sensitivity";
    if (sensitivity > kMostSensitivity) return Above(name, sensitivity, kMostSensitivity, kUnit);
    return name + " of " + Shown(sensitivity, kUnit) + " is below " +
           Shown(kLeastSensitivity, kUnit) +
           ", yet above the 0.1 mV/g or less of a channel that is off.";
  }
  return std::nullopt;
}

/// The first row that holds no point ends a random profile, so a point that is half there, or one
/// after such a row, would go unrun without a word.
Fault ProfileFault(const BreakPointTable& table) {
  const auto rows = std::span(table).subspan(1, kSavedBreakPoints - 1);
  bool ended = false;
  for (size_t row = 0; row < rows.size(); ++row) {
    const BreakPoint& point = rows[row];
    const std::string name = "Break point " + std::to_string(row + 1);
    if (ended && !point.IsEmpty()) return name + " follows an empty row, and would not be run.";
    if (point.IsEmpty() && (point.frequency != 0 || point.level != 0)) {
      return name + " has a frequency or level that is not above 0, and would not be run.";
    }
    ended = ended || point.IsEmpty();
  }
  return std::nullopt;
}

template <class Number>
Fault Below(std::string_view what, Number value, std::type_identity_t<Number> least,
            std::string_view unit) {
  if (value >= least) return std::nullopt;
  return std::string(what) + " of " + Shown(value, unit) + " is below " + Shown(least, unit) + ".";
}

Fault NegativeForceLimit(const ForceLimit& force) {
  // The entry takes none below 0; a negative limit would pass for a force that is never reached.
  return Below("The force limit", force.limit, 0, " lbf");
}

/// A row of 0 Hz holds no point; any other frequency is one that the sine grid's entry takes, and
/// no lower than that of the point in the row before it (an equal one is a step in level). A point
/// after an empty row is the editor's to judge, as the operator may still fill the gap. A level of
/// 0 is a row still to be finished; any other is one that the grid's cell takes.
Fault SineProfileFault(const BreakPointTable& table) {
  constexpr Bounds kSineFrequencies{kLowestSineFrequency, kHighestSineFrequency};
  float previous = 0;
  for (size_t row = 0; row < kSavedBreakPoints; ++row) {
    const auto [frequency, code, level] = table[row];
    const std::string name = "Break point #" + std::to_string(row + 1) + "'s ";
    if (level != 0) {
      if (Fault fault = Below(name + "acceleration", level, kLeastAcceleration, " g")) return fault;
      if (Fault fault = Above(name + "acceleration", level, kMostAcceleration, " g")) return fault;
    }
    if (frequency == 0) {
      previous = 0;
      continue;
    }
    if (Fault fault = Outside(name + "frequency", frequency, kSineFrequencies, " Hz")) return fault;
    if (frequency < previous) {
      return name + "frequency of " + Shown(frequency, " Hz") + " is below the " +
             Shown(previous, " Hz") + " of the one before it.";
    }
    previous = frequency;
  }
  return std::nullopt;
}

/// The stored rate, in the unit of its mode, that the rate box and the sweep mode can leave. The
/// first break point may have moved since the rate was entered, so a linear rate is held to the
/// highest first frequency that there can be.
Bounds<double> SweepRateBounds(SwpMode mode) {
  switch (mode) {
    case SwpMode::kLog: return {0, kFastestLog};
    case SwpMode::kLinear: return {0, kFastestLinear * kHighestSineFrequency};
    case SwpMode::kCalibrate: return {kShortestDwell, kMostRateEntry};
    default: return {kShortestDwell, kMostRateEntry * kSecondsPerMinute};
  }
}

std::string_view SweepRateUnit(SwpMode mode) {
  if (mode == SwpMode::kLog) return " oct/min";
  return mode == SwpMode::kLinear ? " Hz/s" : " s";
}

Fault SweepRateFault(const ProgramSettings& sweep) {
  const std::string_view unit = SweepRateUnit(sweep.sweep_mode);
  // A sweep that does not move would never end.
  if (!(sweep.sweep_rate > 0)) {
    return "The sweep rate of " + Shown(sweep.sweep_rate, unit) + " is not above 0.";
  }
  return Outside("The sweep rate", sweep.sweep_rate, SweepRateBounds(sweep.sweep_mode), unit);
}

/// A count below the least is raised to it as the schedule is chosen, so it matters only under
/// that schedule; a larger one than the box holds would be run as it stands.
Fault SweepCyclesFault(const RunParameters& run) {
  if (run.schedule != Schedule::kSweepCycles) {
    return Above("The sweep cycles", run.sweep_cycles, kMostSweepCycles, "");
  }
  return Outside("The sweep cycles", run.sweep_cycles, {kLeastSweepCycles, kMostSweepCycles}, "");
}

Fault SineFault(const TestProgram& program) {
  const ProgramSettings& sweep = program.settings;
  const RunParameters& run = program.parameters;
  for (const Fault& fault : {
           SweepRateFault(sweep),
           Outside("The resonance detection Q", sweep.resonance_q,
                   {kLeastResonanceQ, kMostResonanceQ}, ""),
           Above("The resonance dwell time", sweep.resonance_dwell_minutes, kLongestResonanceDwell,
                 " min"),
           SweepCyclesFault(run),
           Outside("The trip sensitivity", run.trip_sensitivity,
                   {kLeastTripSensitivity, kMostTripSensitivity}, ""),
           Outside("The servo speed", run.servo_speed, {kSlowestServo, kFastestServo}, ""),
           NegativeForceLimit(program.sine_force),
       }) {
    if (fault) return fault;
  }
  return SineProfileFault(program.break_points);
}

/// The peak box holds the response of a shock spectrum, and the pulse's own peak is stored.
Fault PulseFault(const ShockPulse& pulse) {
  const Bounds<float> peaks{PeakFromEntry(kLeastPeak, pulse.shape),
                            PeakFromEntry(kMostPeak, pulse.shape)};
  if (!peaks.Hold(pulse.peak)) {
    const auto shown = static_cast<float>(pulse.peak * (double{kMostPeak} / peaks.most));
    return "The pulse peak of " + Shown(shown, " g") + " lies outside " + text::Plain(kLeastPeak) +
           " to " + Shown(kMostPeak, " g") + ".";
  }
  return Outside<float>("The pulse duration", pulse.duration,
                        {LeastDuration(pulse.shape), kLongestReference}, " ms");
}

/// 0 is the automatic cutoff; any other is one of the list's.
Fault CutoffFault(double cutoff) {
  if (cutoff == 0) return std::nullopt;
  if (std::ranges::any_of(kControlCutoffs,
                          [cutoff](double listed) { return Near(cutoff, listed); })) {
    return std::nullopt;
  }
  std::string listed = "Auto (0)";
  for (const double choice : kControlCutoffs) listed += ", " + text::Plain(choice);
  return "The control frequency cutoff of " + Shown(cutoff, " Hz") +
         " is none of the list's: " + listed + " Hz.";
}

Fault ShockFault(const TestProgram& program) {
  const ProgramSettings& limits = program.settings;
  const RunParameters& run = program.parameters;
  // The run takes these as they stand: a limit beyond its range watches nothing, and a level at or
  // above full level equalises beyond the programmed pulse. A limit or detection time below its
  // range only makes the run stricter.
  for (const Fault& fault : {
           Above("The alarm offset", limits.alarm_offset, kMostShockAlarmOffset, " %"),
           Above("The abort offset", limits.abort_offset, kMostShockAbortOffset, " %"),
           limits.detect_in_percent
               ? Above("The detection time", limits.detect_time, kMostDetectPercent, " %")
               : Above("The detection time", limits.detect_time, kMostDetectMs, " ms"),
           Outside("The equalization level", run.equalisation_level, kEqualisationLevel, " dB"),
           Above("The repetition rate", run.repetition_seconds, kLongestRepetition, " s"),
           Above("The test pulse count", run.total_pulses, kMostShockPulses, ""),
           CutoffFault(limits.control_cutoff),
       }) {
    if (fault) return fault;
  }
  return PulseFault(program.pulse);
}

}  // namespace

Fault SystemFault(const VibrationSystem& system) {
  const struct {
    std::string_view what;
    double number;
    const Quantity& quantity;
  } numbers[] = {
      {"payload weight", system.payload_weight, kWeight},
      {"armature weight", system.armature_weight, kWeight},
      {"random force rating", system.max_random_force, kForce},
      {"sine force rating", system.max_sine_force, kForce},
      {"shock force rating", system.max_shock_force, kForce},
      {"velocity rating", system.max_velocity, kVelocity},
      {"displacement rating", system.max_displacement, kDisplacement},
  };
  // As the entries leave them, in whichever units the file shows them.
  for (const auto& [what, number, quantity] : numbers) {
    const double factor = quantity.Factor(system.units);
    const double shown = number * factor;
    const std::string name = "The shaker's " + std::string(what);
    const std::string unit = " " + std::string(quantity.Unit(system.units));
    if (shown < 0) return name + " of " + Shown(shown, unit) + " is negative.";
    const double most = LargestStored(quantity);
    if (number > most && !Near(number, most)) {
      return name + " of " + Shown(shown, unit) + " is above " + text::Format(most * factor, "0") +
             unit + ".";
    }
  }
  // A shaker file carries the random drive's shaping through the other kinds of test, which do not
  // keep which of the two it is; so the number need only be one of either. 0 is none given, for
  // which the random run takes its usual value.
  if (system.clip_or_kurtosis == 0) return std::nullopt;
  return Outside("The clip level or kurtosis", system.clip_or_kurtosis,
                 {kLeastClipLevel, kMostKurtosis}, "");
}

Fault ProgramFault(TestKind kind, const TestProgram& program) {
  if (Fault fault = ChannelFault(program)) return fault;
  if (Fault fault = SystemFault(program.system)) return fault;
  if (kind == TestKind::kRandom) {
    if (program.parameters.averaging_weight > kMostAveragingWeight) {
      return Above("The averaging weight", program.parameters.averaging_weight,
                   kMostAveragingWeight, "");
    }
    if (Fault fault = NegativeForceLimit(program.random_force)) return fault;
    return ProfileFault(program.break_points);
  }
  if (kind == TestKind::kShock) return ShockFault(program);
  if (kind == TestKind::kSine) return SineFault(program);
  return std::nullopt;
}

}  // namespace quorvel
