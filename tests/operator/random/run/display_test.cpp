/*
 * Runs the random test's screen in a demonstration and checks what its graphs, cursors, printouts,
 * clipboard, averaging dialog and calibration panel show. The fixture brings a test to full level
 * and lets it run on, so a case begins with live traces and stops the test itself where it needs
 * still data. Clicks change the shared GphTbl and PgmParm, which the cases read back. Pictures are
 * judged by the colours found at places worked out from a graph's present scale. Answers to menus,
 * boxes and print dialogs are queued before the click that opens them.
 */
#include "operator/common/calibration.h"
#include "operator/graphs/contract.h"
#include "operator/graphs/geometry.h"
#include "platform/host/clock.h"
#include "platform/text/numbers.h"
#include "platform/text/times.h"
#include "tests/operator/random/run/record_actions.h"
#include "tests/operator/random/run/run_fixture.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using testing::AllOf;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

class Display : public DemoRun {
 protected:
  void SetUp() override {
    DemoRun::SetUp();
    PgmName = "Bracket, axis Z";
    // The lower graph shows the drive and the others the control, so a redraw with another graph's
    // settings can be told from a right one.
    for (const Graph graph : {kRandomUpperGraph, kRandomLowerGraph, kRandomBigGraph}) {
      GphTbl[graph].trace1 = graph == kRandomLowerGraph ? DataSrc::kDrive : DataSrc::kControl;
      GphTbl[graph].trace2 = DataSrc::kNone;
    }
    SwitchLimitsOn();
    // A fatal failure here keeps the test body from running, so the cases may take a test at full
    // level for granted.
    ASSERT_TRUE(PressTest());
    ASSERT_TRUE(StartToFullTest());
    forms::Wait(20s);
  }

  // The scale is read from GphTbl at the call, so after a zoom the same values give their new
  // place.
  static forms::Point PlaceOf(Graph graph, double hertz, double level) {
    return ScaleOf(GphTbl[graph])->At(hertz, level);
  }
  // The mouse takes twips, while PlaceOf gives the pixels that snapshots are searched by.
  static forms::Driver::Mouse At(Graph graph, double hertz, double level) {
    return {PaneOf(graph).picture->ToTwips(PlaceOf(graph, hertz, level))};
  }

  /// Whether the first trace lies on the flat top of the profile, within 2 dB.
  bool TraceOnProfile(const forms::Snapshot& pixels, Graph graph) const {
    // Two dB either side of 0.04 g²/Hz is 0.063 and 0.025. Pixels count downwards, so the higher
    // level gives the upper left corner and the box has a positive height.
    const forms::Point from = PlaceOf(graph, 100, 0.063);
    const forms::Point to = PlaceOf(graph, 300, 0.025);
    return pixels.Count(kTrace1Color, {from.x, from.y, to.x - from.x, to.y - from.y}) > 50;
  }

  // Answers the given menu items in order, prints to a PDF and returns its pages as text. The
  // answers are queued first because the menus and the dialog open within the click.
  std::vector<std::string> Print(std::string_view button, std::initializer_list<const char*> items,
                                 int copies = 1) {
    // A new name for each printing, so that pages left by an earlier one cannot be read in its
    // place.
    const auto pdf = support::Sandbox() / ("page" + std::to_string(++printed_) + ".pdf");
    for (const char* item : items) driver_.ExpectMenu(item);
    driver_.ExpectPrintDialog(pdf, copies);
    driver_.Click(button);
    return forms::PdfPages(pdf);
  }

 private:
  int printed_ = 0;
};

TEST_F(Display, EachGraphKeepsItsOwnLiveTraces) {
  EXPECT_TRUE(TraceOnProfile(driver_.Pixels("RrunBigGph"), kRandomBigGraph));
  // SetUp left the second trace off, so pixels in its colour can come only from this choice.
  Choose(driver_, "RrunDDispBData", {"Channel 2", "-- OK --"});
  EXPECT_GT(driver_.Pixels("RrunBigGph").Count(kTrace2Color), 500);

  driver_.Click("RrunDDispBut");
  const forms::Snapshot upper = driver_.Pixels("RrunTopGph");
  const forms::Snapshot lower = driver_.Pixels("RrunBotGph");
  // Two pictures of a running test taken two seconds apart must differ, or the graph has stopped
  // following its data.
  forms::Wait(2s);
  EXPECT_FALSE(driver_.Pixels("RrunTopGph") == upper);
  EXPECT_FALSE(driver_.Pixels("RrunBotGph") == lower);

  // The lower graph, with the drive, is drawn last. A redraw of the upper must not show that.
  ASSERT_TRUE(Stop());
  driver_.Click("RrunDDispTGph");
  driver_.Click("RrunBotGph", {forms::Point{9000, 4000}});
  driver_.Click("GphMnuOK");
  EXPECT_TRUE(TraceOnProfile(driver_.Pixels("RrunTopGph"), kRandomUpperGraph));
  EXPECT_FALSE(TraceOnProfile(driver_.Pixels("RrunBotGph"), kRandomLowerGraph));
}

TEST_F(Display, AFixedCursorStaysOnItsValuesThroughAZoomUntilItIsClickedAway) {
  // Looks for the cursor's mark where 200 Hz at 0.02 g²/Hz lies at the time of the call, before or
  // after a zoom.
  const auto cursor_shows = [this] {
    return driver_.Find("CrossBgFrq").Visible() &&
           driver_.Pixels("RrunBigGph").Shows(forms::kBlue, PlaceOf(kRandomBigGraph, 200, 0.02));
  };
  // A cursor dragged with the button down follows the mouse and goes when the button is released.
  // The double click further down fixes one that stays.
  driver_.MouseDown("RrunBigGph", At(kRandomBigGraph, 50, 0.001));
  driver_.MouseMove("RrunBigGph", *At(kRandomBigGraph, 500, 0.001).at);
  EXPECT_NEAR(Reading("CrossBgFrq"), 500, 6);
  driver_.MouseUp("RrunBigGph");
  EXPECT_FALSE(driver_.Find("CrossBgFrq").Visible());

  driver_.DoubleClick("RrunBigGph", At(kRandomBigGraph, 200, 0.02));
  // Leaves time for live redraws, which must not wipe the fixed cursor or change its values.
  forms::Wait(2s);
  EXPECT_NEAR(Reading("CrossBgFrq"), 200, 3);
  EXPECT_NEAR(Reading("CrossBgAccel"), 0.02, 0.0005);
  EXPECT_THAT(driver_.Text("CrossBgAccel"), HasSubstr(" g2/Hz"));
  EXPECT_TRUE(cursor_shows());

  // A copy of all the graph's settings, so that leaving the zoom is checked for anything left
  // changed and not just for the axis ends.
  const GraphSettings whole = GphTbl[kRandomBigGraph];
  driver_.Click("RrunZoomBut");
  driver_.Click("RrunBigGph", At(kRandomBigGraph, 200, 0.02));
  EXPECT_EQ(GphTbl[kRandomBigGraph].x_to, 10 * GphTbl[kRandomBigGraph].x_from);
  EXPECT_TRUE(cursor_shows());
  driver_.Click("RrunZoomBut", {.modifiers = forms::kCtrl});
  EXPECT_EQ(GphTbl[kRandomBigGraph], whole);

  // A zoom that is not used lapses, and the click is an ordinary one.
  driver_.Click("RrunZoomBut");
  // Longer than a pressed zoom button waits for its click.
  forms::Wait(1100ms);
  driver_.Click("RrunBigGph");
  EXPECT_EQ(GphTbl[kRandomBigGraph], whole);
  EXPECT_FALSE(
      driver_.Pixels("RrunBigGph").Shows(forms::kBlue, PlaceOf(kRandomBigGraph, 200, 0.02)));
}

TEST_F(Display, ThePrintedPagesCarryHeaderGraphsCursorAndNotes) {
  ASSERT_TRUE(Stop());
  Choose(driver_, "RrunPrtGphBut", {"Recall Data", "Last Stop 0"});
  driver_.DoubleClick("RrunBigGph", At(kRandomBigGraph, 1200, 0.0002));
  driver_.Click("RrunTstAnoBut");
  // Eleven line breaks make twelve lines, which the field still takes. The line break typed after
  // this would begin a thirteenth and brings up the box.
  driver_.Type("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\nlast line");
  driver_.ExpectBox(" 12 Lines maximum on this graph notation field");
  driver_.Type("\n");

  // Printing draws the same graph elsewhere, and the screen must come out of it pixel for pixel as
  // it was.
  const forms::Snapshot screen = driver_.Pixels("RrunBigGph");
  EXPECT_THAT(
      Print("RrunPrtGphBut", {"Print Graph Now"}),
      testing::ElementsAre(AllOf(HasSubstr("Bracket, axis Z"), HasSubstr(DatSetDate),
                                 HasSubstr(text::Format(DatCtlGrms, "0.00 grms")),
                                 HasSubstr(driver_.Text("CrossBgFrq")), HasSubstr("last line"))));
  EXPECT_TRUE(driver_.Pixels("RrunBigGph") == screen);

  driver_.Click("RrunDDispBut");
  driver_.TypeInto("RrunUprAnno", "About the control");
  driver_.TypeInto("RrunLwrAnno", "About the drive");
  // Both graphs share one page, so two copies give two pages with the same text.
  const auto both = Print("RrunPrtGphBut", {"Print Graph Now", "Both Graphs"}, 2);
  ASSERT_EQ(both.size(), 2);
  EXPECT_EQ(both[0], both[1]);
  EXPECT_THAT(both[0], ContainsRegex("grms.*About the control.*Drive.*About the drive"));
  EXPECT_THAT(Print("RrunPrtGphBut", {"Print Graph Now", "Lower Graph"}),
              testing::ElementsAre(AllOf(HasSubstr("About the drive"), Not(HasSubstr("control")))));

  EXPECT_THAT(
      Print("LogPrintBut", {"Print Test Log"}),
      testing::ElementsAre(ContainsRegex("Bracket.*Start Test.*At Full Test.*Manual Stop")));
}

TEST_F(Display, ThePrintedLogStandsUnderItsHeadingAlsoAfterClear) {
  const auto expect_aligned = [this] {
    const std::string page = Print("LogPrintBut", {"Print Test Log"}).at(0);
    // Counts from the last line break before the place: in "ab\ncd" the d is at 4 and the break at
    // 2, which makes column 2.
    const auto column = [&page](size_t at) { return static_cast<int>(at - page.rfind('\n', at)); };
    const size_t comment = page.find("At Pretest");
    EXPECT_NEAR(column(page.find("Status")), column(comment), 2) << page;
    // The search for the time begins at the comment, so it cannot stop at a time in an earlier
    // row.
    EXPECT_NEAR(column(page.find("Full Test")), column(page.find("00:00:00", comment)), 2) << page;
  };
  expect_aligned();

  ASSERT_TRUE(Stop());
  Choose(driver_, "LogClearBut", {"Clear Log and All Last Test Data"});
  driver_.Click("RrunResetBut");
  ASSERT_TRUE(StartToFullTest());
  expect_aligned();
}

// The run's own data, with no data set recalled, is dated on paper by its last line in the log.
TEST_F(Display, APrintAfterAStopCarriesTheDateAndTimeOfItsData) {
  ASSERT_TRUE(Stop());
  const std::string date = text::ShortDate(host::WallNow());
  const std::string time = text::FormatTime(DatSetTime, "h:mm:ss");
  // With a data set recalled, the page would have another source for its date and the case would
  // prove nothing.
  ASSERT_TRUE(DatSetDate.empty());
  EXPECT_THAT(Print("RrunPrtGphBut", {"Print Graph Now"}),
              testing::ElementsAre(AllOf(HasSubstr(date), HasSubstr(time), HasSubstr("Run Data"))));
  EXPECT_TRUE(DatSetDate.empty()) << "the screen still shows no data set";
}

TEST_F(Display, APrinterFailureIsReportedAndTheScreenDrawsAgain) {
  ASSERT_TRUE(Stop());
  {
    // Lasts to the end of this block, so the redraw after it is checked with the fault gone.
    const support::FullDisk full;
    driver_.ExpectMenu("Print Graph Now");
    driver_.ExpectPrintDialog(support::Sandbox() / "page.pdf", 2);
    driver_.ExpectBox("There is a problem with the printer, Printing cancelled");
    driver_.Click("RrunPrtGphBut");
  }
  driver_.Click("RrunDDispBut");
  EXPECT_TRUE(TraceOnProfile(driver_.Pixels("RrunTopGph"), kRandomUpperGraph));
}

TEST_F(Display, TheClipboardGetsTheGraphWithItsTracesOrTheLog) {
  ASSERT_TRUE(Stop());
  driver_.Click("RrunDDispBut");
  const forms::Snapshot screen = driver_.Pixels("RrunTopGph");
  Choose(driver_, "RrunPrtGphBut", {"Graph to Clipboard", "Upper Graph"});
  // The same box is searched as on the screen, so the copy has to be drawn to the same scale.
  EXPECT_TRUE(TraceOnProfile(driver_.ClipboardPicture({0, 0, 7800, 4300}), kRandomUpperGraph));
  EXPECT_TRUE(driver_.Pixels("RrunTopGph") == screen);

  Choose(driver_, "LogPrintBut", {"Log to Clipboard"});
  EXPECT_THAT(driver_.ClipboardText(), ContainsRegex("Start Test.*Manual Stop"));
}

TEST_F(Display, TheAverageDialogTakesOnlyUsableWeights) {
  // The number at the start of the text counts. Above 1 it is cut to 1, so 5 gives 1, while
  // 0.0005, -1 and "All" give 0, the weight for averaging everything.
  const std::pair<const char*, double> entries[] = {
      {"0.200 (Fast)", 0.2}, {"5", 1}, {"0.0005", 0}, {"0.01", 0.01}, {"     All", 0}, {"-1", 0},
  };
  for (const auto& [typed, weight] : entries) {
    driver_.Click("RrunAvgBut");
    driver_.TypeInto("AvgMnuAvg", typed);
    driver_.Click("AvgMnuOK");
    EXPECT_EQ(PgmParm.averaging_weight, weight) << typed;
  }

  driver_.Click("RrunAvgBut");
  // The last entry, -1, left the weight at 0, which the dialog shows as a word.
  EXPECT_EQ(driver_.Text("AvgMnuAvg"), " All");
  driver_.Click("FullBwAvg");
  driver_.Click("AvgMnuRst");
  // Escape closes the dialog but does not take back the bandwidth choice or the reset, which took
  // effect when clicked.
  driver_.Press(forms::Key::kEscape);
  EXPECT_TRUE(PgmParm.full_bandwidth);
  EXPECT_EQ(TimesLogged("Avg. Reset"), 1);
  EXPECT_EQ(Status(), "At Full Test");
  EXPECT_FALSE(Works("LogRecallBut"));
}

TEST_F(Display, TheCalibrationPanelLeavesNoMarkOnTheTest) {
  driver_.Click("RrunRunBut", {.modifiers = forms::kCtrl});
  // The panel works with a weight of its own while it is open. Cancel must bring back the 0.03
  // checked below.
  EXPECT_EQ(PgmParm.averaging_weight, 0.5);
  EXPECT_FALSE(Works("RrunTstLog") || Works("LogMarkBut"));

  // The label shows a quarter of the slider's value: 410 gives 102.5.
  driver_.Find<forms::ScrollBar>("InFreqCalSldr").SetValue(410);
  EXPECT_FLOAT_EQ(LineDf, 2.001825F);
  EXPECT_EQ(driver_.Text("InFreqCalLog"), " Log 102.5");
  driver_.ExpectMenu("Cancel");
  driver_.TypeInto("Compensation", "d\n");
  // Joins the box's text and the stored letter, so one comparison shows that both kept C after
  // Cancel. Once the question is confirmed, both must be D.
  EXPECT_EQ(driver_.Text("Compensation") + CalComp, "CC");
  driver_.ExpectMenu("Change the Compensation?");
  driver_.TypeInto("Compensation", "d\n");
  EXPECT_EQ(driver_.Text("Compensation") + CalComp, "DD");

  driver_.Click("CalCnclBut");
  EXPECT_EQ(PgmParm.averaging_weight, 0.03);
  EXPECT_TRUE(Works("RrunTstLog") && Works("LogMarkBut"));
  EXPECT_FALSE(Works("LogClearBut") || Works("LogRecallBut"));

  // A stop under the open panel records the operator's weight, not the panel's.
  driver_.Click("RrunRunBut");
  driver_.Click("RrunRunBut", {.modifiers = forms::kCtrl});
  ASSERT_TRUE(Stop());
  // Recalling the record loads its weight into PgmParm, which shows what the stop wrote down.
  Choose(driver_, "LogRecallBut", {"Last Test"});
  EXPECT_EQ(PgmParm.averaging_weight, 0.03);
  EXPECT_TRUE(Works("RrunTstLog"));
}

}  // namespace
}  // namespace quorvel
