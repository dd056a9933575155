/*
 * Carries the four range entries from a graph's settings to the boxes and back, and keeps each
 * range ascending. CheckEntry works in a fixed order: an empty entry gets its stored value, the
 * text is clamped to its bounds, and then the entry and its partner are fitted to the axis.
 * Clamping changes only the text, and the fitting step brings Val into line with it, so neither
 * can be left out. WithLogRanges stores Val and not the text.
 */
#include "operator/graphs/panel/range_entries.h"

#include <cmath>

#include "operator/common/test_state.h"
#include "operator/graphs/geometry.h"
#include "operator/graphs/panel/linear_axis.h"
#include "operator/graphs/panel/series.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

using enum RangeEnd;
using enum RangeNote;

/// A hair above 1e5, so that exactly five decades pass.
constexpr double kWidestRatio = 100000.00001;
// Fifteen steps of the series, for instance from 1e-5 to 1.
constexpr int kWidestSpan = 5 * kStepsPerDecade;

/// How far the end of a linear axis is moved off the other when they meet.
constexpr double kLinearGap = 0.1;

struct Limits {
  std::array<Bounds, 4> bounds;  ///< By `RangeEnd`.
  RangeNote lower_note;
  RangeNote upper_note;
};

// clang-format off
constexpr Limits kRandom  {{{{1, 1000}, {5, 2500},        {1e-6, 20},      {5e-6, 100}}},     kLowerDensity, kUpperDensity};
constexpr Limits kSine    {{{{1, 5000}, {5, 20000},       {.001, 50},      {.005, 200}}},     kLowerSine,    kUpperSine};
// The level bounds stop a tenth short of each other's extreme, which leaves room for kLinearGap. A
// From above kLatestTime passes here but is cut to it in CheckLinear.
constexpr Limits kTime    {{{{0, 5000}, {0, kLatestTime}, {-2000, 1999.9}, {-1999.9, 2000}}}, kLowerShock,   kUpperShock};
constexpr Limits kFourier {{{{1, 5000}, {2, 20000},       {1e-6, 20},      {5e-6, 100}}},     kLowerDensity, kUpperDensity};
constexpr Limits kResponse{{{{1, 5000}, {2, 20000},       {1e-6, 20},      {5e-6, 2000}}},    kLowerDensity, kUpperShock};
// clang-format on

const Limits& LimitsOf(Graph graph) {
  switch (graph) {
    case kShockTimeGraph: return kTime;
    case kShockFourierGraph: return kFourier;
    case kShockResponseGraph: return kResponse;
    default: return KindOf(graph) == TestKind::kSine ? kSine : kRandom;
  }
}

bool IsLevel(RangeEnd end) { return end == kLower || end == kUpper; }

// Clamps the text and leaves Val alone. A time or frequency is corrected silently; only a level
// yields a note.
std::optional<RangeNote> Limit(Graph graph, RangeEnd end, RangeEntry& entry) {
  const auto [least, most] = BoundsOf(graph, end);
  const double typed = entry.Typed();
  if (typed >= least && typed <= most) return std::nullopt;
  entry.text = text::Plain(std::clamp(typed, least, most));

  if (!IsLevel(end)) return std::nullopt;
  if (end == kLower) return LimitsOf(graph).lower_note;
  // The upper bounds of the response graph run from 5e-6 to 2000, so a level that is too low gets
  // a different note from one that is too high.
  if (graph == kShockResponseGraph && typed < least) return kUpperDensity;
  return LimitsOf(graph).upper_note;
}

/// The value of `series` at or below the entry's.
int IndexOfStart(Series series, const RangeEntry& entry) {
  // Both 20 and 25 give the index of 20, because the first value above either is 50. A value below
  // the whole series gives the first index.
  return std::max(FirstAbove(series, entry.Typed()) - 1, 0);
}

// From goes down to a label and To goes up to one, so the axis covers what was typed. The entry
// being checked wins, and its partner moves only if it is too close. The lookups rely on Limit
// having brought the entry within its bounds.
void CheckFrequency(Graph graph, RangeEnd end, RangeEntries& entries) {
  const std::vector<double> labels = AxisListsOf(KindOf(graph)).frequency_labels;
  const int FrqIdx = IndexOfStart(labels, entries.Fst);
  if (end == kFrom) {
    entries.Fst.SetFrequency(labels[FrqIdx]);
    const double least = labels[FrqIdx + kNarrowestSpan];
    if (entries.Fend.Typed() <= least) entries.Fend.SetFrequency(least);
  } else {
    // Not below the third label, so that a label two places lower exists for From.
    const int index = std::max(FirstAtLeast(labels, entries.Fend.Typed()), kNarrowestSpan);
    entries.Fend.SetFrequency(labels[index]);
    if (index < FrqIdx + kNarrowestSpan) entries.Fst.SetFrequency(labels[index - kNarrowestSpan]);
  }
}

// Compares Val, so the entry just checked must have been set before this is called.
bool TooWide(Graph graph, const RangeEntries& entries) {
  if (graph == kRandomBigGraph || KindOf(graph) == TestKind::kSine) return false;
  return entries.Gend.Val > entries.Gst.Val * kWidestRatio;
}

std::optional<RangeNote> CheckLowerLevel(Graph graph, RangeEntries& entries) {
  const Series levels = LvlVals(KindOf(graph));
  const int LvlIdx = IndexOfStart(levels, entries.Gst);
  entries.Gst.SetLevel(levels[LvlIdx]);
  const double least = levels[LvlIdx + kNarrowestSpan];
  if (entries.Gend.Typed() <= least) entries.Gend.SetLevel(least);

  if (!TooWide(graph, entries)) return std::nullopt;
  // On a random graph other than the big one, a lower level typed as 3e-6 becomes 2e-6. An upper
  // level of 1 is then too wide and comes down to 0.2, fifteen steps above.
  entries.Gend.SetLevel(Nearest(levels, LvlIdx + kWidestSpan));
  return kFiveDecades;
}

// Unlike the To frequency, the upper level does not push its partner down if it can stay above it.
std::optional<RangeNote> CheckUpperLevel(Graph graph, RangeEntries& entries) {
  const Series levels = LvlVals(KindOf(graph));
  const int LvlIdx = IndexOfStart(levels, entries.Gst);
  const int highest = FirstAtLeast(levels, BoundsOf(graph, kUpper).most);
  // With a lower level of 5, a typed 6 alone would round up to 10, but two steps above 5 gives 20,
  // and the lower level stays. Only where those two steps would pass the highest level does the
  // lower one give way.
  const int index = std::max(FirstAtLeast(levels, entries.Gend.Typed()),
                             std::min(LvlIdx + kNarrowestSpan, highest));
  entries.Gend.SetLevel(levels[index]);
  const double most = levels[index - kNarrowestSpan];
  if (entries.Gst.Typed() >= most) entries.Gst.SetLevel(most);

  if (!TooWide(graph, entries)) return std::nullopt;
  entries.Gst.SetLevel(Nearest(levels, index - kWidestSpan));
  return kFiveDecades;
}

// On the time history it is the entry itself that gives way.
void CheckLinear(RangeEnd end, RangeEntries& entries) {
  const double start = entries[IsLevel(end) ? kLower : kFrom].Typed();
  const double finish = entries[IsLevel(end) ? kUpper : kTo].Typed();
  RangeEntry& entry = entries[end];
  // A From of 20 against a To of 20 becomes 19.9, and a To of 15 against a From of 20 becomes
  // 20.1.
  if (finish <= start) {
    entry.SetTenths(end == kFrom || end == kLower ? finish - kLinearGap : start + kLinearGap);
  }

  if (IsLevel(end)) {
    // The gap may have pushed the level past its bounds, so it is limited again. The note is
    // dropped here, as CheckEntry already holds the one for the typed value.
    Limit(kShockTimeGraph, end, entry);
    entry.SetTenths(entry.Typed());
  } else {
    if (entry.Typed() > kLatestTime) entry.text = text::Plain(kLatestTime);
    entry.Val = entry.Typed();
  }
}

bool Ascending(const RangeEntry& start, const RangeEntry& finish) { return start.Val < finish.Val; }

bool FitsLogAxis(const RangeEntry& start, const RangeEntry& finish) {
  // A start of zero or below has no place on a logarithmic axis, and a tiny start can make the
  // quotient overflow to infinity.
  return start.Val > 0 && Ascending(start, finish) && std::isfinite(finish.Val / start.Val);
}

/// Gives an emptied entry its stored value, and tells whether that can stand unchecked.
bool Restore(Graph graph, RangeEnd end, const GraphSettings& stored, RangeEntries& entries) {
  RangeEntry& entry = entries[end] = LoadEntries(graph, stored)[end];
  if (IsLevel(end)) return graph != kShockTimeGraph && Ascending(entries.Gst, entries.Gend);

  // A stored 12.4 is shown as 12 while Val keeps 12.4. On the time history Val follows the text
  // and becomes 12.
  entry.text = text::Format(entry.Val, "0");
  if (graph == kShockTimeGraph) entry.Val = entry.Typed();
  return Ascending(entries.Fst, entries.Fend);
}

}  // namespace

double RangeEntry::Typed() const { return text::LeadingNumber(text); }

void RangeEntry::SetFrequency(double hertz) { *this = {text::Str(hertz), hertz}; }

void RangeEntry::SetLevel(double level) { *this = {text::Format(level, ".######"), level}; }

void RangeEntry::SetTenths(double value) {
  text = text::Format(value, ".0");
  Val = Typed();
}

RangeEntry& RangeEntries::operator[](RangeEnd end) {
  // The order here must match that of RangeEnd.
  return *std::array{&Fst, &Fend, &Gst, &Gend}[static_cast<size_t>(end)];
}

Bounds BoundsOf(Graph graph, RangeEnd end) {
  return LimitsOf(graph).bounds[static_cast<size_t>(end)];
}

RangeEntries LoadEntries(Graph graph, const GraphSettings& stored) {
  RangeEntries entries{.Fst = {text::Plain(stored.x_from), stored.x_from},
                       .Fend = {text::Plain(stored.x_to), stored.x_to}};
  if (graph == kShockTimeGraph) {
    // As the graph shows them.
    const LevelRange shown = ShownTimeLevels(stored, Pulse.polarity_a);
    entries.Gst.SetTenths(shown.from);
    entries.Gend.SetTenths(shown.to);
  } else {
    entries.Gst.SetLevel(stored.level_from);
    // The upper level is not stored itself but follows from the plotted ratio: 0.01 with a plot
    // from 1 to 100 gives 1.
    entries.Gend.SetLevel(stored.level_from * stored.plotted_to / stored.plotted_from);
  }
  return entries;
}

std::optional<RangeNote> CheckEntry(Graph graph, RangeEnd end, const GraphSettings& stored,
                                    RangeEntries& entries) {
  // If the restored value does not fit its partner, it goes through the checks below like a typed
  // one.
  if (entries[end].text.empty() && Restore(graph, end, stored, entries)) return std::nullopt;

  const std::optional<RangeNote> out_of_bounds = Limit(graph, end, entries[end]);
  std::optional<RangeNote> too_wide;
  if (graph == kShockTimeGraph) {
    CheckLinear(end, entries);
  } else if (!IsLevel(end)) {
    CheckFrequency(graph, end, entries);
  } else {
    too_wide = end == kLower ? CheckLowerLevel(graph, entries) : CheckUpperLevel(graph, entries);
  }
  return out_of_bounds ? out_of_bounds : too_wide;
}

GraphSettings WithLogRanges(Graph graph, GraphSettings stored, RangeEntries entries) {
  for (const auto& [start, finish] : {std::pair{kFrom, kTo}, {kLower, kUpper}}) {
    // A range that can be drawn is kept as it is, even off the round values. The entries are a
    // copy, so corrections made here do not reach the caller's boxes.
    if (FitsLogAxis(entries[start], entries[finish])) continue;
    CheckEntry(graph, start, stored, entries);
    CheckEntry(graph, finish, stored, entries);
  }

  stored.x_from = entries.Fst.Val;
  stored.x_to = entries.Fend.Val;
  SetLevelRange(stored, entries.Gst.Val, entries.Gend.Val);
  return stored;
}

}  // namespace quorvel
