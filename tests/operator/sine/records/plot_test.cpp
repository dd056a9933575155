/*
 * Checks how a sweep is recorded into a plot and drawn while it runs. The fixture lays out a plot,
 * and Reach places the sweep at a chosen point and records a level there. The recorder remembers
 * the point it reached last, so the order of the Reach calls matters: each one also fills the
 * points passed since the one before. The last test draws the recorded points on a canvas that
 * collects the marks.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "operator/graphs/contract.h"
#include "operator/sine/records/live_trace.h"

namespace quorvel {
namespace {

/// From 5 to 2000 Hz.
class Plot : public testing::Test {
 protected:
  static constexpr float kStart = 5;

  Plot() {
    SetPlotSpan(plot_, kStart, 2000);
    LayOutPlot(plot_, kStart);
  }

  /// The frequency arrives in the middle of that point.
  bool Reach(int point, float level) {
    // 400 is the ratio of 2000 to 5 Hz, spread over 1000 points. Half a point is added so that
    // rounding cannot move the frequency into the neighbouring point: point 500 begins at 100 Hz
    // and is reached at 100.3.
    sweep_.Freq = static_cast<float>(kStart * std::pow(400, (point + 0.5) / 1000));
    // Channel 2 gets ten times the level, which tells it apart from the other columns.
    return recorder_.Record(plot_, kStart, sweep_, {0, level, 10 * level, level, level});
  }

  SinePlot plot_{};
  SweepState sweep_;
  SweepRecorder recorder_;
};

TEST_F(Plot, PointsSpanTheBreakPointsOnALogarithmicAxis) {
  EXPECT_NEAR(plot_[500].frequency, 100, 0.001);
  // Points are rounded down, also below the start: 4.9 Hz lies at -3.4 and gives -4. Frequencies
  // outside the span are not clamped here.
  for (const auto& [hertz, point] :
       {std::pair(99.99F, 499), {100.01F, 500}, {2100, 1008}, {4.9F, -4}}) {
    EXPECT_EQ(PlotPointOf(plot_, kStart, hertz), point);
  }
  SetPlotSpan(plot_, 100, 100);
  // A span of zero width has no logarithmic scale to divide by, and point 0 is the answer.
  EXPECT_EQ(PlotPointOf(plot_, 100, 100), 0);
}

TEST_F(Plot, PassedPointsAreFilledGeometricallyInBothDirections) {
  Reach(499, 1);
  EXPECT_TRUE(Reach(503, 2));
  // The sweep is still at the same point, so nothing new is recorded. The loop below confirms it,
  // as point 503 keeps the level 2 and not 9.
  EXPECT_FALSE(Reach(503, 9));
  for (int n = 1; n <= 4; ++n) EXPECT_NEAR(plot_[499 + n].channel2, 10 * std::exp2(n / 4.0), 1e-4);

  sweep_.SweepUp = false;
  Reach(501, 8);
  // Halfway between 2 at point 503 and 8 at point 501, the geometric mean is 4.
  EXPECT_FLOAT_EQ(plot_[502].control, 4);
  EXPECT_FLOAT_EQ(plot_[501].control, 8);
}

TEST_F(Plot, AFrequencyBeyondTheEndsTouchesNeitherTheStepNorThePointsOutside) {
  // The frequency of point 0 holds the step of the axis rather than a measurement, so filling must
  // stop at point 1.
  const float step = plot_[0].frequency;
  Reach(1200, 1);
  EXPECT_LT(plot_[1001].control, 0.001);
  sweep_.SweepUp = false;
  Reach(-50, 1);
  EXPECT_EQ(plot_[0].frequency, step);
  EXPECT_FLOAT_EQ(plot_[1].control, 1);
  EXPECT_FLOAT_EQ(plot_[1000].control, 1);
}

TEST_F(Plot, ADwellStandsAsASpikeOfItsLastValues) {
  Reach(300, 1);
  sweep_.DwellState = DwellPhase::kRampingUp;
  // The third of these values is the control level, expected at point 300 in place of the 1
  // recorded there.
  sweep_.CalPt = {2, 3, 4, 5};
  Reach(600, 0.01F);
  EXPECT_EQ(plot_[300].control, 4);
  // The points beside the spike and the newly reached one stay at this low level, so no slope is
  // filled in from the dwell.
  for (const int point : {299, 301, 600}) EXPECT_EQ(plot_[point].control, 0.0011F);
}

class Lines : public forms::Canvas {
 public:
  std::vector<forms::Mark> marks;

 private:
  forms::Rect Surface() const override { return {0, 0, 7800, 7245}; }
  void Put(const forms::Mark& mark) override { marks.push_back(mark); }
};

TEST_F(Plot, TracesGrowBehindTheMarkerInEachFormThatTheGraphShows) {
  struct Case {
    DataSrc trace1, trace2;
    bool force, measured;
    size_t lines_per_point;
  };
  using enum DataSrc;
  constexpr Case kCases[] = {{kControl, kNone, false, true, 3},
                             {kControl, kDrive, false, true, 4},
                             {kChannel2, kNone, true, true, 2},
                             {kControl, kNone, false, false, 0},
                             {kCh2OverCh1, kNone, false, false, 1}};
  for (const Case& test : kCases) {
    TestProgram program;
    program.sine_force = {test.force, 50};
    program.graphs[kSineBigGraph] = {5,    2000, 0.1,         100,         0.1,  true, true,
                                     true, true, test.trace1, test.trace2, 7245, 7800};
    // The previous case left the recorder at point 500. Without the jump, Reach(1) would fill the
    // points back down from there.
    recorder_.JumpTo(0);
    Reach(1, 1);
    Reach(500, 1);
    if (!test.measured) ClearMeasurements(plot_);

    // A point is 7.8 units wide.
    Lines canvas;
    // The trace ends ten points behind the sweep at point 500. The second call starts where the
    // first ended and so adds no marks, which the count of ten points confirms.
    EXPECT_EQ(ExtendTraces(canvas, program, kSineBigGraph, plot_, sweep_, 480), 490);
    EXPECT_EQ(ExtendTraces(canvas, program, kSineBigGraph, plot_, sweep_, 490), 490);
    EXPECT_EQ(canvas.marks.size(), 10 * test.lines_per_point);
    const SweepState falling{.Freq = sweep_.Freq, .SweepUp = false};
    // On the way down the trace keeps to the other side of the sweep, and a start of 1200, beyond
    // the plot, is accepted.
    EXPECT_EQ(ExtendTraces(canvas, program, kSineBigGraph, plot_, falling, 1200), 511);
  }
}

}  // namespace
}  // namespace quorvel
