/*
 * Checks the arithmetic behind the graphs without drawing anything: the axis lists of the three
 * kinds of test, the ticks picked from a list, the clipping of a segment and the zoom around a
 * point. The functions are called directly with plain numbers, so these tests need no fixture. The
 * zoom test joins several of them: the scale of the wide settings turns a frequency and level into
 * a point, and the axis lists supply the ends of the narrowed range.
 */
#include "operator/graphs/geometry.h"

#include "tests/operator/graphs/sample_graphs.h"

namespace quorvel {
namespace {

using forms::Point;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(AxisLists, HoldTheSeriesOfEachKindOfTest) {
  const auto sizes = [](TestKind kind) {
    // The binding names six lists, so a list added to the result or taken from it stops this from
    // compiling.
    const auto [a, b, c, d, e, f] = AxisListsOf(kind);
    return std::vector{a.size(), b.size(), c.size(), d.size(), e.size(), f.size()};
  };
  EXPECT_THAT(sizes(TestKind::kRandom), ElementsAre(33, 17, 12, 74, 34, 26));
  EXPECT_THAT(sizes(TestKind::kSine), ElementsAre(38, 18, 14, 47, 22, 18));
  // Shock has list sizes in common with both others: the first three match sine, the last three
  // random.
  EXPECT_THAT(sizes(TestKind::kShock), ElementsAre(38, 18, 14, 74, 34, 26));
  EXPECT_EQ(AxisListsOf(TestKind::kSine).level_grid[2], 0.3);
}

TEST(AxisLists, TicksSkipTheStartAndStayInTheList) {
  const auto ticks = [](double from, double to, AxisEnd end = AxisEnd::kExcluded) {
    const std::vector<double> list{1, 2, 5, 10};
    // The span points into the local list, so its values are copied out before the lambda returns.
    const std::span<const double> found = Ticks(list, from, to, end);
    return std::vector(found.begin(), found.end());
  };
  EXPECT_THAT(ticks(1, 10), ElementsAre(2, 5));
  EXPECT_THAT(ticks(1, 10, AxisEnd::kIncluded), ElementsAre(2, 5, 10));
  // No value lies between 2 and 3, yet the next one, 5, is still given although it is past the
  // end.
  EXPECT_THAT(ticks(2, 3), ElementsAre(5));
  EXPECT_THAT(ticks(2, 1e30), ElementsAre(5, 10));
  EXPECT_THAT(ticks(10, 20), IsEmpty());
}

TEST(ClipSegment, CutsAtTheSidesAndRunsAlongTopAndBottom) {
  const struct {
    const char* what;
    Point from, to;
    std::vector<Point> drawn;
  } cases[] = {
      {"inside", {10, 10}, {20, 30}, {{10, 10}, {20, 30}}},
      {"below", {10, 60}, {20, 90}, {{10, 50}, {20, 50}}},
      {"rising into it", {10, 70}, {50, 30}, {{10, 50}, {30, 50}, {50, 30}}},
      {"falling through it", {10, -10}, {80, 60}, {{10, 0}, {20, 0}, {70, 50}, {80, 50}}},
      {"through both sides", {-100, 0}, {200, 30}, {{1, 10}, {100, 20}}},
      {"backwards", {200, 30}, {-100, 0}, {{1, 10}, {100, 20}}},
      {"upright", {10, 10}, {10, 40}, {{10, 10}, {11, 40}}},
      {"upright on the left edge", {0, 10}, {0, 40}, {{1, 10}, {1, 40}}},
      {"no length", {10, 10}, {10, 10}, {}},
      {"right of it", {101, 10}, {150, 10}, {}},
      {"left of it", {-50, 10}, {-5, 20}, {}},
      {"a level of zero", {10, 10}, {20, INFINITY}, {}},
      {"a negative level", {10, NAN}, {20, 10}, {}},
  };
  for (const auto& [what, from, to, drawn] : cases) {
    // The plot is 100 wide, with its top at 0 and its bottom at 50. The segment from (-100, 0) to
    // (200, 30) meets x = 0 at a height of 10 and is drawn from x = 1 there. One from (10, -10) to
    // (80, 60) runs along the top to x = 20, falls to the bottom at x = 70 and follows it to 80.
    const Corners corners = ClipSegment(from, to, {100, 0, 50});
    // Stops the test on a mismatch, because the loop below indexes the corners by the size of the
    // expected list.
    ASSERT_EQ(corners.size(), drawn.size()) << what;
    for (size_t index = 0; index < drawn.size(); ++index) {
      EXPECT_NEAR(corners[index].x, drawn[index].x, 1e-9) << what;
      EXPECT_NEAR(corners[index].y, drawn[index].y, 1e-9) << what;
    }
  }
}

TEST(Zoom, NarrowsToADecadeOfLabelsAroundThePoint) {
  const GraphSettings wide{.x_from = 1,
                           .x_to = 30000,
                           .plotted_from = 0.1,
                           .plotted_to = 1e8,
                           .level_from = 1e-6,
                           .height = 5000,
                           .width = 9000};
  const struct {
    TestKind kind;
    double frequency, level;
    // In the order of the array compared below; the last number is the true level at plotted_from.
    // The first row thus covers 50 to 500 Hz and levels from 0.01 to 0.01 * 1 / 0.1 = 0.1.
    std::array<double, 5> ranges;
  } cases[] = {
      {TestKind::kRandom, 150, 0.03, {50, 500, 0.1, 1, 0.01}},
      {TestKind::kRandom, 1.2, 0.07, {1, 10, 0.2, 2, 0.02}},
      {TestKind::kRandom, 300, 0.15, {100, 1000, 0.5, 5, 0.05}},
      {TestKind::kRandom, 700, 2e-6, {200, 2500, 0.1, 1, 1e-5}},
      {TestKind::kRandom, 1500, 0.03, {500, 2500, 0.1, 1, 0.01}},
      {TestKind::kRandom, 3000, 0.03, {1, 30000, 0.1, 1, 0.01}},
      {TestKind::kSine, 1500, 150, {500, 5000, 0.5, 5, 50}},
      {TestKind::kSine, 15000, 250, {5000, 20000, 0.1, 1e8, 1e-6}},
  };
  // Where no narrower range fits, that axis keeps the wide one while the other still narrows:
  // random at 3000 Hz stays at 1 to 30000, and sine at a level of 250 keeps its levels.
  for (const auto& [kind, frequency, level, ranges] : cases) {
    const GraphSettings got =
        ZoomedIn(wide, ScaleOf(wide)->At(frequency, level), AxisListsOf(kind), kind);
    EXPECT_THAT(
        (std::array{got.x_from, got.x_to, got.plotted_from, got.plotted_to, got.level_from}),
        testing::Pointwise(testing::DoubleEq(), ranges))
        << frequency << " Hz, " << level;
  }
}

}  // namespace
}  // namespace quorvel
