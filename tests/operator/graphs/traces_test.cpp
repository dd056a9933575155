/*
 * Checks the lines and texts that the random and sine graphs draw from their data. A test enters a
 * graph, changes the global plot data or settings, calls the drawing function and then asks the
 * page what it has recorded. Points are mostly looked for by frequency and level, and in the
 * page's own units where a cursor's read-out pushes a trace aside.
 */
#include "tests/operator/graphs/sample_graphs.h"

namespace quorvel {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

using Traces = GraphTest;

TEST_F(Traces, SpectrumIsDrawnLineByLineAndThenAsMeansOfGroups) {
  Enter(kRandomBigGraph);
  Settings().x_to = 2500;
  for (const int line : {200, 201, 401, 803, 1031}) PlotDat1[line] = 0.13f;
  PlotDat1[50] = 0;
  RanLogGph();
  RanLogGph();  // A redraw must not average the means again.
  EXPECT_TRUE(Passes(kTrace2Color, 700, 0.1));
  for (const auto& [line, mean] :
       {std::pair{200, 0.13}, {202, 0.07}, {403, 0.05}, {806, 0.04}, {1034, 0.04}}) {
    EXPECT_TRUE(Passes(kTrace1Color, line * 2, mean)) << "line " << line;
  }
  EXPECT_TRUE(Passes(kTrace1Color, 100, Settings().level_from));
}

TEST_F(Traces, ForceSensorAndRatioLeaveOutTheSecondTrace) {
  Enter(kRandomBigGraph);
  DatCh1Grms = 0.505f;
  DatCh2Grms = 120;
  RanForceCtl = RanForceOver = true;
  RanLogGph();
  // 0.505f is stored as slightly less than 0.505, so rounding its exact binary value would give
  // 0.50.
  EXPECT_THAT(page.Texts(kTrace1Color), ElementsAre("0.51 grms"));
  EXPECT_THAT(page.Texts(forms::kRed), ElementsAre("120.00 lbf rms"));
  EXPECT_THAT(page.Lines(kTrace2Color), IsEmpty());

  RanForceCtl = false;
  Settings().trace1 = DataSrc::kCh2OverCh1;
  RanLogGph();
  EXPECT_THAT(page.Lines(kTrace2Color), IsEmpty());
  EXPECT_TRUE(Passes(kTrace1Color, 100, 0.01));
}

TEST_F(Traces, KeepClearOfTheCursorsReadOuts) {
  Enter(kRandomBigGraph);
  PlotDat1.fill(5);
  PlotDat2.fill(0.00011f);
  CrossOn[GphNum] = true;
  RanLogGph();
  // Trace 1 is held down to 513 near the left and runs along the top edge in the middle; trace 2
  // is lifted 730 off the bottom only near the right.
  EXPECT_TRUE(page.PenAt(kTrace1Color, {800, 513}) && page.PenAt(kTrace1Color, {4000, 0}));
  EXPECT_TRUE(page.PenAt(kTrace2Color, {7500, 8588 - 730}) && Passes(kTrace2Color, 100, 0.00011));
}

// The spectra are drawn anew with each measurement, and quicker so without smoothing; a copy keeps
// it, and so do the sweeps' wider traces.
TEST_F(Traces, SpectraAreCrispOnTheScreenOnly) {
  // Gives the share of crisp lines, so 1 means all and 0 none; the divisor is at least 1 in case
  // nothing was drawn.
  const auto crisp = [&](forms::Color color) {
    const std::vector<forms::LineMark> lines = page.Lines(color);
    EXPECT_FALSE(lines.empty());
    return std::ranges::count_if(lines, [](const auto& line) { return line.pen.crisp; }) /
           std::max<double>(1, lines.size());
  };
  Enter(kRandomBigGraph);
  PlotDat1.fill(0.01f);
  PlotDat2.fill(0.02f);
  RanLogGph();
  EXPECT_EQ(crisp(kTrace1Color), 1);
  EXPECT_EQ(crisp(kTrace2Color), 1);
  page.DrawLine({0, 0}, {100, 100}, forms::kBlack);
  EXPECT_EQ(crisp(forms::kBlack), 0) << "after the traces";

  // Otherwise the crisp lines of the first drawing could be counted with the copy's.
  page.Erase();
  GphClip = true;
  RanLogGph();
  GphClip = false;
  EXPECT_EQ(crisp(kTrace1Color), 0);

  Enter(kSineBigGraph);
  SinLogGph();
  EXPECT_EQ(crisp(kTrace2Color), 0);
}

TEST_F(Traces, StoredDataAreStampedOnlyWhileNoTestRuns) {
  Enter(kRandomBigGraph);
  RanLogGph();
  EXPECT_THAT(page.Texts(), IsEmpty());

  DataSetSel = 3;
  DatSetTime = "09:05:00";
  DatSetDate = "3/4/2026";
  for (void (*draw)() : {RanLogGph, SinLogGph}) {
    draw();
    EXPECT_THAT(page.Texts(), Contains("Log Data 3    9:05:00    3/4/2026"));
  }
  RanPhase = RandomPhase::kFullTest;
  ScrnRunState = RunState::kRunning;
  for (void (*draw)() : {RanLogGph, SinLogGph}) {
    draw();
    EXPECT_THAT(page.Texts(), IsEmpty());
  }
}

TEST_F(Traces, SweepIsDrawnInEachFormThatItsSourceHas) {
  using enum DataSrc;
  const struct {
    DataSrc source;
    bool force_limited;
    std::vector<double> at_50_hz;
  } cases[] = {
      {kChannel1, false, {4, 4.9158, 0.31295}},
      {kControl, true, {5, 6.1448, 0.39119}},
      {kChannel2, false, {12}},
      {kChannel2, true, {12, 0.12}},
      {kDrive, false, {20}},
      {kCh2OverCh1, false, {3}},
      {kCh1OverDrive, false, {0.2}},
      {kNone, false, {}},
  };
  for (const auto& [source, force_limited, levels] : cases) {
    SCOPED_TRACE(static_cast<int>(source));
    Enter(kSineBigGraph);
    Settings().trace1 = source;
    Program.sine_force = {force_limited, 500};
    SinLogGph();
    const double x = At(50, 1).x;
    // The range is half open, so a joint that falls exactly on x counts once and not for both of
    // its lines.
    const auto crosses = [x](const auto& line) { return line.from.x <= x && x < line.to.x; };
    // The exact count also rules out extra forms: channel 2 gains its 0.12 only when force is
    // limited, and control stays at three even then. The ratios are 12 / 4 = 3 and 4 / 20 = 0.2.
    EXPECT_EQ(std::ranges::count_if(page.Lines(kTrace1Color), crosses), std::ssize(levels));
    for (const double level : levels) EXPECT_TRUE(Passes(kTrace1Color, 50, level)) << level;
    EXPECT_TRUE(Passes(kTrace2Color, 50, 12));
  }
}

TEST_F(Traces, SweepHasAGapWhereNothingWasMeasuredAndEndsWithItsPoints) {
  Enter(kSineBigGraph);
  SinPlot[500].channel2 = 0.00001f;
  SinPlot[800].frequency = 0;
  SinLogGph();
  // A line that led down to the tiny level, or to the point without a frequency, would end away
  // from the height of 12.
  for (const auto& line : page.Lines(kTrace2Color)) EXPECT_NEAR(line.to.y, At(10, 12).y, 1);
  EXPECT_TRUE(Passes(kTrace2Color, 98, 12) && Passes(kTrace2Color, 102, 12));
  EXPECT_FALSE(Passes(kTrace2Color, 100, 12) || Passes(kTrace2Color, 500, 12));
}

}  // namespace
}  // namespace quorvel
