#include "operator/random/records/traces.h"

#include <algorithm>

#include "platform/text/rounding.h"

namespace quorvel {
namespace {

/// A drive below this rms is silence.
constexpr double kLeastDriveRms = 1.1;
/// In g rms: the drive is drawn as if the control level were at least this.
constexpr double kLeastDriveLevel = 0.5;
constexpr double kLeastFineDriveLevel = 2;
constexpr double kDriveBelowControl = 5;

constexpr float kLeastDenominator = 1e-6F;
constexpr float kLargestRatio = 100;

void PlotDensity(Lines plot, ConstLines density) {
  std::ranges::transform(Used(density), Used(plot).begin(),
                         [](float value) { return std::max(kLeastDrawn, value); });
}

void PlotDrive(Lines plot, const TraceSources& run) {
  const bool silent = run.phase != RandomPhase::kStopped && run.drive_rms < kLeastDriveRms;
  const double level =
      std::max(run.control_level,
               run.resolution == Resolution::kFine ? kLeastFineDriveLevel : kLeastDriveLevel);
  const double scale =
      silent ? 0 : level / (kDriveBelowControl * std::max(run.drive_rms, kLeastDriveRms));
  std::ranges::transform(Used(run.drive), Used(plot).begin(), [scale](float magnitude) {
    return std::max(kNotDrawn, text::ToSingle(std::pow(magnitude * scale, 2)));
  });
}

void PlotRatio(Lines plot, ConstLines numerator, ConstLines denominator, TraceNumber number,
               const TraceSources& run) {
  const bool first = number == TraceNumber::kFirst;
  const double lowest = run.first_break_point - (first ? run.spacing / 2 : 0);
  const bool excited = run.phase != RandomPhase::kNoiseTest && run.phase != RandomPhase::kLoopTest;
  for (int line = 1; line <= kLastLine; ++line) {
    if (excited && InBand(run.reference[line]) && line * run.spacing >= lowest) {
      const float ratio = numerator[line] / std::max(denominator[line], kLeastDenominator);
      plot[line] = std::clamp(std::sqrt(ratio), kLeastDrawn, kLargestRatio);
    } else {
      plot[line] = first ? kLeastDrawn : 1;
    }
  }
}

}  // namespace

void BuildTrace(Lines plot, DataSrc source, TraceNumber number, const TraceSources& run) {
  switch (source) {
    case DataSrc::kChannel1: return PlotDensity(plot, run.channel1);
    case DataSrc::kChannel2: return PlotDensity(plot, run.channel2);
    case DataSrc::kControl: return PlotDensity(plot, run.control);
    case DataSrc::kDrive: return PlotDrive(plot, run);
    case DataSrc::kCh1OverCh2: return PlotRatio(plot, run.channel1, run.channel2, number, run);
    case DataSrc::kCh2OverCh1: return PlotRatio(plot, run.channel2, run.channel1, number, run);
    default: return;
  }
}

}  // namespace quorvel
