#include <algorithm>
#include <cmath>
#include <optional>

#include "operator/common/test_state.h"
#include "operator/graphs/contract.h"
#include "operator/graphs/geometry.h"
#include "operator/graphs/overlay.h"
#include "operator/shock/results/legend.h"
#include "operator/shock/results/shock_graphs.h"
#include "operator/shock/results/targets.h"
#include "platform/host/clock.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

using forms::Point;

constexpr double kPointsPerMs = 0.0441;
constexpr float kShortPulseMs = 2;
/// The sample that the main pulse is shown relative to lies this far before it.
constexpr double kSamplesBeforePulse = 5;
constexpr double kServicePeriod = 2;  ///< s
/// The drive is drawn at this share of the next reference, or of the peak when there is none.
constexpr double kDriveShare = 0.5;
constexpr double kDriveShareWithoutReference = 0.1;
constexpr int kProgressBetweenTraces = 5;

double FirstSamplesMean(std::span<const float> series) {
  return (SampleOf(series, 0) + SampleOf(series, 1) + SampleOf(series, 2)) / 3;
}

/// The control signal's count at sample `i`, or that of one channel.
double Count(const PulseSeries& received, DataSrc source, ControlMode control, double i) {
  const double one = NearestSampleOf(received.channel1, i);
  const double two = NearestSampleOf(received.channel2, i);
  if (source == DataSrc::kChannel1) return one;
  if (source == DataSrc::kChannel2) return two;
  switch (control) {
    case ControlMode::kChannel1: return one;
    case ControlMode::kChannel2: return two;
    case ControlMode::kAverage: return (one + two) / 2;
    default: return std::abs(two) >= std::abs(one) ? two : one;
  }
}

double ZeroOffset(const PulseSeries& received, DataSrc source, const ReceivedSetup& setup) {
  const double one = FirstSamplesMean(received.channel1);
  const double two = FirstSamplesMean(received.channel2);
  if (source == DataSrc::kChannel1) return setup.calibration_run ? 0 : one;
  if (source == DataSrc::kChannel2) return two;
  switch (setup.control) {
    case ControlMode::kChannel1: return one;
    case ControlMode::kChannel2: return two;
    case ControlMode::kAverage: return (one + two) / 2;
    default:
      return std::abs(SampleOf(received.channel2, 0)) >= std::abs(SampleOf(received.channel1, 0))
                 ? two
                 : one;
  }
}

bool IsTraceSource(DataSrc source) {
  return source == DataSrc::kChannel1 || source == DataSrc::kChannel2 ||
         source == DataSrc::kDrive || source == DataSrc::kControl;
}

/// Ramps out what lies under the main pulse, so that a received pulse shows as the reference does
/// with its pre- and post-pulses hidden.
class ShownRelativeToPulse {
 public:
  ShownRelativeToPulse(const ReceivedSetup& setup, double level_before_pulse)
      : durations_(setup.durations),
        length_(setup.reference_length),
        // A pulse too short to be drawn has no post-pulse ramp to take out.
        has_post_pulse_(setup.durations.post_pulse * kShockSamplesPerMs >= 1),
        before_(-level_before_pulse) {}

  double At(double i) {
    if (i >= length_) return value_;
    const double ms = i / kShockSamplesPerMs;
    const double pre = durations_.pre_pulse;
    const double pulse_end = pre + durations_.pulse;
    if (ms < pre) {
      value_ = before_ * ms / pre;
    } else if (ms > pulse_end && has_post_pulse_) {
      value_ = before_ * (1 - (ms - pulse_end) / durations_.post_pulse);
    }
    return value_;
  }

 private:
  SegmentDurations durations_;
  double length_;
  bool has_post_pulse_;
  double before_;
  double value_ = 0;
};

class TimeTraces {
 public:
  TimeTraces(const PulseSeries& received, std::span<const float> drive, const ReceivedSetup& setup,
             const DrawingHooks& hooks)
      : received_(received), drive_(drive), setup_(setup), hooks_(hooks) {
    const GraphSettings& graph = GphTbl[kShockTimeGraph];
    left_ = graph.x_from - setup.time_step;
    to_ = graph.x_to;
    const LevelRange shown = ShownTimeLevels(graph, setup.polarity_a || setup.calibration_run);
    level_from_ = shown.from;
    level_to_ = shown.to;
    step_ = (graph.x_to - graph.x_from) * kPointsPerMs;
    if (!(step_ >= 1) || Pulse.duration < kShortPulseMs) step_ = 1;
    // As the table felt it: by the sign of the measurement chain alone, as the reference is drawn.
    // The drive is drawn as the screen made it.
    sign_ = -kGPerCount * (setup.negative_shaker_sign ? -1 : 1);
    polled_ = host::Now();
  }

  bool Drawable() const {
    return to_ > left_ && level_to_ != level_from_ && std::isfinite(to_ - left_) &&
           std::isfinite(level_to_ - level_from_);
  }

  void Draw(DataSrc source, forms::Color color) {
    if (!IsTraceSource(source) || !setup_.received) return;
    const bool drive = source == DataSrc::kDrive;
    const double offset = drive ? 0 : ZeroOffset(received_, source, setup_);
    const auto value = [&](double i) {
      return sign_ * (Count(received_, source, setup_.control, i) - offset);
    };
    const double drive_scale = drive ? DriveScale() : 0;
    std::optional<ShownRelativeToPulse> hiding;
    if (!drive && GphTbl[kShockTimeGraph].HidesPrePost()) {
      const double before = std::max(
          0.0,
          std::nearbyint(setup_.durations.pre_pulse * kShockSamplesPerMs - kSamplesBeforePulse));
      hiding.emplace(setup_, value(before));
    }

    Point at{0, Y(0)};
    if (left_ < 0) at = Line(at, {X(0), at.y}, color);
    for (double i = 0; i <= setup_.frame_length; i += step_) {
      const double g = drive ? NearestSampleOf(drive_, i) * drive_scale : value(i);
      const double h = hiding ? hiding->At(i) : 0;
      at = Line(at, {X(i * kTraceMsPerSample), Y(g + h)}, color);
      if (at.x > kShockPlotWidth) break;
      ServiceUnit();
    }
  }

 private:
  double X(double ms) const { return kShockPlotWidth * (ms - left_) / (to_ - left_); }
  double Y(double g) const {
    return kShockPlotHeight * (1 - (g - level_from_) / (level_to_ - level_from_));
  }

  Point Line(Point from, Point to, forms::Color color) {
    GphLine(from, to, color, LineTarget::kGraph);
    return to;
  }

  /// g per DAC count: the drive's largest excursion stands at half the next reference.
  double DriveScale() const {
    double largest = 0;
    for (double i = 0; i <= setup_.frame_length; i += step_) {
      largest = std::max(largest, std::abs(NearestSampleOf(drive_, i)));
    }
    if (largest == 0) largest = 1;
    const double share =
        setup_.target_ratio == 0 ? kDriveShareWithoutReference : kDriveShare * setup_.target_ratio;
    return Pulse.peak * share / largest;
  }

  void ServiceUnit() {
    if (host::SecondsSince(polled_) < kServicePeriod) return;
    if (hooks_.service_unit) hooks_.service_unit();
    polled_ = host::Now();
  }

  const PulseSeries& received_;
  std::span<const float> drive_;
  const ReceivedSetup& setup_;
  const DrawingHooks& hooks_;
  double left_ = 0;
  double to_ = 0;
  double level_from_ = 0;
  double level_to_ = 0;
  double step_ = 1;
  double sign_ = 0;
  host::Instant polled_;
};

std::optional<double> PeakOf(DataSrc source, const ReceivedSetup& setup) {
  switch (source) {
    case DataSrc::kChannel1: return setup.peak1;
    case DataSrc::kChannel2: return setup.peak2;
    case DataSrc::kControl: return setup.control_peak;
    default: return std::nullopt;
  }
}

/// Each peak stands in its trace's row of the legend, clear of the names. The grid and the traces
/// are drawn by then, so the peaks are labels: what lies beneath them makes way.
void WritePeaks(forms::Canvas& canvas, const ReceivedSetup& setup) {
  const GraphSettings& graph = GphTbl[kShockTimeGraph];
  const LegendPlace place = TimeHistoryLegendPlace(canvas, graph.width);
  double names = 0;
  for (const LegendSlot& slot : TimeHistoryLegend()) {
    if (slot.color != forms::kBlack) names = std::max(names, canvas.TextWidth(slot.text + "   "));
  }
  const double x = std::max(graph.width - (PrtFlag ? 1065 : 1140), place.left + names);
  const auto write = [&](DataSrc source, int row, forms::Color color) {
    const std::optional<double> peak = PeakOf(source, setup);
    if (!peak) return;
    canvas.SetTextColor(color);
    // In the unit of the reference's legend below it.
    canvas.PrintAt({x, place.Row(row)}, text::Format(*peak, "0.00") + " gpk");
  };
  canvas.SetLabelling(true);
  write(graph.trace1, 0, kTrace1Color);
  write(graph.trace2, 1, kTrace2Color);
  canvas.SetLabelling(false);
  canvas.SetTextColor(forms::kBlack);
}

}  // namespace

void PlotChannelAccel(const PulseSeries& received, std::span<const float> drive,
                      const ReceivedSetup& setup, const DrawingHooks& hooks) {
  UseShockGraph(kShockTimeGraph);
  if (!GphPic) return;
  // A copy for the clipboard takes the traces into the picture; otherwise the last pulse's go.
  if (GphClip && !PrtFlag) GphPic->SetPersistent(true);
  if (!GphClip && !PrtFlag) GphPic->Clear();
  forms::Canvas& canvas = *GphPic;
  canvas.SetDrawStyle(forms::LineStyle::kSolid);
  canvas.SetDrawWidth(PrtFlag ? 4 : 1);

  const GraphSettings& graph = GphTbl[kShockTimeGraph];
  TimeTraces traces(received, drive, setup, hooks);
  if (traces.Drawable()) traces.Draw(graph.trace2, kTrace2Color);
  if (hooks.progress) hooks.progress(kProgressBetweenTraces);
  if (traces.Drawable()) traces.Draw(graph.trace1, kTrace1Color);

  if (!setup.calibration_run) {
    canvas.SetTextFont({"Arial", PrtFlag ? 10.0 : 12.0});
    WritePeaks(canvas, setup);
  }
  if (GphClip && !PrtFlag) canvas.SetPersistent(false);
  if (hooks.progress) hooks.progress(0);
}

}  // namespace quorvel
