#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "operator/common/test_state.h"
#include "operator/graphs/contract.h"
#include "operator/graphs/frame_texts.h"
#include "operator/graphs/geometry.h"
#include "operator/graphs/overlay.h"
#include "operator/shock/results/legend.h"
#include "operator/shock/results/shock_graphs.h"
#include "operator/shock/results/targets.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

using forms::Canvas;
using forms::Color;
using forms::LineStyle;
using forms::Point;

inline constexpr Color kAlarmColor = forms::Rgb(255, 255, 0);
inline constexpr Color kAbortColor = forms::kRed;

constexpr double kOutlineGap = 20;
constexpr int kOutlineWidth = 8;
constexpr double kTimeLabelSize = 8;
constexpr double kDigitHalfWidth = 36;
/// Where the level labels' numbers begin.
constexpr double kLevelLabelLeft = 56;
/// The largest index the reference lines may read: the end of the long frame.
constexpr double kLastLineSample = 65536;
/// About this many points across the visible span.
constexpr double kPointsPerMs = 0.0441;
constexpr float kShortPulseMs = 2;
constexpr Point kCaptionCorner{48, 0};
constexpr Point kTitleCorner{3000, 58};
constexpr double kLegendInset = 2160;
constexpr double kLegendPitch = 232;
constexpr double kRightMargin = 40;
/// A small picture makes the texts taller in plot units than the usual distances between them.
constexpr double kLeastPitch = 0.9;

bool OnPaper() { return PrtFlag; }
double Sized(double screen, double paper) { return OnPaper() ? paper : screen; }

const char* Pattern(double step, bool one_gets_a_decimal) {
  if (step <= 0.1) return ".00";
  if (step < 1 || (one_gets_a_decimal && step == 1)) return ".0";
  return "0";
}

bool ReadsAsZero(const std::string& label) { return text::LeadingNumber(label) == 0; }

void DrawGrid(Canvas& canvas, double width, double height, int across, int down) {
  const auto verticals = [&](double first, LineStyle style, int paper) {
    canvas.SetDrawStyle(style);
    canvas.SetDrawWidth(OnPaper() ? paper : 1);
    for (double k = first; k < across; ++k) {
      canvas.DrawLine({width * k / across, 0}, {width * k / across, height}, kGridColor);
    }
  };
  const auto horizontals = [&](double first, LineStyle style, int paper) {
    canvas.SetDrawStyle(style);
    canvas.SetDrawWidth(OnPaper() ? paper : 1);
    for (double k = first; k < down; ++k) {
      const double y = height - height * k / down;
      canvas.DrawLine({0, y}, {width, y}, kGridColor);
    }
  };
  verticals(1, LineStyle::kSolid, 8);
  verticals(0.5, LineStyle::kDotted, 4);
  horizontals(1, LineStyle::kSolid, 6);
  horizontals(0.5, LineStyle::kDotted, 3);
}

/// Where the labels read 0, to be drawn in red once the labels stand.
struct ZeroLines {
  std::optional<double> x;
  std::optional<double> y;

  void Draw(Canvas& canvas, const GraphSettings& graph) const {
    canvas.SetDrawStyle(LineStyle::kSolid);
    if (x) canvas.DrawLine({*x, 0}, {*x, graph.height}, forms::kRed);
    if (y) canvas.DrawLine({0, *y}, {graph.width, *y}, forms::kRed);
  }
};

void WriteTimeLabels(Canvas& canvas, const GraphSettings& graph, const TimeDivisions& divisions,
                     int across, ZeroLines& zero) {
  const double step = divisions.time_step;
  for (int k = 1; k < across; ++k) {
    const std::string label = text::Format(graph.x_from + (k - 1) * step, Pattern(step, false));
    const double x = graph.width * k / across;
    if (ReadsAsZero(label)) zero.x = x;
    const double rise = std::max(Sized(163, 185), canvas.TextHeight());
    canvas.PrintAt({x - kDigitHalfWidth * label.size(), graph.height - rise}, label);
  }
}

void WriteLevelLabels(Canvas& canvas, const GraphSettings& graph, const TimeDivisions& divisions,
                      int down, bool upright, ZeroLines& zero) {
  const double step = divisions.level_step;
  const double bottom = ShownTimeLevels(graph, upright).from;
  // Blanks before each label keep its row clear from the plot's edge, inside the frame: a line
  // that runs in along it would otherwise leave a stroke before the number, and "0" would read as
  // "-0" or "=0".
  const double blank = std::max(canvas.TextWidth(" "), 1.0);
  const std::string lead(static_cast<size_t>(std::ceil((kLevelLabelLeft - kOutlineGap) / blank)),
                         ' ');
  for (int k = 1; k < down; ++k) {
    const std::string label = text::Format(bottom + k * step, Pattern(step, true));
    const double y = graph.height - graph.height * k / down;
    if (ReadsAsZero(label)) zero.y = y;
    canvas.PrintAt({kOutlineGap, y - 78}, lead);
    canvas.PrintAt({kLevelLabelLeft, y - 78}, label);
  }
}

/// The calibration pulse is not the program's, so the program's segments say nothing about it.
bool HidesPulses(const DrawnReference& reference) {
  return GphTbl[kShockTimeGraph].HidesPrePost() && Pulse.shape != PulseShape::kShockSpectrum &&
         !reference.calibration_run;
}

std::string ReferenceLegend() {
  const bool plain =
      Pulse.shape != PulseShape::kShockSpectrum && Pulse.pre_post != PrePostOpt::kMilStd810;
  const std::string lead = "Reference:  ";
  // The peak the table is to feel, with its sign.
  const double peak = TableSign(Pulse.polarity_a) * Pulse.peak;
  if (plain && !GphTbl[kShockTimeGraph].HidesPrePost()) {
    return lead + text::Format(peak, "0.00") + " \u0394gpk";
  }
  return lead + text::Format(peak, plain ? "0.0" : "0.00") + " gpk";
}

/// The time history names only the traces that it can draw.
std::string TraceName(DataSrc source) {
  const bool drawn = source == DataSrc::kChannel1 || source == DataSrc::kChannel2 ||
                     source == DataSrc::kControl || source == DataSrc::kDrive;
  return drawn ? SourceName(source) : "";
}

}  // namespace

std::vector<LegendSlot> TimeHistoryLegend() {
  const GraphSettings& graph = GphTbl[kShockTimeGraph];
  const LegendSlot reference{graph.show_reference ? ReferenceLegend() : ""};
  if (ShokMode == ShockScreen::kProgram) return {reference};
  const std::string first = TraceName(graph.trace1);
  const std::string second = TraceName(graph.trace2);
  if (first.empty()) return {reference};
  if (second.empty()) return {{first, kTrace1Color}, reference};
  return {{first, kTrace1Color}, {second, kTrace2Color}, reference};
}

LegendPlace TimeHistoryLegendPlace(const forms::Canvas& canvas, double plot_width) {
  double widest = 0;
  for (const LegendSlot& slot : TimeHistoryLegend()) {
    widest = std::max(widest, canvas.TextWidth(slot.text));
  }
  // The reference's legend is long, and must not run off the plot.
  return {std::min(plot_width - kLegendInset, plot_width - kRightMargin - widest),
          std::max(kLegendPitch, canvas.TextHeight())};
}

namespace {

void WriteLegend(Canvas& canvas, double width) {
  canvas.SetTextSize(Sized(12, 10));
  const LegendPlace place = TimeHistoryLegendPlace(canvas, width);
  int row = 0;
  for (const LegendSlot& slot : TimeHistoryLegend()) {
    canvas.SetTextColor(slot.color);
    canvas.PrintAt({place.left, place.Row(row++)}, slot.text);
  }
  canvas.SetTextColor(forms::kBlack);
  canvas.SetTextSize(kTimeLabelSize);
}

/// Between the time history's values and its plot.
struct TimeScale {
  double left;  ///< ms at the left edge, one division before the range.
  double to;
  LevelRange levels;  ///< As shown: the table's.
  double sign;        ///< From the pulse's own values to the table's.

  double X(double ms) const { return kShockPlotWidth * (ms - left) / (to - left); }
  /// Of a value of the reference, which holds the pulse the way it is asked for.
  double Y(double g) const {
    return kShockPlotHeight * (1 - (sign * g - levels.from) / (levels.to - levels.from));
  }
};

/// One segment of a polyline through `GphLine`, from the last true point on.
class Polyline {
 public:
  Polyline(Point start, Color color) : at_(start), color_(color) {}
  void To(Point next) {
    GphLine(at_, next, color_, LineTarget::kGraph);
    at_ = next;
  }

 private:
  Point at_;
  Color color_;
};

/// What the hidden pre- and post-pulse ramps take off a line at `ms`, from the segments of the
/// reference drawn. Between the ramps the last correction holds. "Minimum Drive Power" has no
/// post-pulse: its lines join the reference at 0 once the pulse's last sample is past.
class HidingCorrection {
 public:
  HidingCorrection(const Segments& segments, double offset, bool hidden)
      : segments_(segments), offset_(offset), hidden_(hidden), value_(offset) {}

  double At(double ms, double sample) {
    if (!hidden_) return value_;
    const SegmentDurations& d = segments_.durations;
    const SegmentAmplitudes& a = segments_.amplitudes;
    if (ms < d.pre_pulse) {
      value_ = offset_ - a.pre_pulse * ms / d.pre_pulse;
    } else if (ms > d.pre_pulse + d.pulse) {
      if (Pulse.pre_post == PrePostOpt::kMinimumDrivePower) {
        if (sample == 0) value_ = 0;
      } else if (d.post_pulse * kShockSamplesPerMs >= 1) {
        value_ = offset_ - a.post_pulse * (1 - (ms - d.pre_pulse - d.pulse) / d.post_pulse);
      }
    }
    return value_;
  }

 private:
  Segments segments_;
  double offset_;
  bool hidden_;
  double value_;
};

void DrawLine(const TimeScale& scale, std::span<const float> series, int32_t length,
              const Segments& segments, bool hidden, double offset, double step, Color color) {
  HidingCorrection correction(segments, offset, hidden);
  Polyline line({0, scale.Y(offset)}, color);
  if (scale.left < 0) line.To({scale.X(0), scale.Y(offset)});
  double c = offset;
  for (double i = 0; i <= kLastLineSample; i += step) {
    const double ms = i / kShockSamplesPerMs;
    const double sample = NearestSampleOf(series, i);
    c = correction.At(ms, sample);
    line.To({scale.X(i * kTraceMsPerSample), scale.Y(sample + c)});
    if (sample == 0 && i > length) break;
  }
  line.To({kShockPlotWidth, scale.Y(c)});
}

/// The series the lines are drawn from, and the segments that go with it.
struct LineSource {
  std::span<const float> series;
  Segments segments;
  bool rebuilt = false;
};

/// With the pulses hidden, "Minimum Drive Power" is shown without its ramp adjustments. That is a
/// copy: the run fires what `reference.target` holds.
LineSource SourceOf(const DrawnReference& reference, std::vector<float>& copy) {
  LineSource source{reference.target, {reference.amplitudes, reference.durations}};
  const bool rebuild = HidesPulses(reference) && Pulse.pre_post == PrePostOpt::kMinimumDrivePower;
  if (!rebuild) return source;
  copy.assign(reference.target.size(), 0);
  const std::optional<Target> rebuilt = SynthesizeTarget(Pulse, copy, false);
  if (!rebuilt) return source;
  return {copy, rebuilt->segments, true};
}

void DrawLines(const DrawnReference& reference, const TimeScale& scale) {
  const GraphSettings& graph = GphTbl[kShockTimeGraph];
  const bool program = ShokMode == ShockScreen::kProgram;
  std::vector<float> copy;
  const LineSource source = SourceOf(reference, copy);
  double step = (graph.x_to - graph.x_from) * kPointsPerMs;
  if (step < 1 || Pulse.duration < kShortPulseMs || source.rebuilt) step = 1;

  const auto draw = [&](double offset, Color color) {
    DrawLine(scale, source.series, reference.length, source.segments, HidesPulses(reference),
             offset, step, color);
  };
  if (graph.show_alarm_or_velocity && (PgmParm.alarms_on || program)) {
    const double alarm = Pulse.peak * PgmTbl.alarm_offset / 100;
    if (PgmTbl.alarm_high) draw(alarm, kAlarmColor);
    if (PgmTbl.alarm_low) draw(-alarm, kAlarmColor);
    const double abort = Pulse.peak * PgmTbl.abort_offset / 100;
    if (PgmTbl.abort_high) draw(abort, kAbortColor);
    if (PgmTbl.abort_low) draw(-abort, kAbortColor);
  }
  if (graph.show_reference || program) draw(0, forms::kBlack);
}

}  // namespace

void ShokTsGph(const DrawnReference& reference, const TimeDivisions& divisions) {
  UseShockGraph(kShockTimeGraph);
  if (!GphPic) return;
  Canvas& canvas = *GphPic;
  const GraphSettings& graph = GphTbl[kShockTimeGraph];
  const int across = divisions.eight_time_divisions ? 8 : 11;
  const int down = divisions.seven_level_divisions ? 7 : 10;
  // The calibration pulse is the installation's own, not the program's: it stands as it is.
  const bool upright = Pulse.polarity_a || reference.calibration_run;

  if (OnPaper()) {
    canvas.SetDrawStyle(LineStyle::kSolid);
    canvas.SetFillColor(forms::kTransparent);
    canvas.SetDrawWidth(kOutlineWidth);
    canvas.DrawBox({-kOutlineGap, -kOutlineGap},
                   {graph.width + kOutlineGap, graph.height + kOutlineGap}, forms::kBlack);
  } else {
    canvas.SetPersistent(true);
    canvas.Clear();
  }
  canvas.SetFillColor(forms::kTransparent);

  // The texts come first: the grid and the traces drawn after them leave them blank.
  canvas.SetLabelling(true);
  ZeroLines zero;
  canvas.SetTextFont({"Arial", kTimeLabelSize});
  canvas.SetTextColor(forms::kBlack);
  WriteTimeLabels(canvas, graph, divisions, across, zero);
  const double title_rise =
      std::max(Sized(319, 410),
               std::max(Sized(163, 185), canvas.TextHeight()) + kLeastPitch * canvas.TextHeight());
  canvas.PrintAt({graph.width - Sized(1328, 1450), graph.height - title_rise},
                 "Time (milliseconds)");
  if (!reference.calibration_run) {
    if (HidesPulses(reference)) {
      canvas.PrintAt({80, graph.height - title_rise}, "(Pre / Post Pulses Hidden)");
    }
    WriteLegend(canvas, graph.width);
  }
  const std::string caption =
      DemoMode ? "Acceleration          DEMONSTRATION MODE" : "Acceleration";
  // On a small picture the caption of demonstration mode reaches as far as the title.
  const double caption_end = kCaptionCorner.x + canvas.TextWidth(caption);
  canvas.SetTextSize(Sized(12, 10));
  canvas.PrintAt({std::max(kTitleCorner.x, caption_end + canvas.TextWidth("  ")), kTitleCorner.y},
                 "Time History");
  canvas.SetTextSize(kTimeLabelSize);
  WriteLevelLabels(canvas, graph, divisions, down, upright, zero);
  canvas.PrintAt(kCaptionCorner, caption);
  canvas.PrintAt({160, std::max(Sized(116, 145), kLeastPitch * canvas.TextHeight())}, "g");
  canvas.SetLabelling(false);

  DrawGrid(canvas, graph.width, graph.height, across, down);
  // The lines that follow keep the width of the last grid lines.
  const int line_width = canvas.DrawWidth();
  zero.Draw(canvas, graph);

  canvas.SetDrawStyle(LineStyle::kSolid);
  canvas.SetDrawWidth(line_width);
  const TimeScale scale{graph.x_from - divisions.time_step, graph.x_to,
                        ShownTimeLevels(graph, upright), TableSign(upright)};
  if (scale.to > scale.left && scale.levels.to != scale.levels.from) DrawLines(reference, scale);
  if (!OnPaper()) canvas.SetPersistent(false);
}

}  // namespace quorvel
