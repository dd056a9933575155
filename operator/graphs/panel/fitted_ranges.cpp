/*
 * Works out axis ranges that show a test program's pulse or profile on a given graph. The three
 * shock graphs are fitted from the pulse, the others from the break points and, for random tests,
 * the limit lines that are shown. A profile's frequency ends come from the axis labels, and its
 * level ends from positions in the series of levels, where kDecade steps make a decade. Entries
 * that a fit does not decide keep the caller's values.
 */
#include "operator/graphs/panel/fitted_ranges.h"

#include <cmath>

#include "operator/graphs/panel/series.h"

namespace quorvel {
namespace {

constexpr int kDecade = kStepsPerDecade;

/// A row with a lower level holds no break point.
constexpr float kLeastLevel = 1e-6f;

void FitTimeHistory(const TestProgram& program, double duration, RangeEntries& entries) {
  constexpr double kHeadroom = 1.2;
  constexpr double kRampDepth = 0.25;  // A synthesized pulse swings as far down as up instead.
  const GraphSettings& graph = program.graphs[kShockTimeGraph];
  const double peak = program.pulse.peak;
  const bool with_margin = graph.show_alarm_or_velocity || graph.HidesPrePost();
  const double margin = with_margin ? peak * program.settings.abort_offset / 100 : 0;
  const double depth = program.pulse.shape == PulseShape::kShockSpectrum ? kHeadroom : kRampDepth;

  // The entries read as the graph shows the levels: a pulse of polarity B goes down.
  const double above = (peak + margin) * kHeadroom;
  // With a peak of 50 g and an abort offset of 20 percent, the margin is 10 g, so above is 72 and
  // below 22.5. Polarity A then runs from -22.5 to 72 and polarity B from -72 to 22.5. A shock
  // spectrum pulse has 70 for below.
  const double below = peak * depth + margin;
  const bool down = !program.pulse.polarity_a;
  entries.Fst = {"0", 0};
  entries.Fend.SetTenths(duration);
  entries.Gst.SetTenths(down ? -above : -below);
  entries.Gend.SetTenths(down ? below : above);
}

void SetBand(RangeEntries& entries, double from, double to) {
  entries.Fst.SetFrequency(from);
  entries.Fend.SetFrequency(to);
}

void SetLevels(RangeEntries& entries, double lower, double upper) {
  entries.Gst.SetLevel(lower);
  entries.Gend.SetLevel(upper);
}

void FitFourier(double peak, double duration, RangeEntries& entries) {
  constexpr double kShortReference = 30;
  duration < kShortReference ? SetBand(entries, 10, 20000) : SetBand(entries, 2, 5000);
  // Each of the three level ranges covers five decades, and the peak only chooses which: 50 g
  // gives .0001 to 10.
  if (peak > 100) return SetLevels(entries, .001, 100);
  peak > 10 ? SetLevels(entries, .0001, 10) : SetLevels(entries, .00001, 1);
}

void FitResponse(double peak, RangeEntries& entries) {
  constexpr double kGreatestResponse = 1.8;
  constexpr double kLeastResponse = 0.1;
  const Series levels = LvlVals(TestKind::kShock);
  const int last = static_cast<int>(levels.size()) - 1;
  // A peak of 50 g looks up 90 and 5 in the series. The range then reaches a decade above the
  // first place and a decade and one step below the second.
  const int above = std::max(FirstAbove(levels, kGreatestResponse * peak), 1);
  const int below = std::min(FirstAbove(levels, kLeastResponse * peak), last);
  SetBand(entries, 2, 5000);
  // Either index can lie outside the series, so this relies on Nearest to accept that.
  SetLevels(entries, Nearest(levels, below - kDecade - 1), Nearest(levels, above + kDecade));
}

/// The rows of a random or sine profile; a random table starts with a fixed row of its own.
std::span<const BreakPoint> ProfileRows(Graph graph, const TestProgram& program) {
  return std::span(program.break_points)
      .first(kSavedBreakPoints)
      .subspan(KindOf(graph) == TestKind::kRandom ? 1 : 0);
}

// The profile ends before the first row without a level: with levels .01, .04 and 0, the second
// row's frequency is returned. If the first row is already empty, its own frequency is used. There
// must be at least one row.
double LastFrequency(std::span<const BreakPoint> rows) {
  const auto end =
      std::ranges::find_if(rows, [](const BreakPoint& row) { return row.level < kLeastLevel; });
  return (end == rows.begin() ? end : end - 1)->frequency;
}

Bounds LevelsOf(std::span<const BreakPoint> rows, TestKind kind) {
  // The bounds start out crossed, the least high and the most low, so that the rows pull them into
  // place. Empty rows are kept out of the least, which they would otherwise drag down to zero.
  Bounds span{kind == TestKind::kRandom ? 100.0 : 200.0, LvlVals(kind).front()};
  for (const BreakPoint& row : rows) {
    span.most = std::max<double>(span.most, row.level);
    if (row.level > kLeastLevel) span.least = std::min<double>(span.least, row.level);
  }
  return span;
}

/// Out to the random limit lines that will be drawn; an abort line lies outside its alarm line.
Bounds WithLimitLines(Bounds span, const TestProgram& program, const FitConditions& conditions) {
  const auto& channels = program.channels;
  const bool alarms = conditions.show_alarm && (channels[1].alarm || channels[2].alarm);
  const bool aborts = conditions.show_abort && (channels[1].abort || channels[2].abort);
  const ProgramSettings& limits = program.settings;
  const auto factor = [&](bool alarm_on, bool abort_on) {
    // The offsets are in decibels of a power density, hence the division by 10: 3 dB is a factor
    // of about 2, and 6 dB of about 4. The abort offset is tried first and the two are not
    // combined.
    if (aborts && abort_on) return std::pow(10, limits.abort_offset / 10);
    return alarms && alarm_on ? std::pow(10, limits.alarm_offset / 10) : 1;
  };
  return {span.least / factor(limits.alarm_low, limits.abort_low),
          span.most * factor(limits.alarm_high, limits.abort_high)};
}

/// `first_label` only matters to a profile that lies above every level a graph can start on.
void FitLevels(Graph graph, Bounds span, int first_label, RangeEntries& entries) {
  constexpr int kProgramGraphSpan = 14;
  constexpr int kRunGraphDepth = 4 * kDecade;
  constexpr int kBigGraphHeadroom = 5;
  const Series levels = LvlVals(KindOf(graph));
  const int count = static_cast<int>(levels.size());

  // The topmost levels are left out of the search so that the narrowest span still fits above the
  // start.
  int bottom = FirstAbove(levels.first(count - kNarrowestSpan), span.least);
  int least_top = first_label + 1;
  if (bottom < count - kNarrowestSpan) {
    // Keeps the index bottom - kDecade from going below zero.
    bottom = std::max(bottom, kDecade);
    least_top = bottom + kNarrowestSpan;
    entries.Gst.SetLevel(levels[bottom - kDecade]);
  }

  const int headroom = graph == kRandomBigGraph ? kBigGraphHeadroom : kDecade;
  const int searched = KindOf(graph) == TestKind::kRandom ? count : count - kDecade;
  int top = std::min(std::max(FirstAbove(levels, span.most), least_top), searched);
  // Leaves room for the headroom, so that top + headroom is at most the last index. A top equal to
  // searched skips this and depends on Nearest at the end of the series.
  if (top < searched) top = std::min(top, count - 1 - headroom);
  entries.Gend.SetLevel(Nearest(levels, top + headroom));

  if (!IsProgramGraph(graph)) {
    // A run graph starts four decades below top, which replaces the start found from the profile's
    // least level. A program graph keeps that start unless it lies more than 14 steps below the
    // upper end, and is then raised.
    entries.Gst.SetLevel(Nearest(levels, top - kRunGraphDepth));
  } else if (const int deepest = top + headroom - kProgramGraphSpan; deepest > bottom - kDecade) {
    entries.Gst.SetLevel(levels[deepest]);
  }
}

void FitProfile(Graph graph, const TestProgram& program, const FitConditions& conditions,
                RangeEntries& entries) {
  const TestKind kind = KindOf(graph);
  const bool random = kind == TestKind::kRandom;
  const bool transfer = !IsProgramGraph(graph) && IsTransferFunction(program.graphs[graph].trace1);
  // A transfer function is a ratio and does not follow the profile's levels, so its level range is
  // fixed.
  if (transfer) random ? SetLevels(entries, .01, 100) : SetLevels(entries, .005, 200);

  const std::vector<double> labels = AxisListsOf(kind).frequency_labels;
  const std::span<const BreakPoint> rows = ProfileRows(graph, program);
  const int first_label = FirstAbove(labels, rows.front().frequency);
  // Without a usable first frequency, or with one beyond the last label, there is nothing to fit
  // to and the whole band is shown.
  if (rows.front().frequency <= 0 || first_label == std::ssize(labels)) {
    SetBand(entries, labels.front(), labels.back());
    if (!IsProgramGraph(graph)) entries.Gst.SetLevel(LvlVals(kind).front());
    return;
  }

  // Going back two labels leaves some room on the left: with labels 10, 20 and 50, a profile that
  // starts at 30 finds 50 and the axis starts at 10.
  entries.Fst.SetFrequency(Nearest(labels, first_label - 2));
  // The upper label comes at least one after first_label, so the band cannot collapse. If that
  // runs past the last label, the upper end stays as it was.
  const int last_label = std::max(FirstAbove(labels, LastFrequency(rows)), first_label + 1);
  if (last_label < std::ssize(labels)) entries.Fend.SetFrequency(labels[last_label]);

  if (transfer) return;
  const Bounds span = LevelsOf(rows, kind);
  FitLevels(graph, random ? WithLimitLines(span, program, conditions) : span, first_label, entries);
}

}  // namespace

RangeEntries FittedRanges(Graph graph, const TestProgram& program, const FitConditions& conditions,
                          RangeEntries entries) {
  const double duration = conditions.reference_duration;
  switch (graph) {
    case kShockTimeGraph: FitTimeHistory(program, duration, entries); break;
    case kShockFourierGraph: FitFourier(program.pulse.peak, duration, entries); break;
    case kShockResponseGraph: FitResponse(program.pulse.peak, entries); break;
    default: FitProfile(graph, program, conditions, entries);
  }
  return entries;
}

}  // namespace quorvel
