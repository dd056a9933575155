#include "operator/common/program_checks.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "operator/common/input_channels.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

using Fault = std::optional<std::string>;

struct Bounds {
  double least;
  double most;

  bool Hold(double value) const { return value >= least && value <= most; }
};

// As the shock screen's entries take them.
constexpr Bounds kShockAlarmOffset{2, 49};  ///< Per cent of the peak.
constexpr Bounds kShockAbortOffset{3, 50};
constexpr Bounds kDetectPercent{0, 100};  ///< Of the pulse length.
constexpr Bounds kDetectMs{0, 1000};
constexpr Bounds kEqualisationLevel{-20, -1};  ///< dB under the full pulse.
constexpr double kLongestRepetition = 100;     ///< Seconds between pulses.
constexpr int kMostPulses = 1'000'000;

/// Of the newest spectrum in the random run's average; more would make the average swing apart.
constexpr double kMostAveragingWeight = 1;

std::string Shown(double number) { return text::Plain(number); }

Fault Outside(std::string_view what, double value, const Bounds& bounds, std::string_view unit) {
  if (bounds.Hold(value)) return std::nullopt;
  return std::string(what) + " of " + Shown(value) + std::string(unit) + " lies outside " +
         Shown(bounds.least) + " to " + Shown(bounds.most) + std::string(unit) + ".";
}

Fault ChannelFault(const TestProgram& program) {
  // A sensor said to give more than it does makes the table read low, and the drive climb.
  for (const int channel : {1, 2}) {
    const double sensitivity = program.channels[channel].sensitivity;
    if (sensitivity > kMostSensitivity) {
      return "The sensitivity of channel " + std::to_string(channel) + ", " + Shown(sensitivity) +
             " mV/g, is above the highest of " + Shown(kMostSensitivity) + " mV/g.";
    }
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

Fault ShockFault(const TestProgram& program) {
  const ProgramSettings& limits = program.settings;
  const RunParameters& run = program.parameters;
  // The run takes these as they stand: a limit beyond its range watches nothing, and a level at or
  // above full level equalises beyond the programmed pulse.
  for (const Fault& fault : {
           Outside("The alarm offset", limits.alarm_offset, kShockAlarmOffset, " %"),
           Outside("The abort offset", limits.abort_offset, kShockAbortOffset, " %"),
           limits.detect_in_percent
               ? Outside("The detection time", limits.detect_time, kDetectPercent, " %")
               : Outside("The detection time", limits.detect_time, kDetectMs, " ms"),
           Outside("The equalization level", run.equalisation_level, kEqualisationLevel, " dB"),
       }) {
    if (fault) return fault;
  }
  if (run.repetition_seconds > kLongestRepetition) {
    return "The repetition rate of " + Shown(run.repetition_seconds) + " s is above " +
           Shown(kLongestRepetition) + " s per pulse.";
  }
  if (run.total_pulses > kMostPulses) {
    return "The count of " + Shown(run.total_pulses) + " test pulses is above " +
           Shown(kMostPulses) + ".";
  }
  return std::nullopt;
}

}  // namespace

Fault SystemFault(const VibrationSystem& system) {
  const std::pair<std::string_view, double> numbers[] = {
      {"payload weight", system.payload_weight},
      {"armature weight", system.armature_weight},
      {"random force rating", system.max_random_force},
      {"sine force rating", system.max_sine_force},
      {"shock force rating", system.max_shock_force},
      {"velocity rating", system.max_velocity},
      {"displacement rating", system.max_displacement},
  };
  for (const auto& [what, number] : numbers) {
    if (number < 0) return "The shaker's " + std::string(what) + " is negative.";
  }
  return std::nullopt;
}

Fault ProgramFault(TestKind kind, const TestProgram& program) {
  if (Fault fault = ChannelFault(program)) return fault;
  if (Fault fault = SystemFault(program.system)) return fault;
  if (kind == TestKind::kRandom) {
    if (program.parameters.averaging_weight > kMostAveragingWeight) {
      return "The averaging weight of " + Shown(program.parameters.averaging_weight) +
             " is above " + Shown(kMostAveragingWeight) + ".";
    }
    return ProfileFault(program.break_points);
  }
  if (kind == TestKind::kShock) return ShockFault(program);
  return std::nullopt;
}

}  // namespace quorvel
