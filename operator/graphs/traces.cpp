#include <algorithm>
#include <numeric>

#include "operator/common/run_state.h"
#include "operator/graphs/drawing.h"
#include "operator/graphs/frame_texts.h"
#include "operator/graphs/overlay.h"
#include "platform/forms/printer.h"
#include "platform/text/numbers.h"
#include "platform/text/times.h"

namespace quorvel {
namespace {

using forms::Color;
using forms::Point;

constexpr int kTraceWidthOnPaper = 4;

/// Joins the points of one trace on `DatPic`.
class TracePen {
 public:
  TracePen(Point start, Color color) : at_(start), color_(color) {}

  /// False once the trace has left the plot on the right.
  bool Advance(Point to, bool drawn = true) {
    if (to.x > 1) {
      if (at_.x >= GphTbl[DatGphNum].width) return false;
      if (drawn) {
        GphLine(at_, to, color_, LineTarget::kData);
        to.y = BandY2;
      }
    }
    at_ = to;
    return true;
  }

 private:
  Point at_;
  Color color_;
};

/// False when there is nothing to draw on. `crisp_on_screen` for the thin traces that are drawn
/// anew with each measurement, as many times a second as the test runs.
bool BeginTraces(int width_on_screen, bool crisp_on_screen) {
  if (PrtFlag) GphPic = DatPic = &forms::Printer::Get();
  if (!DatPic) return false;
  DatPic->SetPersistent(GphClip);
  if (!GphClip) DatPic->Clear();
  DatPic->SetDrawStyle(forms::LineStyle::kSolid);
  DatPic->SetDrawWidth(PrtFlag ? kTraceWidthOnPaper : width_on_screen);
  // What is copied keeps its smooth lines, as on paper.
  DatPic->SetCrisp(crisp_on_screen && !PrtFlag && !GphClip);
  // The traces run behind their level read-outs and the stamp of the data set.
  DatPic->SetLabelling(true);
  return true;
}

void EndTraces() {
  DatPic->SetLabelling(false);
  DatPic->SetCrisp(false);
  if (!GphClip) return;
  const GraphSettings& graph = GphTbl[DatGphNum];
  DatPic->SetFillColor(forms::kTransparent);
  DatPic->DrawBox({2, 2}, {graph.width - 10, graph.height - 10}, forms::kBlack);
  DatPic->SetPersistent(false);
}

void StampDataSet() {
  if (DatSetDate.empty() || IsProgramGraph(GphNum)) return;
  // On paper the texts are wider, and there is no room between the title and the legend.
  const Point at{2600, PrtFlag ? -1.25 * DatPic->TextHeight() : 30};
  const std::string data = DataSetSel == kRunData ? "Run Data" : "Log Data" + text::Str(DataSetSel);
  DatPic->PrintAt(at,
                  data + "    " + text::FormatTime(DatSetTime, "h:mm:ss") + "    " + DatSetDate);
}

// Random.

constexpr int kLastGroupStart = 1032;
/// g²/Hz. What is smaller than the smallest is put far below every graph.
constexpr float kSmallestDensity = 1e-6f;
constexpr float kFloorDensity = 1e-9f;
constexpr float kFirstLineFloor = 1e-7f;
constexpr double kOverallLevelInset = 1400;

bool IsForce(DataSrc source) { return source == DataSrc::kChannel2 && RanForceCtl; }

std::optional<float> OverallLevel(DataSrc source) {
  switch (source) {
    case DataSrc::kChannel1: return DatCh1Grms;
    case DataSrc::kChannel2: return DatCh2Grms;
    case DataSrc::kControl: return DatCtlGrms;
    default: return std::nullopt;
  }
}

void WriteOverallLevel(DataSrc source, int row, Color color) {
  const std::optional<float> level = OverallLevel(source);
  if (!level) return;
  const std::string line = text::Format(*level, "#0.00") + (IsForce(source) ? " lbf rms" : " grms");
  DatPic->SetTextSize(kHeadingSize);
  // A large force must not grow into the legend.
  DatPic->SetTextSize(kHeadingSize * std::min(1.0, kOverallLevelInset / DatPic->TextWidth(line)));
  Lettering(*DatPic, GphTbl[DatGphNum].width)
      .Write({GphTbl[DatGphNum].width - kOverallLevelInset, LegendLine(row)},
             {{line, IsForce(source) && RanForceOver ? forms::kRed : color}});
}

/// Lines crowd at the right of a logarithmic axis, so they are drawn in ever larger groups.
int GroupSize(int line) { return line > 800 ? 4 : line > 400 ? 3 : line > 200 ? 2 : 1; }

void DrawSpectrum(const Trace& spectrum, DataSrc source, Color color, const LogScale& scale) {
  if (source == DataSrc::kNone || IsForce(source)) return;

  TracePen pen(scale.At(LineDf, std::max(spectrum[1], kFirstLineFloor)), color);
  for (int first = 1; first <= kLastGroupStart; first += GroupSize(first)) {
    const std::span group = std::span(spectrum).subspan(first, GroupSize(first));
    const double mean = std::accumulate(group.begin(), group.end(), 0.0) / group.size();
    const double value = mean < kSmallestDensity ? kFloorDensity : mean;
    if (!pen.Advance(scale.At((first + group.size() - 1) * LineDf, value))) return;
  }
}

// Sine.

constexpr int kLastSinePoint = 999;
constexpr float kLowestFrequency = 2;
/// Anything smaller than the smallest was not measured.
constexpr float kSmallestSineValue = 0.001f;
constexpr float kUnmeasured = 0.0001f;
constexpr float kSmallestRatioTerm = 0.00011f;

using Column = float SinePoint::*;

/// Draws `value` of each point, with a gap wherever `gate` was not measured.
template <class Value>
void DrawSweep(Column gate, Value value, Color color, const LogScale& scale) {
  const auto floor = [gate](SinePoint& point) {
    if (point.*gate < kSmallestSineValue) point.*gate = kUnmeasured;
  };
  const auto measured = [gate](int index) { return SinPlot[index].*gate >= kSmallestSineValue; };

  floor(SinPlot[1]);
  TracePen pen(scale.At(BkptTbl[0].frequency, value(SinPlot[1])), color);
  for (int index = 1; index <= kLastSinePoint; ++index) {
    SinePoint& point = SinPlot[index];
    floor(point);
    if (point.frequency < kLowestFrequency) return;
    const Point at = scale.At(point.frequency, value(point));
    if (!pen.Advance(at, measured(index) && measured(index - 1))) return;
  }
}

void DrawRatio(Column numerator, Column denominator, const LogScale& scale) {
  const auto ratio = [=](const SinePoint& point) {
    const bool known = std::min(point.*numerator, point.*denominator) > kSmallestRatioTerm;
    return known ? point.*numerator / point.*denominator : kUnmeasured;
  };
  DrawSweep(&SinePoint::frequency, ratio, kTrace1Color, scale);
}

Column ColumnOf(DataSrc source) {
  switch (source) {
    case DataSrc::kChannel1: return &SinePoint::channel1;
    case DataSrc::kChannel2: return &SinePoint::channel2;
    case DataSrc::kControl: return &SinePoint::control;
    case DataSrc::kDrive: return &SinePoint::drive;
    default: return nullptr;
  }
}

/// Draws a channel, the control or the drive in each of the forms that the graph shows.
void DrawSignal(DataSrc source, bool with_force, Color color, const LogScale& scale) {
  const Column column = ColumnOf(source);
  const bool channel2 = source == DataSrc::kChannel2;
  const bool force = channel2 && SinForceCtl;
  if (!column || (force && !GphTbl[GphNum].show_force)) return;

  const auto draw = [&](auto form) {
    const auto value = [&](const SinePoint& point) {
      return form(point.*column, point.frequency, Vsys.units);
    };
    DrawSweep(column, value, color, scale);
  };
  const auto as_measured = [](double level, auto...) { return level; };
  if (source == DataSrc::kDrive) return draw(as_measured);

  const GraphSettings& graph = GphTbl[DatGphNum];
  if (graph.show_reference) draw(as_measured);
  if (graph.show_alarm_or_velocity && !channel2) draw(PlottedVelocity);
  if (graph.show_abort_or_displacement && !channel2) draw(PlottedDisplacement);
  if (graph.show_force && with_force && force) {
    draw([](double level, auto...) { return level / SinForceScale(); });
  }
}

}  // namespace

void RanLogGph() {
  if (!BeginTraces(1, true)) return;
  if (const auto& build = PaneOf(DatGphNum).build_traces) build();
  const GraphSettings& graph = GphTbl[DatGphNum];
  WriteOverallLevel(graph.trace1, 0, kTrace1Color);
  WriteOverallLevel(graph.trace2, 1, kTrace2Color);
  DatPic->SetTextSize(kLabelSize);
  DatPic->SetTextColor(forms::kBlack);
  if (RanPhase == RandomPhase::kStopped) StampDataSet();

  if (const std::optional<LogScale> scale = UseScale(DatGphNum)) {
    DrawSpectrum(PlotDat1, graph.trace1, kTrace1Color, *scale);
    if (!IsTransferFunction(graph.trace1))
      DrawSpectrum(PlotDat2, graph.trace2, kTrace2Color, *scale);
  }
  EndTraces();
}

void SinLogGph() {
  if (!BeginTraces(2, false)) return;
  if (ScrnRunState == RunState::kIdle) StampDataSet();

  if (const std::optional<LogScale> scale = UseScale(DatGphNum)) {
    const GraphSettings& graph = GphTbl[DatGphNum];
    DrawSignal(graph.trace2, false, kTrace2Color, *scale);
    if (graph.trace1 == DataSrc::kCh1OverDrive) {
      DrawRatio(&SinePoint::channel1, &SinePoint::drive, *scale);
    } else if (graph.trace1 == DataSrc::kCh2OverCh1) {
      DrawRatio(&SinePoint::channel2, &SinePoint::channel1, *scale);
    } else {
      DrawSignal(graph.trace1, true, kTrace1Color, *scale);
    }
  }
  EndTraces();
}

}  // namespace quorvel
