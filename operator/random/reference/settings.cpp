#include "operator/random/reference/settings.h"

#include <algorithm>
#include <cmath>

#include "operator/common/input_channels.h"
#include "platform/text/numbers.h"
#include "platform/text/times.h"

namespace quorvel {
namespace {

constexpr double kUsualAlarmOffset = 3;
constexpr double kUsualAbortOffset = 6;
constexpr double kUsualDetectBandwidth = 10;
constexpr std::chrono::minutes kUsualRunTime{10};
constexpr std::chrono::minutes kUsualCycleTime{1};
constexpr std::chrono::seconds kLongestTime = std::chrono::hours{100} - std::chrono::seconds{1};

double Within(Range range, double value) { return std::clamp(value, range.least, range.most); }

double WithinOr(Range range, double value, double usual) {
  return value > 0 ? Within(range, value) : usual;
}

void SettleChannels(TestProgram& program) {
  InputChannel& first = program.channels[1];
  InputChannel& second = program.channels[2];
  if (!first.IsOn() && !second.IsOn()) first.sensitivity = kUsualSensitivity;

  // Force limiting takes an accelerometer on channel 1 and a force sensor on channel 2.
  ForceLimit& force = program.random_force;
  force.on = force.on && force.limit > 0 && first.IsOn() && second.IsOn();
  program.control = force.on ? ControlMode::kChannel1 : LiveControl(program.control, first, second);
  if (program.control == ControlMode::kResonanceDwell) program.control = ControlMode::kChannel1;

  if (!first.IsOn()) first.alarm = first.abort = false;
  if (!second.IsOn() || force.on) second.alarm = second.abort = false;
}

void SettleLimits(TestProgram& program) {
  ProgramSettings& limits = program.settings;
  const auto& channels = program.channels;
  if (!channels[1].alarm && !channels[2].alarm) limits.alarm_high = limits.alarm_low = false;
  if (!channels[1].abort && !channels[2].abort) limits.abort_high = limits.abort_low = false;
  limits.alarm_offset = WithinOr(kAlarmRange, limits.alarm_offset, kUsualAlarmOffset);
  limits.abort_offset = WithinOr(kAbortRange, limits.abort_offset, kUsualAbortOffset);

  const double wanted =
      limits.detect_bandwidth > 0 ? limits.detect_bandwidth : kUsualDetectBandwidth;
  limits.detect_bandwidth = std::ranges::min(
      kDetectBandwidths, {}, [wanted](double offered) { return std::abs(offered - wanted); });
}

void SettleTime(std::string& time, std::chrono::seconds least, std::chrono::seconds usual) {
  time = text::Hms(std::clamp(text::ParseHms(time).value_or(usual), least, kLongestTime));
}

void SettleSchedule(RunParameters& run) {
  run.pretest_level = Within(kPretestRange, run.pretest_level);
  if (run.schedule != Schedule::kTimed) {
    run.schedule = Schedule::kNone;
    run.cycling = false;
  }
  // Nobody is there to release the hold at each on period.
  if (run.cycling) run.pretest_hold = false;
  SettleTime(run.run_time, kLeastRunTime, kUsualRunTime);
  SettleTime(run.on_time, kLeastCycleTime, kUsualCycleTime);
  SettleTime(run.off_time, kLeastCycleTime, kUsualCycleTime);
}

std::optional<std::string> Outside(const char* what, double value, Range range, const char* unit) {
  if (range.Holds(value)) return std::nullopt;
  return std::string(what) + " of " + text::Plain(value) + unit + " lies outside " +
         text::Plain(range.least) + " to " + text::Plain(range.most) + unit + ".";
}

}  // namespace

std::optional<std::string> RandomEntryFault(const TestProgram& program) {
  if (auto fault = EntryFault(program)) return fault;
  const ProgramSettings& limits = program.settings;
  for (auto fault :
       {Outside("The alarm limit", limits.alarm_offset, kAlarmRange, " dB"),
        Outside("The abort limit", limits.abort_offset, kAbortRange, " dB"),
        Outside("The pretest level", program.parameters.pretest_level, kPretestRange, " dB")}) {
    if (fault) return fault;
  }
  // The band is picked from a list.
  if (!std::ranges::count(kDetectBandwidths, limits.detect_bandwidth)) {
    return "The detection band of " + text::Plain(limits.detect_bandwidth) +
           " % is none of those offered.";
  }
  return std::nullopt;
}

void SettleProgram(TestProgram& program) {
  CompleteProfile(program.break_points);
  SettleChannels(program);
  SettleLimits(program);
  SettleSchedule(program.parameters);
  VibrationSystem& system = program.system;
  system.clip_or_kurtosis =
      WithinOr(ShapingRange(system), system.clip_or_kurtosis, kUsualClipOrKurtosis);
}

}  // namespace quorvel
