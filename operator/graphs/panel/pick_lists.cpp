/*
 * Builds the texts that the range entries offer, largest value first. For a logarithmic graph it
 * walks a fixed series backwards and keeps what lies within the entry's bounds. For the shock time
 * history it computes ends from the present start and starts from the present end.
 */
#include "operator/graphs/panel/pick_lists.h"

#include <ranges>

#include "operator/graphs/panel/linear_axis.h"
#include "operator/graphs/panel/range_entries.h"
#include "operator/graphs/panel/series.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

using enum RangeEnd;

/// A digit is as wide as two blanks.
std::string RightAligned(double value, int digits) {
  // With three digits, 100 gets one blank, 20 gets three and 0.5 gets five, as a value below 1
  // counts as one whole digit.
  const std::string number = value < 1 ? text::Format(value, ".######") : text::Plain(value);
  const int whole_digits = value < 1 ? 1 : static_cast<int>(number.size());
  return std::string(2 * (digits - whole_digits) + 1, ' ') + number;
}

std::vector<std::string> Items(Series series, Bounds offered, int digits) {
  std::vector<std::string> items;
  for (const double value : std::views::reverse(series)) {
    if (value >= offered.least && value <= offered.most) {
      items.push_back(RightAligned(value, digits));
    }
  }
  return items;
}

PickLists ListsAround(double from, double to, Series steps, Bounds starts) {
  constexpr int kRounds = 9;
  constexpr int kReach = 2;  // Steps either side of the present one.
  // Keeps steps[growing] in range without a check: growing starts at most at size - 5 and moves at
  // most four places before its last use. The other index can drop below zero, so it goes through
  // Nearest.
  const int widest = static_cast<int>(steps.size()) - 1 - kReach;
  const int present = std::min(FirstAtLeast(steps, (to - from) / 10), widest);
  int growing = std::max(present - kReach, 0);
  int shrinking = present + kReach;
  bool seven = DividedAxis(from, to).seven_divisions;

  PickLists lists;
  for (int round = 0; round < kRounds; ++round) {
    // From 0 to 100 the present step is 10 in ten divisions. The ends run 20, 35, 50, 70, 100,
    // 140, 200, 350, 500, and the starts that are not negative are 0, 30, 50, 65, 80.
    const double end = from + Divisions(seven) * steps[growing];
    const double start = to - Divisions(seven) * Nearest(steps, shrinking);
    if (end <= starts.most) lists.end.push_back(text::Str(Tidied(end)));
    if (start >= starts.least && start <= starts.most) {
      lists.start.push_back(text::Str(Tidied(start)));
    }
    // Each next step is at least twice the last, so seven of it exceed ten of the one before.
    // Alternating this way keeps both lists ascending until they are reversed.
    seven ? --shrinking : ++growing;
    seven = !seven;
  }
  std::ranges::reverse(lists.start);
  std::ranges::reverse(lists.end);
  return lists;
}

}  // namespace

PickLists FrequencyLists(Graph graph) {
  const std::vector<double> labels = AxisListsOf(KindOf(graph)).frequency_labels;
  const int digits = static_cast<int>(text::Plain(labels.back()).size());
  return {Items(labels, BoundsOf(graph, kFrom), digits),
          Items(labels, {labels[kNarrowestSpan], labels.back()}, digits)};
}

PickLists LevelLists(Graph graph) {
  const Series levels = LvlVals(KindOf(graph));
  const bool response = graph == kShockResponseGraph;
  const Bounds lower = response ? Bounds{2e-5, 500} : BoundsOf(graph, kLower);
  const Bounds upper = response ? Bounds{1e-4, 2000} : BoundsOf(graph, kUpper);
  // The response graph offers up to 2000, which needs four digits. A number longer than the digits
  // given would make the count of blanks negative.
  return {Items(levels, lower, 3), Items(levels, upper, KindOf(graph) == TestKind::kShock ? 4 : 3)};
}

PickLists TimeListsAround(double from, double to, bool long_frame) {
  return ListsAround(from, to, OneTwoFive(.01, 500), {0, long_frame ? 2000.0 : 1500.0});
}

PickLists LevelListsAround(double from, double to) {
  return ListsAround(from, to, OneTwoFive(.01, 2000), {-2000, 2000});
}

}  // namespace quorvel
