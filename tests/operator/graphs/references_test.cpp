/*
 * Checks the profile, limits, velocity, displacement and break point markers that RanGph and
 * SinGph draw. Each test calls Enter to reset the shared tables, changes the globals it is about,
 * draws, and then looks on the recording page for a line or circle of a given colour. The expected
 * places come from At, which works out the scale independently of the drawing code.
 */
#include "tests/operator/graphs/sample_graphs.h"

namespace quorvel {
namespace {

using forms::kBlack;
using forms::kBlue;
using forms::kRed;
using forms::LineStyle;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr forms::Color kAlarm = forms::Rgb(255, 255, 53);
constexpr forms::Color kVelocity = forms::Rgb(0, 192, 192);

// A ratio of power, as fits a spectral density: 3 dB is about 2 and 6 dB about 4.
double Db(double decibels) { return std::pow(10, decibels / 10); }

using RandomGraph = GraphTest;

TEST_F(RandomGraph, LimitsFollowTheProfileAtTheirDecibelsAndAreDashedUntilArmed) {
  Enter(kRandomBigGraph);
  DatGphNum = kRandomUpperGraph;  // A lower plot, which must not cut this one.
  RanGph();
  // The profile is straight on logarithmic scales: from .01 at 20 Hz to .04 at 80 Hz it passes .02
  // at 40 Hz.
  EXPECT_TRUE(Passes(kBlack, 40, 0.02));
  EXPECT_TRUE(Passes(kBlack, 15, 0.0002));
  EXPECT_TRUE(Passes(kAlarm, 40, 0.02 * Db(3)));
  // The rise from 15 to 20 Hz is part of the profile but has no limits beside it.
  EXPECT_FALSE(Passes(kAlarm, 15, 0.0002 * Db(3)));
  EXPECT_EQ(page.PenAt(kRed, At(200, 0.04 * Db(6))).value().style, LineStyle::kSolid);
  EXPECT_EQ(page.PenAt(kRed, At(200, 0.04 * Db(-6))).value().style, LineStyle::kDashed);

  Ch2LoArm = true;
  // PenAt returns the first line that fits, so the dashed one from the first drawing would
  // otherwise be found again.
  page.Erase();
  RanGph();
  EXPECT_EQ(page.PenAt(kAlarm, At(200, 0.04 * Db(-3))).value().style, LineStyle::kSolid);
}

TEST_F(RandomGraph, ShowsOnlyTheLimitsThatAreInForce) {
  const struct {
    const char* what;
    Graph graph;
    // A plain function pointer, so a change can reach only globals and static members such as
    // Settings().
    void (*change)();
    std::array<size_t, 3> references_alarms_aborts;
  } cases[] = {
      {"all", kRandomBigGraph, [] {}, {4, 6, 6}},
      {"alarms off", kRandomBigGraph, [] { AlmOn = false; }, {4, 0, 0}},
      {"but in the editor", kRandomProgramGraph, [] { AlmOn = false; }, {4, 6, 6}},
      {"no channel aborts", kRandomBigGraph, [] { ChanTbl[1].abort = false; }, {4, 6, 0}},
      {"no lower alarm", kRandomBigGraph, [] { PgmTbl.alarm_low = false; }, {4, 3, 6}},
      {"hidden", kRandomBigGraph, [] { Settings().show_alarm_or_velocity = false; }, {4, 0, 6}},
      {"ratio", kRandomBigGraph, [] { Settings().trace1 = DataSrc::kCh1OverCh2; }, {0, 0, 6}},
      {"step", kRandomProgramGraph, [] { BkptTbl[2].slope = 2000; }, {4, 4, 4}},
      {"gap", kRandomProgramGraph, [] { BkptTbl[2] = {}; }, {2, 2, 2}},
      {"end", kRandomProgramGraph, [] { BkptTbl[2] = BkptTbl[3] = {}; }, {1, 0, 0}},
      {"empty", kRandomProgramGraph, [] { BkptTbl[0] = {}; }, {0, 0, 0}},
  };
  for (const auto& [what, graph, change, segments] : cases) {
    // Entering again undoes the change of the previous case and clears the page, so the counts
    // belong to one drawing.
    Enter(graph);
    change();
    RanGph();
    const std::array drawn{page.Lines(kBlack).size(), page.Lines(kAlarm).size(),
                           page.Lines(kRed).size()};
    EXPECT_EQ(drawn, segments) << what;
  }
}

TEST_F(RandomGraph, EditorMarksTheSelectedBreakPointAndStopsAtItsLastRow) {
  Enter(kRandomProgramGraph);
  forms::ScrollBar rows;
  rows.SetRange(0, 2);
  rows.SetValue(2);
  // Declared after the scroll bar it points to, so it is destroyed first.
  const GraphRegistration editor(kRandomProgramGraph, {.BkptVsb = &rows});
  RanGph();
  EXPECT_THAT(page.Circles(kRed), ElementsAre(IsAt(At(80, 0.04))));
  EXPECT_THAT(page.Circles(kBlack), ElementsAre(IsAt(At(20, 0.01)), IsAt(At(350, 0.04))));
  EXPECT_TRUE(Passes(kBlue, 40, 0.02) && Passes(kBlue, 200, 0.04));
  // Of the four profile lines, the two that meet at the selected 80 Hz point are blue and only one
  // is left in black.
  EXPECT_THAT(page.Lines(kBlack), SizeIs(1));

  Enter(kRandomBigGraph);
  RanGph();
  EXPECT_THAT(page.Lines(kBlack), SizeIs(4)) << "a run graph shows the whole profile, unmarked";
}

using SineGraph = GraphTest;

TEST_F(SineGraph, VelocityAndDisplacementReadTrueOnTheirScales) {
  // 10 g at 100 Hz is 6.1448 in/s and 0.019559 in; the right-hand scale is a tenth of the left.
  Enter(kSineBigGraph);
  SinGph();
  EXPECT_EQ(page.PenAt(kRed, At(100, 10)).value().style, LineStyle::kDotted);
  EXPECT_TRUE(Passes(kVelocity, 100, 6.1448));
  EXPECT_TRUE(Passes(kBlack, 100, 0.019559 * 10));

  Enter(kSineProgramGraph);
  Vsys.units = Units::kMetric;
  SinGph();
  EXPECT_EQ(page.PenAt(kRed, At(100, 10)).value().style, LineStyle::kSolid);
  // In metric units the velocity is .156 m/s and is looked for at ten times that, 1.56, while the
  // displacement, .497 mm, stands at its own value.
  EXPECT_TRUE(Passes(kVelocity, 100, 6.1448 * 0.0254 * 10));
  EXPECT_TRUE(Passes(kBlack, 100, 0.019559 * 25.4));
}

TEST_F(SineGraph, ForceLimitStandsOnEachGraphsOwnScaleAndOutlastsARatio) {
  for (const Graph graph : {kSineProgramGraph, kSineBigGraph, kSineLowerGraph}) {
    Enter(graph);
    Program.sine_force = {true, 500};
    Settings().trace1 = DataSrc::kCh1OverDrive;
    SinGph();
    EXPECT_TRUE(Passes(kForceColor, 10, 5) && Passes(kForceColor, 1000, 5)) << graph;
    // The ratio takes away the profile, velocity and displacement, so the force limit is the only
    // line left.
    EXPECT_THAT(page.All<forms::LineMark>(), SizeIs(1));
  }
}

TEST_F(SineGraph, StepSweepShowsMarkersInsideThePlotAndNoLines) {
  Enter(kSineProgramGraph);
  PgmTbl.sweep_mode = SwpMode::kStepBreakPoint;
  SinBkptSel = 1;
  SinGph();
  EXPECT_THAT(page.All<forms::LineMark>(), IsEmpty());
  // Three break points less the selected one at 50 Hz. Displacement goes with level over frequency
  // squared, so 1 g at 10 Hz gives .19559 in, drawn at ten times that.
  EXPECT_THAT(page.Circles(kVelocity), SizeIs(2));
  // The displacement at 1000 Hz lies below the plot, and the one at 50 Hz is selected.
  EXPECT_THAT(page.Circles(kBlack), ElementsAre(IsAt(At(10, 1.9559))));
}

TEST_F(SineGraph, EditorBridgesNoEmptyRowAndKeepsAPointAboveThePlotInSight) {
  Enter(kSineProgramGraph);
  BkptTbl = {{{10, 0, 1}, {20, 0, 1}, {}, {100, 0, 1000}, {1000, 0, 10}}};
  SinBkptLast = 4;
  SinBkptSel = 3;
  SinGph();
  // The point at 1000 g is marked on the top edge of the plot, at 100.
  EXPECT_THAT(page.Circles(kRed), Contains(IsAt(At(100, 100))));
  // The line still heads for the true 1000 g and is only cut at the edge: it falls a hundredfold
  // over the decade from 100 Hz, so at 500 Hz it is at 1000 / 25 = 40.
  EXPECT_TRUE(Passes(kRed, 500, 40));
  for (const auto& line : page.Lines(kRed)) {
    // Fails on any red line that reaches into 21 to 90 Hz, the stretch across the empty row.
    EXPECT_FALSE(line.from.x < At(90, 1).x && line.to.x > At(21, 1).x);
  }
}

TEST_F(SineGraph, MovesTheFrequencyMarkersExceptWhenPrintingARunGraph) {
  int calls = 0;
  // Registered for the big graph although the upper one is drawn; its markers are moved all the
  // same.
  const GraphRegistration run_screen(kSineBigGraph, {.ShowFreq = [&] { ++calls; }});
  Enter(kSineUpperGraph);
  BkptTbl = {};
  CrossOn[GphNum] = true;
  CrossX[GphNum] = CrossY[GphNum] = 1000;
  SinGph();
  EXPECT_EQ(calls, 1);
  // One point on the vertical and one on the horizontal cursor line, both well away from the
  // crossing.
  EXPECT_TRUE(page.PenAt(kBlue, {1000, 3000}) && page.PenAt(kBlue, {7000, 1000}));

  PrtFlag = true;
  SinGph();
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace quorvel
