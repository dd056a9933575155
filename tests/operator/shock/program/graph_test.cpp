// The shock graph on the test screen: its domain, its traces, a click on it, its settings, and
// printing it and the log.

#include <cstdlib>
#include <filesystem>

#include "library/operator_side.h"
#include "library/stats.h"
#include "operator/common/run_state.h"
#include "operator/graphs/contract.h"
#include "operator/graphs/panel/graph_panel.h"
#include "operator/graphs/panel/time_history.h"
#include "platform/forms/events.h"
#include "platform/host/clock.h"
#include "tests/operator/shock/program/evaluation_peer.h"
#include "tests/operator/shock/program/shock_fixture.h"
#include "tests/support/eventually.h"
#include "tests/support/sandbox.h"

namespace quorvel {

/// What a print must leave as it found it.
class GraphPeer {
 public:
  static bool BusyHold() { return Screen().link_.BusyHold; }
  static float EngineWatchdogMs() { return Screen().link_.StatsView[brantle::WatchdogMs]; }
  static void SetBusyHold() { Screen().link_.BusyHold = true; }
  static host::Instant& KeepAliveTime() { return Screen().link_.KeepAliveTime; }
  static brantle::StatsArray& Stats() { return Screen().link_.StatsView; }
  static brantle::SharedArray& DriveSpectrum() { return Screen().views_.OutSp; }

 private:
  static ShockTest& Screen() { return forms::Use<ShockTest>(); }
};

namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

/// Below the legend, where only traces are blue or green.
constexpr forms::Rect kPlotBelowLegend{0, 900, 8000, 5800};

/// On the test screen of the preference program, both inputs on at 100 mV/g and no shaker abort,
/// with a pulse received on channel 1 at the programmed 30 g and on channel 2 at half of it.
class ShockGraphs : public ShockScreenTest {
 protected:
  void SetUp() override {
    Open([] {
      ChanTbl[2] = ChanTbl[1];
      // The preference shaker is too small for the programmed pulse, and would halt the run.
      Vsys.abort_on_limit = false;
    });
    user_.Click("ShokTestBut");
    ASSERT_EQ(ShokMode, ShockScreen::kRun);
    Receive(30, 15);
  }

  void Receive(double channel1, double channel2) {
    peer_.Receive(channel1, channel2);
    // A flat received spectrum of 0.2 g, as the engine leaves it.
    for (brantle::SharedArray* spectrum : {&peer_.Views().RcvSp1, &peer_.Views().RcvSp2}) {
      for (size_t line = 0; line < 2 * 16000; line += 2) {
        (*spectrum)[line] = static_cast<float>(0.2 * 32768 / kGPerCount);
      }
    }
    peer_.Run().RcvOk = true;
    user_.Click("ShokGph");
  }

  void ChooseDomain(const std::string& item) {
    user_.ExpectMenu(item);
    user_.Click("DomainBut");
  }

  forms::Snapshot Shown() const { return user_.Pixels("ShokGph"); }
  int Traces(forms::Color color) const { return Shown().Count(color, kPlotBelowLegend); }

  /// Where the operator can look at it, if a folder is named.
  void Keep(const std::string& name) const {
    if (const char* folder = std::getenv("SHOCK_GRAPH_PICTURES")) {
      user_.Screenshot(std::filesystem::path(folder) / (name + ".png"));
    }
  }

  EvaluationPeer peer_;
};

struct DomainCase {
  const char* item;
  ShockDomain domain;
  Graph graph;
};

TEST_F(ShockGraphs, EachDomainShowsItsGraphWithTheLastPulseAndTheSameOneRedrawsNothing) {
  EXPECT_GT(Traces(kTrace1Color), 0);
  const DomainCase domains[] = {
      {"Frequency", ShockDomain::kFourier, kShockFourierGraph},
      {"Shock Response 1/3 Oct Q:10", ShockDomain::kThirdOctaveQ10, kShockResponseGraph},
      {"Shock Response 1/12 Oct Q:10", ShockDomain::kTwelfthOctaveQ10, kShockResponseGraph},
      {"Shock Response 1/12 Oct Q:50", ShockDomain::kTwelfthOctaveQ50, kShockResponseGraph},
      {"Time", ShockDomain::kTime, kShockTimeGraph},
  };
  forms::Snapshot before = Shown();
  for (const DomainCase& row : domains) {
    SCOPED_TRACE(row.item);
    ChooseDomain(row.item);
    EXPECT_EQ(ShokDomain, row.domain);
    EXPECT_EQ(GphNum, row.graph);
    EXPECT_EQ(GphPic, &user_.Find<forms::Picture>("ShokGph"));
    // The response spectra differ by their bands and damping alone, and each is drawn anew.
    EXPECT_FALSE(Shown() == before);
    EXPECT_GT(Traces(kTrace1Color), 0);
    Keep(std::string("domain_") + std::to_string(static_cast<int>(row.domain)));
    before = Shown();
  }

  user_.ExpectPrompt([](forms::Prompt& menu) {
    EXPECT_THAT(menu.Choices(),
                ElementsAre("* Time", "Frequency", "Shock Response 1/3 Oct Q:10",
                            "Shock Response 1/12 Oct Q:10", "Shock Response 1/12 Oct Q:50"));
    menu.Dismiss();
  });
  user_.Click("DomainBut");
  ChooseDomain("Time");
  EXPECT_TRUE(Shown() == before);
  EXPECT_EQ(ShokDomain, ShockDomain::kTime);
}

// A step waiting for the engine finishes before the graph is drawn anew, but not for ever.
TEST_F(ShockGraphs, ADomainSwitchWaitsForAPendingEngineStepAtMostFourSeconds) {
  forms::Timer& engine_step = peer_.EngineTimer();
  // Its own handler would take the step; here only the wait is watched.
  engine_step.SetInterval(std::chrono::minutes(1));
  engine_step.SetEnabled(true);
  forms::Timer answer(std::chrono::milliseconds(1500));
  answer.OnTimer = [&] {
    answer.SetEnabled(false);
    engine_step.SetEnabled(false);
  };
  answer.SetEnabled(true);
  auto start = host::Now();
  ChooseDomain("Frequency");
  EXPECT_GE(host::Now() - start, std::chrono::milliseconds(1500));
  EXPECT_LT(host::Now() - start, std::chrono::milliseconds(1600));
  EXPECT_EQ(GphNum, kShockFourierGraph);
  EXPECT_GT(Traces(kTrace1Color), 0);

  // An engine that never answers holds the switch four seconds, then it is made regardless.
  engine_step.SetEnabled(true);
  start = host::Now();
  ChooseDomain("Time");
  EXPECT_GE(host::Now() - start, std::chrono::seconds(4));
  EXPECT_LT(host::Now() - start, std::chrono::milliseconds(4100));
  EXPECT_EQ(ShokDomain, ShockDomain::kTime);
  EXPECT_EQ(GphNum, kShockTimeGraph);
  EXPECT_GT(Traces(kTrace1Color), 0);
  engine_step.SetEnabled(false);
}

// The shock spectrum's reference is a fraction of the length of the others.
TEST_F(ShockGraphs, TheTimeHistoryFitsTheReferenceWhenTheShockSpectrumComesOrGoes) {
  user_.Click("ShokTestBut");
  const GraphSettings& time = GphTbl[kShockTimeGraph];
  const auto expect_fitted = [&time] {
    EXPECT_LE(time.x_from, 0);
    EXPECT_GE(time.x_to, ShokSegDur.Total());
    EXPECT_LT(time.x_to, 2 * ShokSegDur.Total());
    EXPECT_GE(time.plotted_to, 1.2 * Pulse.peak);
    EXPECT_FLOAT_EQ(time.x_to, time.x_from + (ShokT8Div ? 7 : 10) * ShokTStep);
  };
  user_.Click(forms::Indexed("ShokPShape", 5));
  expect_fitted();
  Keep("program_shock_spectrum");
  const GraphSettings spectrum = time;
  // Between the other shapes the operator's span stays.
  user_.Click(forms::Indexed("ShokPShape", 0));
  expect_fitted();
  EXPECT_GT(time.x_to, spectrum.x_to);
  const GraphSettings half_sine = time;
  user_.Click(forms::Indexed("ShokPShape", 3));
  EXPECT_EQ(time.x_to, half_sine.x_to);
  EXPECT_EQ(time.plotted_to, half_sine.plotted_to);
}

// A redraw is no new pulse: judging it again would hold the last pulse against the next one's
// reference, and stop a good run.
TEST_F(ShockGraphs, AClickOnTheGraphMeasuresAndShowsTheLastPulseWithoutJudgingIt) {
  peer_.Run().mode = RunMode::kEqualizing;
  peer_.Run().RampPulseNo = 2;
  peer_.Run().TgtRatio = 1;
  peer_.Run().PrevDmaxC = 1;
  user_.Find("ShokDmdAcc").SetCaption("30.00");
  const std::string log = peer_.Log().TstLogLines;
  const std::string status = user_.Text("ShokSysStatus");
  // Far below the reference: a fault, had the pulse just come in.
  peer_.Receive(5, 5);

  user_.Click("ShokGph");
  EXPECT_EQ(user_.Text("DetCntAcc"), "5.00");
  EXPECT_EQ(user_.Text("ShokAccelMeter"), "5.00");
  EXPECT_EQ(user_.Text("ShokSysStatus"), status);
  EXPECT_EQ(peer_.Log().TstLogLines, log);
  EXPECT_EQ(peer_.Run().mode, RunMode::kEqualizing);
  EXPECT_FALSE(peer_.Run().ServoHold);

  // The Data menu's redraw is no new pulse either.
  peer_.Receive(6, 6);
  user_.ExpectMenu("Channel 2");
  user_.ExpectMenu();
  user_.Click("ShokDispDataBut");
  EXPECT_EQ(user_.Text("DetCntAcc"), "6.00");
  EXPECT_EQ(peer_.Log().TstLogLines, log);
}

TEST_F(ShockGraphs, OnTheProgramScreenTheGraphShowsTheProgramOnlyAndAClickDoesNothing) {
  user_.Click("ShokTestBut");
  ASSERT_EQ(ShokMode, ShockScreen::kProgram);
  const forms::Snapshot before = Shown();
  peer_.Receive(5, 5);
  const std::string meter = user_.Text("DetCntAcc");
  user_.Click("ShokGph");
  EXPECT_TRUE(Shown() == before);
  EXPECT_EQ(user_.Text("DetCntAcc"), meter);

  // The last pulse is the test screen's; the reference is the program's, switched off or not.
  for (const char* domain : {"Frequency", "Time", "Shock Response 1/12 Oct Q:10"}) {
    SCOPED_TRACE(domain);
    ChooseDomain(domain);
    EXPECT_EQ(Traces(kTrace1Color), 0);
    EXPECT_EQ(Traces(kTrace2Color), 0);
  }
  GphTbl[kShockResponseGraph].show_reference = true;
  ChooseDomain("Shock Response 1/12 Oct Q:50");
  ChooseDomain("Shock Response 1/12 Oct Q:10");
  const forms::Snapshot with_reference = Shown();
  GphTbl[kShockResponseGraph].show_reference = false;
  ChooseDomain("Shock Response 1/12 Oct Q:50");
  ChooseDomain("Shock Response 1/12 Oct Q:10");
  EXPECT_TRUE(Shown() == with_reference);
}

TEST_F(ShockGraphs, TheDataMenuPicksTracesAndNeverOffersTheDriveOnTheResponseSpectrum) {
  ChooseDomain("Shock Response 1/12 Oct Q:10");
  GphTbl[kShockResponseGraph].trace1 = DataSrc::kControl;
  // As an older program may leave it.
  GphTbl[kShockResponseGraph].trace2 = DataSrc::kUnset;
  user_.ExpectPrompt([](forms::Prompt& menu) {
    EXPECT_THAT(menu.Choices(),
                ElementsAre("Channel 1", "Channel 2", "* Control", "[Drive]", "-- OK --"));
    menu.Choose("Channel 2");
  });
  user_.ExpectPrompt([](forms::Prompt& menu) {
    // Both traces are busy: only what is shown can be taken off.
    EXPECT_THAT(menu.Choices(),
                ElementsAre("[Channel 1]", "* Channel 2", "* Control", "[Drive]", "-- OK --"));
    menu.Choose("Control");
  });
  user_.ExpectMenu("-- OK --");
  user_.Click("ShokDispDataBut");
  // Trace B has moved up into trace A's place.
  EXPECT_EQ(GphTbl[kShockResponseGraph].trace1, DataSrc::kChannel2);
  EXPECT_EQ(GphTbl[kShockResponseGraph].trace2, DataSrc::kNone);
  EXPECT_GT(Traces(kTrace1Color), 0);
  EXPECT_EQ(Traces(kTrace2Color), 0);

  // A drive that a program left on this graph stays there, drawing nothing.
  GphTbl[kShockResponseGraph].trace1 = DataSrc::kDrive;
  user_.ExpectPrompt([](forms::Prompt& menu) {
    EXPECT_THAT(menu.Choices(),
                ElementsAre("Channel 1", "Channel 2", "Control", "[* Drive]", "-- OK --"));
    menu.Choose("-- OK --");
  });
  user_.Click("ShokDispDataBut");
  EXPECT_EQ(GphTbl[kShockResponseGraph].trace1, DataSrc::kDrive);

  ChooseDomain("Frequency");
  GphTbl[kShockFourierGraph].trace1 = DataSrc::kChannel1;
  GphTbl[kShockFourierGraph].trace2 = DataSrc::kNone;
  user_.ExpectMenu("Drive");
  user_.ExpectMenu();
  user_.Click("ShokDispDataBut");
  EXPECT_EQ(GphTbl[kShockFourierGraph].trace2, DataSrc::kDrive);
}

// However the Data menu closes, the engine is kept alive and a step waiting for it finishes first;
// a fifth pick is not offered.
TEST_F(ShockGraphs, TheDataMenuKeepsTheEngineAliveHoweverItClosesAndTakesFourPicks) {
  forms::Timer& engine_step = peer_.EngineTimer();
  engine_step.SetInterval(std::chrono::minutes(1));
  engine_step.SetEnabled(true);
  GraphPeer::KeepAliveTime() = host::Now() - std::chrono::minutes(1);
  // Only an engine that has answered everything is sent a keep-alive.
  ASSERT_TRUE(AwaitEngineServed(GraphPeer::Stats(), GraphPeer::DriveSpectrum()));
  const forms::Snapshot before = Shown();
  user_.ExpectMenu();
  auto start = host::Now();
  user_.Click("ShokDispDataBut");
  EXPECT_GE(host::Now() - start, std::chrono::seconds(4));
  EXPECT_LT(host::Now() - start, std::chrono::milliseconds(4100));
  EXPECT_LT(host::Now() - GraphPeer::KeepAliveTime(), std::chrono::seconds(5));
  EXPECT_TRUE(Shown() == before);
  engine_step.SetEnabled(false);

  GraphSettings& time = GphTbl[kShockTimeGraph];
  time.trace1 = DataSrc::kChannel1;
  time.trace2 = DataSrc::kNone;
  // Control on, Channel 1 off, Control off, Channel 2 on: each redrawn, then no fifth menu.
  for (const char* pick : {"Control", "Channel 1", "Control", "Channel 2"}) user_.ExpectMenu(pick);
  user_.Click("ShokDispDataBut");
  EXPECT_EQ(time.trace1, DataSrc::kChannel2);
  EXPECT_EQ(time.trace2, DataSrc::kNone);
  EXPECT_GT(Traces(kTrace1Color), 0);
}

// A channel that is off is neither offered nor marked, even where trace B still shows it; what
// is shown, and a free trace B, decide the rest.
TEST_F(ShockGraphs, TheDataMenuOffersAChannelOnlyWhileItIsOn) {
  GphTbl[kShockTimeGraph].trace1 = DataSrc::kNone;
  GphTbl[kShockTimeGraph].trace2 = DataSrc::kChannel1;
  user_.ExpectPrompt([](forms::Prompt& menu) {
    EXPECT_THAT(menu.Choices(),
                ElementsAre("* Channel 1", "[Channel 2]", "[Control]", "[Drive]", "-- OK --"));
    menu.Choose("Channel 1");
  });
  user_.ExpectPrompt([](forms::Prompt& menu) {
    EXPECT_THAT(menu.Choices(),
                ElementsAre("Channel 1", "Channel 2", "Control", "Drive", "-- OK --"));
    menu.Dismiss();
  });
  user_.Click("ShokDispDataBut");
  EXPECT_EQ(GphTbl[kShockTimeGraph].trace1, DataSrc::kNone);
  EXPECT_EQ(GphTbl[kShockTimeGraph].trace2, DataSrc::kNone);

  // Exactly 0.1 mV/g is off for the menu, but not taken off a trace B.
  GphTbl[kShockTimeGraph].trace1 = DataSrc::kControl;
  GphTbl[kShockTimeGraph].trace2 = DataSrc::kChannel1;
  ChanTbl[1].sensitivity = 0.1;
  user_.ExpectPrompt([](forms::Prompt& menu) {
    EXPECT_THAT(menu.Choices(),
                ElementsAre("[Channel 1]", "[Channel 2]", "* Control", "[Drive]", "-- OK --"));
    menu.Dismiss();
  });
  user_.Click("ShokDispDataBut");
  EXPECT_EQ(GphTbl[kShockTimeGraph].trace2, DataSrc::kChannel1);
}

TEST_F(ShockGraphs, ATraceOfAChannelSwitchedOffIsDroppedAtTheNextRedraw) {
  GphTbl[kShockFourierGraph].trace1 = DataSrc::kChannel1;
  GphTbl[kShockFourierGraph].trace2 = DataSrc::kChannel2;
  ChanTbl[1].sensitivity = ChanTbl[2].sensitivity = 0.05;
  ChooseDomain("Frequency");
  EXPECT_EQ(GphTbl[kShockFourierGraph].trace1, DataSrc::kNone);
  EXPECT_EQ(GphTbl[kShockFourierGraph].trace2, DataSrc::kNone);
  EXPECT_EQ(Traces(kTrace1Color), 0);
  EXPECT_EQ(Traces(kTrace2Color), 0);
}

// The panel redraws only the frame of a spectrum; the screen brings its traces back.
TEST_F(ShockGraphs, TheGraphButtonSetsTheGraphShownAndItsTracesStay) {
  ChooseDomain("Shock Response 1/3 Oct Q:10");
  user_.Click("ShokGphMnu");
  ASSERT_TRUE(GphMnuOpen);
  user_.Click("GphMnuOK");
  EXPECT_FALSE(GphMnuOpen);
  EXPECT_EQ(GphNum, kShockResponseGraph);
  EXPECT_GT(Traces(kTrace1Color), 0);

  user_.Click("ShokGphMnu");
  user_.Click("ShokGphMnu", {.modifiers = forms::kCtrl});
  EXPECT_FALSE(GphMnuOpen);
  EXPECT_TRUE(GphAutoReq);
}

class ShockGraphPrint : public ShockGraphs {
 protected:
  const std::string kLongWord = std::string(30, '7') + std::string(30, '8');
  std::filesystem::path pdf_ = support::Sandbox() / "graph.pdf";

  void KeepPdf(const std::string& name) const {
    if (const char* folder = std::getenv("SHOCK_GRAPH_PICTURES")) {
      std::filesystem::copy_file(pdf_, std::filesystem::path(folder) / (name + ".pdf"),
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }

  /// Whatever the print came to, the graph is the screen's again and the run may go on.
  void ExpectLeftAsFound() {
    EXPECT_FALSE(PrtFlag);
    EXPECT_FALSE(GphClip);
    EXPECT_EQ(GphPic, &user_.Find<forms::Picture>("ShokGph"));
    EXPECT_EQ(DatPic, &user_.Find<forms::Picture>("ShokGph"));
    EXPECT_FALSE(GraphPeer::BusyHold());
    EXPECT_EQ(GraphPeer::EngineWatchdogMs(), 4500);
  }
};

TEST_F(ShockGraphPrint, EachCopyHasTheHeaderTheNoteAndTheGraphWithItsTraces) {
  user_.Find<forms::TextArea>("ShokBigAnno")
      .SetText("Fixture B, second axis.\r\nAccelerometer " + kLongWord + " glued.");
  const forms::Snapshot before = Shown();
  user_.ExpectMenu("Print Graph Now");
  user_.ExpectPrintDialog(pdf_, 2);
  user_.Click("PrintGphBut");
  ExpectLeftAsFound();
  EXPECT_TRUE(Shown() == before);

  const std::vector<std::string> pages = forms::PdfPages(pdf_);
  ASSERT_EQ(pages.size(), 2U);
  for (const std::string& page : pages) {
    EXPECT_THAT(page, AllOf(HasSubstr("Standard shock"), HasSubstr("Vibration System: KR-560"),
                            HasSubstr("Shock Pulse: Half Sine-30.0g"),
                            HasSubstr("Shock Pulse Duration: 6.0 ms"), HasSubstr("Time History"),
                            HasSubstr("30.00"), HasSubstr("Time (milliseconds)"),
                            HasSubstr("Fixture B, second axis."),
                            // A word longer than a line is cut at fifty characters.
                            HasSubstr(kLongWord.substr(0, 50) + "\n"),
                            HasSubstr(kLongWord.substr(50) + " glued.")));
  }
  KeepPdf("printed_time_history");
}

TEST_F(ShockGraphPrint, ASpectrumPrintsThroughTheSameRefresh) {
  ChooseDomain("Shock Response 1/12 Oct Q:50");
  user_.ExpectMenu("Print Graph Now");
  user_.ExpectPrintDialog(pdf_);
  user_.Click("PrintGphBut");
  ExpectLeftAsFound();
  EXPECT_THAT(forms::PdfPages(pdf_), ElementsAre(AllOf(HasSubstr("Shock Response Spectrum"),
                                                       HasSubstr("1/12 Oct Analysis, Q=50"),
                                                       HasSubstr("Frequency (Hz)"))));
  KeepPdf("printed_response");
}

TEST_F(ShockGraphPrint, EveryWayOutLeavesTheScreenAndTheRunAsTheyWere) {
  for (const char* way : {"Cancel", "dismissed", "printer dialog cancelled"}) {
    SCOPED_TRACE(way);
    GraphPeer::SetBusyHold();
    if (std::string(way) == "Cancel") {
      user_.ExpectMenu("Cancel");
    } else if (std::string(way) == "dismissed") {
      user_.ExpectMenu();
    } else {
      user_.ExpectMenu("Print Graph Now");
      user_.ExpectPrintDialog();
    }
    user_.Click("PrintGphBut");
    ExpectLeftAsFound();
  }
}

TEST_F(ShockGraphPrint, TheCopyHoldsTheTracesAndTheScreenGraphIsDrawnAfresh) {
  const forms::Snapshot before = Shown();
  user_.ExpectMenu("Graph to Clipboard");
  user_.Click("PrintGphBut");
  const forms::Snapshot copy = user_.ClipboardPicture({0, 0, 8000, 5800});
  EXPECT_GT(copy.Count(kTrace1Color, kPlotBelowLegend), 0);
  EXPECT_TRUE(Shown() == before);
  ExpectLeftAsFound();

  // Nothing of the copy stays behind the next pulse's traces.
  Receive(20, 10);
  const forms::Snapshot after_copy = Shown();
  ChooseDomain("Frequency");
  ChooseDomain("Time");
  EXPECT_TRUE(Shown() == after_copy);
}

TEST_F(ShockGraphPrint, TheLogPrintsOrCopiesWhatTheBoxShows) {
  const std::string summary = peer_.Log().TstHdr[0];
  ASSERT_THAT(summary, HasSubstr("Vibration System: KR-560"));
  user_.ExpectMenu("Log to Clipboard");
  user_.Click("LogPrintBut");
  EXPECT_EQ(user_.ClipboardText(), summary);
  EXPECT_EQ(GraphPeer::EngineWatchdogMs(), 4500);

  user_.ExpectMenu("Print Test Log");
  user_.ExpectPrintDialog(pdf_);
  user_.Click("LogPrintBut");
  KeepPdf("printed_log");
  EXPECT_THAT(forms::PdfPages(pdf_), ElementsAre(AllOf(HasSubstr("Standard shock"),
                                                       HasSubstr("Vibration System: KR-560"))));

  user_.ExpectMenu();
  user_.Click("LogPrintBut");
  EXPECT_EQ(user_.ClipboardText(), summary);
  EXPECT_EQ(GraphPeer::EngineWatchdogMs(), 4500);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

/// On the real clock, so that the engine answers the screen's waits.
class ShockGraphsInATest : public ShockScreenTest {
 protected:
  ShockGraphsInATest() : ShockScreenTest(forms::Driver::Clock::kReal) {}
  ~ShockGraphsInATest() override { brantle::callEngine(brantle::EngineRequest::CloseEngine); }
};

// The operator looks at every graph while a demonstration test runs: each look measures the last
// pulse again, and none may be judged as a new one.
TEST_F(ShockGraphsInATest, SwitchingAndClickingTheGraphDuringATestLetsItComplete) {
  Open([] { Vsys.abort_on_limit = false; });
  user_.Click("ShokTestBut");
  user_.Click("ShokRunBut");
  EvaluationPeer peer;
  const char* domains[] = {"Frequency", "Shock Response 1/3 Oct Q:10", "Time"};
  const auto start = host::Now();
  const auto complete = [&peer] {
    return peer.Log().TstLogLines.find("Test Complete") != std::string::npos;
  };
  for (int turn = 0; !complete() && host::Now() - start < std::chrono::seconds(90); ++turn) {
    user_.ExpectMenu(domains[turn % 3]);
    user_.Click("DomainBut");
    user_.Click("ShokGph");
    forms::Wait(std::chrono::milliseconds(300));
  }
  EXPECT_TRUE(complete());
  EXPECT_EQ(peer.Run().FtPulses, 5);
  EXPECT_THAT(peer.Log().TstLogLines, Not(HasSubstr("Shutdown")));
}

}  // namespace
}  // namespace quorvel
