/*
 * Averages each channel's spectra and judges whether the input has settled, its signal is lost or
 * its limits are exceeded. `AverageChannel` updates `monitor.Psd`, which `CheckSettled` reads and
 * may partly reset. `SignalLost` and `JudgeLimits` store nothing, so the caller carries the
 * previous level and the armed flag from call to call.
 */
#include "operator/random/servo/monitor.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "operator/random/servo/input.h"

namespace quorvel {
namespace {

constexpr double kMostLevel = 100;

/// The share that the old average keeps. Counts this evaluation, and answers a restart request.
double NextWeight(MonitorState& monitor, bool running, const TestPlan& plan) {
  constexpr int kCountAfterStartUp = 3;
  const double start_up = plan.Fine() ? 0.4 : 0.7;
  const double fast = plan.Fine() ? 0.03 : 0.06;

  // The exchange clears the request, so it acts on one evaluation only. After a fast restart the
  // count of 1 lets the next spectrum weigh at least a half while running.
  switch (std::exchange(monitor.AvgRst, AverageRestart::kNone)) {
    case AverageRestart::kStartUp: monitor.AvgCnt = kCountAfterStartUp; return start_up;
    case AverageRestart::kFast: monitor.AvgCnt = 1; return running ? fast : start_up;
    case AverageRestart::kNone: break;
  }
  // Counted before use: after a start-up's 3 this makes 4, so the new spectrum weighs a quarter,
  // or the programmed weight if that is greater.
  ++monitor.AvgCnt;
  // A plain mean, until that would be slower than the programmed exponential average.
  const double steady =
      1 - std::max(plan.program.parameters.averaging_weight, 1.0 / monitor.AvgCnt);
  return running ? steady : start_up;
}

/// Per cent of the band beyond a pair of limit lines.
struct Shares {
  double above = 0;
  double below = 0;
};

Shares SharesBeyond(double offset_db, ConstLines psd, double sensitivity, const TestPlan& plan) {
  // A line this near the sensor's own noise proves nothing by being high.
  constexpr double kNoiseFloorTimesSensitivity = 0.002;
  // The less sensitive the channel, the higher its floor.
  const double noise_floor = kNoiseFloorTimesSensitivity / sensitivity;
  // An offset of 3 dB gives about 2, so a line counts when above twice its reference or below half
  // of it.
  const double ratio = PowerRatio(offset_db);
  const double first_break_point = plan.program.break_points[1].frequency;
  const bool logarithmic = plan.program.settings.log_bandwidth;
  const LineGrid grid = plan.Grid();

  Shares shares;
  for (int line = 1; line <= kLastLine; ++line) {
    const float reference = plan.reference.lines[line];
    if (!InBand(reference) || grid.Frequency(line) < first_break_point) continue;
    if (psd[line] > reference * ratio && psd[line] > noise_floor) {
      shares.above += plan.ShareOfBand(line, logarithmic);
    } else if (psd[line] < reference / ratio) {
      shares.below += plan.ShareOfBand(line, logarithmic);
    }
  }
  return shares;
}

}  // namespace

ChannelLevels AverageChannel(MonitorState& monitor, ConstLines density, int first_line,
                             bool running, const TestPlan& plan) {
  constexpr float kLeastSummedReference = 1.2e-6F;
  const double weight = NextWeight(monitor, running, plan);
  const bool every_line = plan.program.parameters.full_bandwidth;
  double power = 0;
  double latest_power = 0;
  for (int line = 1; line <= kLastLine; ++line) {
    const double raw = line < first_line ? 0 : density[line];
    // `weight` belongs to the old average, hence the order of the arguments. The clamp keeps
    // silent lines at the cleared level instead of letting them decay to zero; the latest power is
    // summed from the unclamped values.
    const double average =
        std::clamp<double>(std::lerp(raw, monitor.Psd[line], weight), kClearedLevel, kMostLevel);
    monitor.Psd[line] = static_cast<float>(average);
    // Without the full bandwidth, lines with next to no reference are averaged but left out of
    // both levels.
    if (every_line || plan.reference.lines[line] > kLeastSummedReference) {
      power += average * plan.line_spacing;
      latest_power += raw * plan.line_spacing;
    }
  }
  return {.averaged = std::sqrt(power), .latest = std::sqrt(latest_power)};
}

bool CheckSettled(MonitorState& monitor, int first_line, double reference_grms) {
  constexpr double kWidestBandHz = 2000;
  constexpr int kLowestLines = 3;
  constexpr float kFreshLevel = 1.1e-6F;
  // The bound is the density of the whole reference power spread evenly over 2000 Hz: 10 g rms
  // gives 0.05 g²/Hz.
  if (monitor.Psd[first_line] < reference_grms * reference_grms / kWidestBandHz) return true;
  // This changes the average itself. With `first_line` among these three, a second call before
  // another spectrum is averaged would judge the reset value and not the input.
  std::ranges::fill(Used(monitor.Psd).first(kLowestLines), kFreshLevel);
  return false;
}

bool SignalLost(int channel, ControlMode control, double level, double previous_level,
                double noise_level) {
  constexpr double kLeastOverNoise = 1.5;
  constexpr double kLeastOfPrevious = 0.1;
  const ControlMode other_alone = channel == 1 ? ControlMode::kChannel2 : ControlMode::kChannel1;
  // The higher bound decides: with noise of 0.2 and a previous level of 5, the signal is lost
  // below 0.5, not 0.3.
  return control != other_alone &&
         level < std::max(kLeastOverNoise * noise_level, kLeastOfPrevious * previous_level);
}

LimitFlags ConfiguredLimits(const TestProgram& program, int channel) {
  const InputChannel& input = program.channels[channel];
  const ProgramSettings& limits = program.settings;
  return {.upper_alarm = input.alarm && limits.alarm_high,
          .lower_alarm = input.alarm && limits.alarm_low,
          .upper_abort = input.abort && limits.abort_high,
          .lower_abort = input.abort && limits.abort_low};
}

LimitVerdict JudgeLimits(ConstLines psd, int channel, bool armed, const TestPlan& plan) {
  constexpr double kArmingShareOfThreshold = 0.8;
  if (!plan.alarms_on) return {};

  const InputChannel& input = plan.program.channels[channel];
  const ProgramSettings& limits = plan.program.settings;
  const LimitFlags configured = ConfiguredLimits(plan.program, channel);
  const double threshold = limits.detect_bandwidth;
  Shares alarm = SharesBeyond(limits.alarm_offset, psd, input.sensitivity, plan);
  Shares abort = SharesBeyond(limits.abort_offset, psd, input.sensitivity, plan);
  if (!configured.upper_alarm) alarm.above = 0;
  if (!configured.lower_abort) abort.below = 0;
  // The lower alarm line also arms a lower abort, so it is watched for either.
  if (!input.alarm || !(limits.alarm_low || limits.abort_low)) alarm.below = 0;

  // Without the channel's alarm its abort line decides the arming. A lower side that is switched
  // off was set to 0 above, so it does not delay it.
  const double still_below = input.alarm ? alarm.below : abort.below;
  // Once armed, a channel stays so for as long as the caller passes the flag back and the alarms
  // are on. With a threshold of 10% it arms below 8% but trips at 10%, so a share hovering near
  // the threshold on the way up does not arm and trip in turn.
  armed |= (input.alarm || input.abort) && still_below < kArmingShareOfThreshold * threshold;
  // Upper limits act without arming, since a spectrum rising from silence cannot break them by
  // being low.
  return {.armed = armed,
          .exceeded = {.upper_alarm = configured.upper_alarm && alarm.above >= threshold,
                       .lower_alarm = armed && configured.lower_alarm && alarm.below >= threshold,
                       .upper_abort = configured.upper_abort && abort.above >= threshold,
                       .lower_abort = armed && configured.lower_abort && abort.below >= threshold},
          .alarm_clear = alarm.above < threshold && alarm.below < threshold};
}

}  // namespace quorvel
