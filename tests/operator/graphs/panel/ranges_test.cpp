/*
 * Tests how the ranges of a graph are typed, limited, offered and fitted. An entry's text goes
 * through CheckEntry, which limits that end and moves the opposite one where the two would
 * conflict; WithLogRanges then turns the four entries into settings that ScaleOf must accept.
 * Other tests compare pick lists, rounded linear axes and the ranges fitted to a test program with
 * fixed tables. The expected values come in one order throughout: start, end, lower level, upper
 * level.
 */
#include <gmock/gmock.h>

#include <random>

#include "operator/common/test_state.h"
#include "operator/graphs/contract.h"
#include "operator/graphs/geometry.h"
#include "operator/graphs/panel/fitted_ranges.h"
#include "operator/graphs/panel/linear_axis.h"
#include "operator/graphs/panel/pick_lists.h"
#include "platform/text/strings.h"

namespace quorvel {
namespace {

using enum RangeEnd;
using enum RangeNote;
using Four = std::array<double, 4>;

// Reads Val, not the text, so a comparison sees what the check has settled on and not what was
// typed.
Four ValuesOf(const RangeEntries& entries) {
  return {entries.Fst.Val, entries.Fend.Val, entries.Gst.Val, entries.Gend.Val};
}

/// 20 to 500 Hz and 0.01 to 10; the time history 50 to 100 ms and -10 to 60 g.
GraphSettings Stored(Graph graph) {
  // Filled by position: the time history keeps its two levels in plotted_from and plotted_to, and
  // level_from stays at its default.
  if (graph == kShockTimeGraph) return {50, 100, -10, 60};
  // The upper level is not stored but follows from the ratio of the plotted ends: 100 / .1 is
  // three decades, which above .01 ends at 10.
  return {.x_from = 20,
          .x_to = 500,
          .plotted_from = .1,
          .plotted_to = 100,
          .level_from = .01,
          .height = 5000,
          .width = 9000};
}

// A start is rounded down and an end up to a round value, and the opposite end gives way when too
// little room is left. Typing 700 as the start gives 500, and the end moves from 500 to 2000;
// typing 30 as the end gives 50, and the start moves from 20 to 10.
TEST(RangeEntries, AreLimitedRoundedOutwardAndKeptApart) {
  struct Case {
    Graph graph;
    RangeEnd end;
    const char* typed;
    Four expected;
    // Rows that leave this out expect no note at all, even where the typed value was changed.
    std::optional<RangeNote> note;
  };
  // A range too tall for its graph gives way at the end that was not typed. With 1E-6 below 10 the
  // upper random graph lowers the top to .1, five decades up, and says so, while the big graph
  // keeps all seven decades. In the same way 2000 at the top of a shock response lifts the bottom
  // from .01 to .02.
  const Case cases[] = {
      {kRandomUpperGraph, kFrom, "700", {500, 2000, .01, 10}},
      {kRandomUpperGraph, kFrom, "9999", {1000, 2500, .01, 10}},
      {kRandomUpperGraph, kTo, "30", {10, 50, .01, 10}},
      {kRandomUpperGraph, kTo, "3000", {20, 2500, .01, 10}},
      {kRandomUpperGraph, kTo, "abc", {1, 5, .01, 10}},
      {kRandomUpperGraph, kLower, ".003", {20, 500, .002, 10}},
      {kRandomUpperGraph, kLower, ".0001", {20, 500, 1e-4, 10}},
      {kRandomUpperGraph, kLower, "1E-6", {20, 500, 1e-6, .1}, kFiveDecades},
      {kRandomBigGraph, kLower, "1E-6", {20, 500, 1e-6, 10}},
      {kRandomUpperGraph, kLower, "0", {20, 500, 1e-6, .1}, kLowerDensity},
      {kRandomUpperGraph, kUpper, "1000", {20, 500, .01, 100}, kUpperDensity},
      {kRandomUpperGraph, kUpper, ".001", {20, 500, .01, .05}},
      {kRandomUpperGraph, kUpper, "", {20, 500, .01, 10}},
      {kSineBigGraph, kFrom, "9999", {5000, 20000, .01, 10}},
      {kSineBigGraph, kLower, ".0005", {20, 500, .001, 10}, kLowerSine},
      {kSineBigGraph, kLower, "80", {20, 500, 50, 200}, kLowerSine},
      {kSineBigGraph, kUpper, "201", {20, 500, .01, 200}, kUpperSine},
      {kShockFourierGraph, kUpper, "3000", {20, 500, .01, 100}, kUpperDensity},
      {kShockResponseGraph, kUpper, "1500", {20, 500, .02, 2000}, kFiveDecades},
      {kShockResponseGraph, kUpper, "3000", {20, 500, .02, 2000}, kUpperShock},
      {kShockResponseGraph, kUpper, "0", {20, 500, .01, .05}, kUpperDensity},
      {kShockTimeGraph, kFrom, "3.27", {3.27, 100, -10, 60}},
      {kShockTimeGraph, kFrom, "200", {99.9, 100, -10, 60}},
      {kShockTimeGraph, kTo, "20", {50, 50.1, -10, 60}},
      {kShockTimeGraph, kTo, "1400", {50, 1000, -10, 60}},
      {kShockTimeGraph, kLower, "-2500", {50, 100, -2000, 60}, kLowerShock},
      {kShockTimeGraph, kLower, "60", {50, 100, 59.9, 60}},
      {kShockTimeGraph, kUpper, "-1e9", {50, 100, -10, -9.9}, kUpperShock},
      {kShockTimeGraph, kUpper, "0.25", {50, 100, -10, .3}},
  };
  Pulse.polarity_a = true;  // The time history shows its levels as they are kept.
  for (const auto& [graph, end, typed, expected, note] : cases) {
    SCOPED_TRACE(testing::Message() << "graph " << graph << ", typed " << typed);
    // Loaded afresh for every case, so no case sees the ends moved by the one before.
    RangeEntries entries = LoadEntries(graph, Stored(graph));
    entries[end].text = typed;
    EXPECT_EQ(CheckEntry(graph, end, Stored(graph), entries), note);
    // Ends such as 99.9 come out of arithmetic, so they are compared within a few units of the
    // last place.
    EXPECT_THAT(ValuesOf(entries), testing::Pointwise(testing::DoubleEq(), expected));
    // Typed() has to follow the correction: in the first case it must give 500, not the 700 that
    // was put in.
    EXPECT_DOUBLE_EQ(entries[end].Typed(), entries[end].Val);
  }
}

// Whatever was typed before, emptied, or left by another graph or a damaged file.
TEST(RangeEntries, NoHistoryOfEntriesStoresARangeThatCannotBeDrawn) {
  // The empty text is listed twice so that it is drawn twice as often as any other.
  const char* texts[] = {"", "", "x", "-5", "1e-7", ".004", ".3", "7", "40", "900", "6000", "1e99"};
  // One sound file, one with its ranges left at their defaults, and one whose start and lower
  // level lie far outside any usable range.
  const GraphSettings files[] = {
      Stored(kSineBigGraph),
      {.height = 1, .width = 1},
      {.x_from = 3e4, .plotted_from = 7, .level_from = 1e300, .height = 1, .width = 1}};
  // The seed is fixed, so the trial number printed by a failure leads to the same edits on the
  // next run.
  std::mt19937 random(1);
  for (int trial = 0; trial < 5000; ++trial) {
    const auto graph = static_cast<Graph>(random() % kGraphCount);
    // The final check is on logarithmic ranges, and the time history has linear ones that may pass
    // through zero.
    if (graph == kShockTimeGraph) continue;
    const GraphSettings& stored = files[trial % 3];
    RangeEntries entries = LoadEntries(graph, stored);
    // From none to five edits. With none, the entries as loaded must already give a scale, even
    // from a damaged file.
    for (int edits = random() % 6; edits > 0; --edits) {
      const auto end = static_cast<RangeEnd>(random() % 4);
      entries[end].text = texts[random() % std::size(texts)];
      CheckEntry(graph, end, stored, entries);
      // Compares addresses, not contents: only trials on the first file demand ordered ends after
      // each single edit. The other two files need only give a usable scale once all edits are
      // done.
      if (&stored != files) continue;
      ASSERT_LT(entries.Fst.Val, entries.Fend.Val) << trial;
      ASSERT_LT(entries.Gst.Val, entries.Gend.Val) << trial;
    }
    ASSERT_TRUE(ScaleOf(WithLogRanges(graph, stored, entries))) << trial;
  }
}

// The plotted start is the lower level's leading digit in tenths, and the plotted end keeps the
// ratio of the levels. For .002 to 200 that is .2, and .2 times 100000 is 20000; for 50 to 200 it
// is .5, and .5 times 4 is 2.
TEST(RangeEntries, ThePlottedAxisStartsOnTheLowerLevelsLeadingDigit) {
  const Four cases[] = {
      {.002, 200, .2, 20000}, {1e-5, 1, .1, 10000}, {50, 200, .5, 2}, {2e-6, 2e-5, .2, 2}};
  for (const auto& [lower, upper, plotted_from, plotted_to] : cases) {
    RangeEntries entries = LoadEntries(kSineBigGraph, Stored(kSineBigGraph));
    // Both levels are set directly, without CheckEntry, so no limit or rounding can alter them
    // before the conversion.
    entries.Gst.SetLevel(lower);
    entries.Gend.SetLevel(upper);
    // Starts from empty settings, so the plotted ends can come only from the entries.
    const GraphSettings graph = WithLogRanges(kSineBigGraph, {}, entries);
    // These three comparisons are exact: a plotted end that is off by a rounding error fails.
    EXPECT_EQ(graph.level_from, lower);
    EXPECT_EQ(graph.plotted_from, plotted_from);
    EXPECT_EQ(graph.plotted_to, plotted_to);
  }
}

// Trims each item, since list items are padded for alignment, and then the whole, which removes
// the space put before the first item. An empty list gives an empty string.
std::string Joined(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) joined += " " + std::string(text::Trim(item));
  return std::string(text::Trim(joined));
}

TEST(PickLists, LogarithmicGraphsOfferTheirRoundValuesAligned) {
  EXPECT_EQ(Joined(FrequencyLists(kRandomBigGraph).start), "1000 500 200 100 50 20 10 5 2 1");
  // Compared untrimmed, because the padding is what is tested. Two spaces stand for each missing
  // digit: one space before 20000, three before 5000 and nine before 5.
  EXPECT_THAT(FrequencyLists(kSineBigGraph).end,
              testing::IsSupersetOf({" 20000", "   5000", "         5"}));

  // Only the first and last item of each list are compared, the lower list before the upper.
  const std::pair<Graph, const char*> ends[] = {
      {kRandomBigGraph, "20 .000001 100 .000005"},
      {kSineBigGraph, "50 .001 200 .005"},
      {kShockFourierGraph, "20 .000001 100 .000005"},
      {kShockResponseGraph, "500 .00002 2000 .0001"},
  };
  for (const auto& [graph, expected] : ends) {
    const auto [lower, upper] = LevelLists(graph);
    EXPECT_EQ(Joined({lower.front(), lower.back(), upper.front(), upper.back()}), expected);
  }
}

TEST(PickLists, TheTimeHistoryOffersRoundSpansNearThePresentOne) {
  // Both lists run downward. Around 0 to 10 the ends offered go from 50 to 2, five times the
  // present end to a fifth of it. Around -100 to 100 the two lists mirror each other: starts from
  // 50 down to -900, ends from 900 down to -50.
  const std::tuple<PickLists, const char*, const char*> cases[] = {
      {TimeListsAround(0, 10, false), "8 6.5 5 3 0", "50 35 20 14 10 7 5 3.5 2"},
      {TimeListsAround(0, 750, false), "550 400 250 50", "1400 1000 700 500 350 200"},
      {TimeListsAround(0, 1400, true), "1260 1200 1050 900 700 400 0",
       "2000 1400 1000 700 500 350 200 140"},
      {LevelListsAround(-100, 100), "50 30 0 -40 -100 -250 -400 -600 -900",
       "900 600 400 250 100 40 0 -30 -50"},
      {LevelListsAround(0, 1.4), "1.05 .9 .7 .4 0 -.6 -2.1 -3.6 -5.6", "7 5 3.5 2 1.4 1 .7 .5 .35"},
  };
  for (const auto& [lists, start, end] : cases) {
    EXPECT_EQ(Joined(lists.start), start);
    EXPECT_EQ(Joined(lists.end), end);
  }
}

TEST(LinearAxes, AreRoundedToSevenOrTenSteps) {
  // The last field tells seven steps from ten: 0 to 70 by 10 is seven, 0 to 10 by 1 is ten. A
  // rounded axis need not hold the whole range asked for: -65 to 66 becomes -80 to 60. DividedAxis
  // keeps both ends and lets the step come out as it will, so 10 to 100 goes by 9.
  const std::pair<LinearAxis, LinearAxis> cases[] = {
      {RoundedTimeAxis(0, 60), {0, 70, 10, true}},
      {RoundedTimeAxis(0, 10), {0, 10, 1, false}},
      {RoundedTimeAxis(3.27, 3.6), {3.25, 3.6, .05, true}},
      {RoundedTimeAxis(.1, 1.1), {.1, 1.1, .1, false}},
      {RoundedTimeAxis(250, 1000), {200, 1200, 100, false}},
      {RoundedTimeAxis(900, 1500), {900, 1000, 10, false}},
      {RoundedTimeAxis(-3, 7), {0, 10, 1, false}},
      {RoundedTimeAxis(5000, 6000), {1000, 1000.1, .01, false}},
      {RoundedLevelAxis(-100, 100), {-100, 100, 20, false}},
      {RoundedLevelAxis(-65, 66), {-80, 60, 20, true}},
      {RoundedLevelAxis(150, 640), {100, 600, 50, false}},
      {RoundedLevelAxis(-150, 150), {-150, 200, 50, true}},
      {RoundedLevelAxis(0, .5), {0, .7, .1, true}},
      {DividedAxis(10, 100), {10, 100, 9, false}},
      {DividedAxis(10, 45), {10, 45, 5, true}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& [axis, expected] = cases[i];
    // Names the case by its index and prints the axis obtained, as the rows carry no label.
    EXPECT_EQ(axis, expected) << i << ": " << axis.from << " to " << axis.to << " by " << axis.step;
  }
}

TEST(FittedRanges, ShowTheProgramWithRoomAroundIt) {
  TestProgram random;
  random.break_points = {{{15, 0, 2e-5f}, {20, 0, .001f}, {80, 0, .04f}, {2000, 0, .01f}}};
  random.settings = {3, 6, true, true, true, true};
  random.channels[1] = {100, true, true};
  // A ratio of channels has no profile to follow; its expected range, .01 to 100, lies evenly
  // around 1.
  random.graphs[kRandomLowerGraph].trace1 = DataSrc::kCh1OverCh2;
  TestProgram unwatched = random;
  // Without the two flags on channel 1 the run conditions no longer widen the range: it stays at
  // 2e-4 to .5, where the watched channel gives 5e-5 to 2.
  unwatched.channels[1] = {100};
  TestProgram loud = random;
  // 20 raised by 12 dB is about 317, yet the expected upper end stops at 200.
  loud.break_points[2].level = 20;
  loud.settings.abort_offset = 12;

  TestProgram sine;
  sine.break_points = {{{5, 0, .5f}, {50, 0, 10}, {500, 0, 10}}};
  TestProgram strong = sine;
  strong.break_points[1].level = 80;

  TestProgram half_sine;
  half_sine.pulse.peak = 50;
  half_sine.settings.abort_offset = 10;
  half_sine.pulse.polarity_a = true;
  // Goes down on the graph, and the entries read as the graph shows the levels.
  TestProgram downward = half_sine;
  // The expected levels are those of the upward pulse mirrored: -12.5 to 60 turns into -60 to
  // 12.5.
  downward.pulse.polarity_a = false;
  TestProgram synthesized = half_sine;
  synthesized.pulse.shape = PulseShape::kShockSpectrum;
  synthesized.graphs[kShockTimeGraph].show_alarm_or_velocity = true;
  TestProgram hard = half_sine;
  hard.pulse.peak = 500;
  // Without break points the frequencies become 1 to 2500 Hz for random and 1 to 20000 Hz for
  // sine, not the stored 20 to 500.
  const TestProgram empty;

  struct Case {
    Graph graph;
    const TestProgram& program;
    FitConditions conditions;
    Four expected;
  };
  const Case cases[] = {
      {kRandomProgramGraph, random, {}, {10, 2500, 2e-4, .5}},
      {kRandomProgramGraph, random, {true, false}, {10, 2500, 1e-4, 1}},
      {kRandomProgramGraph, random, {true, true}, {10, 2500, 5e-5, 2}},
      {kRandomProgramGraph, unwatched, {true, true}, {10, 2500, 2e-4, .5}},
      {kRandomProgramGraph, loud, {}, {10, 2500, .005, 200}},
      {kRandomUpperGraph, random, {}, {10, 2500, 5e-6, .5}},
      {kRandomBigGraph, random, {}, {10, 2500, 5e-6, 2}},
      {kRandomLowerGraph, random, {}, {10, 2500, .01, 100}},
      {kRandomUpperGraph, loud, {false, true}, {10, 2500, .05, 200}},
      {kRandomProgramGraph, empty, {}, {1, 2500, .01, 10}},
      {kSineProgramGraph, sine, {}, {2, 1000, .1, 200}},
      {kSineUpperGraph, sine, {}, {2, 1000, .002, 200}},
      {kSineUpperGraph, strong, {}, {2, 1000, .005, 200}},
      {kSineUpperGraph, empty, {}, {1, 20000, .001, 10}},
      {kShockTimeGraph, half_sine, {.reference_duration = 60}, {0, 60, -12.5, 60}},
      {kShockTimeGraph, downward, {.reference_duration = 60}, {0, 60, -60, 12.5}},
      {kShockTimeGraph, synthesized, {.reference_duration = 60}, {0, 60, -65, 66}},
      {kShockFourierGraph, half_sine, {.reference_duration = 30}, {2, 5000, 1e-4, 10}},
      {kShockFourierGraph, hard, {.reference_duration = 29}, {10, 20000, .001, 100}},
      {kShockResponseGraph, half_sine, {}, {2, 5000, .5, 1000}},
      {kShockResponseGraph, hard, {}, {2, 5000, 5, 2000}},
  };
  for (const Case& one : cases) {
    const RangeEntries fitted = FittedRanges(one.graph, one.program, one.conditions,
                                             LoadEntries(one.graph, Stored(one.graph)));
    // The case number is the distance of the element from the start of the array, so the loop
    // variable has to stay a reference.
    EXPECT_THAT(ValuesOf(fitted), testing::Pointwise(testing::DoubleEq(), one.expected))
        << "case " << &one - cases;
  }
}

}  // namespace
}  // namespace quorvel
