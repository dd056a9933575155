/*
 * Drives the sine run screen's graphs with clicks, drags and menu choices, and reads the result
 * back from pixels, text boxes, the log, PDF pages and the clipboard. Tests that follow a sweep
 * press Test, bring the run to full level and then wait for SweepTo() to reach a frequency; others
 * begin with RunATest(). The fixture supplies the two links between a test and the screen: mouse
 * points worked out from a frequency and level, and printing into a file that can be read back.
 */
#include "tests/operator/sine/run/swept_fixture.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using testing::AllOf;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;

class SineGraphs : public SweptDemo {
 protected:
  /// For the mouse on that graph's picture.
  static forms::Point Over(Graph graph, double hertz, double level) {
    return PaneOf(graph).picture->ToTwips(At(graph, hertz, level));
  }

  std::vector<std::string> Print(std::string_view button,
                                 std::initializer_list<const char*> items) {
    // The counter gives each call its own file, page1.pdf, page2.pdf and so on, so a second print
    // in one test is never read back from the first one's pages.
    const auto pdf = support::Sandbox() / ("page" + std::to_string(++printed_) + ".pdf");
    // The answers have to be in place before the click, because the menus and the dialog open in
    // response to it.
    for (const char* item : items) driver_.ExpectMenu(item);
    driver_.ExpectPrintDialog(pdf);
    driver_.Click(button);
    return forms::PdfPages(pdf);
  }

 private:
  int printed_ = 0;
};

TEST_F(SineGraphs, TracesFollowTheSweepBothWaysAndOutliveAChangeOfLayout) {
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  ASSERT_TRUE(SweepTo(80));
  // At 80 Hz the sweep has drawn 25 and 70 but has yet to come to 100.
  EXPECT_TRUE(Traced(25) && Traced(70));
  EXPECT_FALSE(Traced(100));

  driver_.Click("SrunDDispBut");
  ASSERT_TRUE(SweepTo(300));
  const auto on_top = [this](double hertz) {
    return Traced(driver_.Pixels("SrunTopGph"), kSineUpperGraph, hertz);
  };
  // 25 Hz was swept before the change of layout and 250 after it, so the new graph must show old
  // and new points alike.
  EXPECT_TRUE(on_top(25) && on_top(250));
  EXPECT_GT(driver_.Pixels("SrunBotGph").Count(kTrace1Color), 300);

  driver_.Click("ClearDataButton");
  // Clearing at 300 Hz leaves just what the way back down draws: below 100 Hz the sweep has passed
  // 150 again, but not 25.
  ASSERT_TRUE(WaitFor([this] { return Frequency() < 100; }, 60s));
  EXPECT_TRUE(on_top(150));
  EXPECT_FALSE(on_top(25));
}

TEST_F(SineGraphs, TheGraphPanelHoldsTheSweepAndGivesItBackWithoutALogLine) {
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  ASSERT_TRUE(SweepTo(80));
  driver_.Click("SrunDDispBGph");
  forms::Wait(10s);
  EXPECT_NEAR(Frequency(), 80, 1);
  driver_.Click("GphMnuOK");
  EXPECT_TRUE(Traced(40));
  // Closing the panel has to be enough to set the sweep going again, since no sweep button is
  // pressed here.
  EXPECT_TRUE(SweepTo(100));
  EXPECT_EQ(TimesLogged("Stop Sweep"), 0);
}

TEST_F(SineGraphs, AZoomKeepsTheTracesAndTheCursor) {
  ASSERT_NO_FATAL_FAILURE(RunATest());
  driver_.DoubleClick("SrunBigGph", {Over(kSineBigGraph, 80, 2)});
  EXPECT_NEAR(Reading("CrossBgFrq"), 80, 1);
  EXPECT_THAT(driver_.Text("CrossBgAccel"), ContainsRegex("^ (1.9|2.0).. g-pk$"));

  // Kept for comparison: the zoom must change these settings, and the Ctrl click must bring back
  // exactly the same ones.
  const GraphSettings before = GphTbl[kSineBigGraph];
  driver_.Click("SrunZoomBut");
  driver_.Click("SrunBigGph", {Over(kSineBigGraph, 30, 1)});
  EXPECT_NE(GphTbl[kSineBigGraph], before);
  EXPECT_TRUE(Traced(40) && CrossBox[kSineBigGraph]);
  driver_.Click("SrunZoomBut", {.modifiers = forms::kCtrl});
  EXPECT_EQ(GphTbl[kSineBigGraph], before);
  EXPECT_TRUE(Traced(40) && CrossBox[kSineBigGraph]);
}

TEST_F(SineGraphs, TheFrequencyLineCanBeDraggedWithinTheProfileButNotInARun) {
  const auto drag_to = [this](double hertz) {
    // The press lands on the line's present frequency, so the drag takes hold of the line itself.
    driver_.MouseDown("SrunBigGph", {Over(kSineBigGraph, Frequency(), 10)});
    driver_.MouseMove("SrunBigGph", Over(kSineBigGraph, hertz, 10));
    driver_.MouseUp("SrunBigGph", {Over(kSineBigGraph, hertz, 10)});
  };
  // Otherwise the sweep would move the frequency by itself, and the checks could not tell a drag
  // from it.
  PgmParm.auto_sweep_start = false;
  ASSERT_TRUE(PressTest());
  drag_to(900);
  // 900 Hz lies outside the profile, so the line stops exactly at 320.
  EXPECT_EQ(Frequency(), 320);
  drag_to(80);
  EXPECT_NEAR(Frequency(), 80, 1);
  EXPECT_NEAR(Reading("SrunDmdAcc"), 2, 0.02);

  ASSERT_TRUE(StartToFullTest());
  drag_to(200);
  EXPECT_NEAR(Frequency(), 80, 1);
}

TEST_F(SineGraphs, ATransferFunctionNeedsAnEmptyGraphAndAContinuousSweep) {
  const auto offers_when_empty = [this] {
    std::vector<std::string> offers;
    GphTbl[kSineBigGraph].trace1 = DataSrc::kControl;
    driver_.ExpectMenu("Control");
    // One click brings up two menus in turn: the first is answered with Control, the second is
    // only read and dismissed.
    driver_.ExpectPrompt([&](forms::Prompt& menu) {
      offers = menu.Choices();
      menu.Dismiss();
    });
    driver_.Click("SrunDDispBData");
    return offers;
  };
  ASSERT_TRUE(PressTest());
  EXPECT_THAT(offers_when_empty(), testing::IsSupersetOf({"Ch2/Ch1 TF", "Ch1/Drive TF"}));
  PgmTbl.sweep_mode = SwpMode::kStep1Hz;
  // With a stepped sweep both entries are still listed, but in brackets.
  EXPECT_THAT(offers_when_empty(), testing::IsSupersetOf({"[Ch2/Ch1 TF]", "[Ch1/Drive TF]"}));
}

TEST_F(SineGraphs, PagesCarryTheHeaderTheCursorAndTheNotesAndHoldUpAStart) {
  ASSERT_NO_FATAL_FAILURE(RunATest());
  // ElementsAre with one matcher also demands that the log fits on exactly one page.
  EXPECT_THAT(Print("LogPrintBut", {"Print Test Log"}),
              ElementsAre(ContainsRegex("Servo Start.*Log Data +1.*Man. Sht Dn")));

  Choose(driver_, "SrunPrtGphBut", {"Recall Data", "Data Set 1"});
  driver_.Click("SrunDDispBut");
  driver_.DoubleClick("SrunTopGph", {Over(kSineUpperGraph, 50, 2)});
  driver_.Click("SrunTstAnoBut");
  driver_.Type("Upper note");
  driver_.TypeInto("SrunLwrAnno", "Lower note");
  EXPECT_THAT(Print("SrunPrtGphBut", {"Print Graph Now", "Both Graphs"}),
              ElementsAre(AllOf(ContainsRegex("Bracket.*Log Data 1.*Upper note.*Lower note"),
                                HasSubstr(driver_.Text("CrossUprFrq")))));

  driver_.ExpectBox("Printing must be completed");
  driver_.Click("SrunServoOnBut");
  // The first press must bring the box; after this wait a start has to go through again.
  forms::Wait(4100ms);
  EXPECT_TRUE(StartToFullTest());
}

TEST_F(SineGraphs, AfterAPrinterFailureTheScreenAndTheClipboardStillGetTheGraph) {
  ASSERT_NO_FATAL_FAILURE(RunATest());
  {
    // The disk is full only inside these braces, so the clipboard copy below runs with room again.
    const support::FullDisk full;
    driver_.ExpectMenu("Print Graph Now");
    driver_.ExpectPrintDialog(support::Sandbox() / "page.pdf");
    driver_.ExpectBox("There is a problem with the printer, Printing cancelled");
    driver_.Click("SrunPrtGphBut");
  }
  Choose(driver_, "SrunPrtGphBut", {"Graph to Clipboard"});
  EXPECT_TRUE(Traced(driver_.ClipboardPicture({0, 0, 7800, 7245}), kSineBigGraph, 100));
  EXPECT_TRUE(Traced(100));
}

}  // namespace
}  // namespace quorvel
