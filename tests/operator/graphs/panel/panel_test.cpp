#include "operator/common/pointer_help.h"
#include "operator/common/program_files.h"
#include "operator/graphs/panel/gph_mnu_form.h"
#include "operator/graphs/panel/graph_panel.h"
#include "operator/graphs/panel/time_history.h"
#include "platform/host/paths.h"
#include "tests/operator/graphs/sample_graphs.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

using forms::Key;
using testing::ElementsAre;
using testing::HasSubstr;

/// A screen with one graph and its button.
class StandIn : public forms::Form {
 public:
  StandIn() : Form({"StandIn", "Stand-in", 10400, 9200}) {
    Add({{Plot, "Plot", {0, 500, 10200, 8700}}, {Button, "Graph", {0, 0, 900, 400}, "&Graph"}});
    // Both halves of a click are wired, since a click with Ctrl must fit the graph instead of
    // leaving the panel open, and OnClick is given no modifiers.
    Button.OnMouseDown = GraphButton_MouseDown;
    // Reads graph_ at the time of the click, so the button serves whichever graph was displayed
    // last.
    Button.OnClick = [this] { GraphButton_Click(*this, graph_); };
  }

  void Display(Graph graph) {
    graph_ = graph;
    // Replaces the earlier registration, which is destroyed before the new one is made.
    pane_.emplace(graph, GraphPane{.picture = &Plot,
                                   .ShowFreq = [this] { ++markers_moved; },
                                   .resume_run_pace = [this] { ++pace_resumed; }});
    Show();
  }

  forms::Picture Plot;
  forms::Button Button;
  // Prepare does not set these counters back, so they run on when a test opens the panel more than
  // once.
  int markers_moved = 0;
  int pace_resumed = 0;

 private:
  Graph graph_{};
  // Empty until the first Display. Declared after Plot, so the registration goes before the
  // picture it points to.
  std::optional<GraphRegistration> pane_;
};

class GraphPanel : public GraphTest {
 protected:
  void Prepare(Graph graph) {
    Enter(graph);
    // The time history takes its domain, polarity and ranges from here, and they must be in place
    // before GphAutoRange works on them.
    if (graph == kShockTimeGraph) {
      ShokDomain = ShockDomain::kTime;
      Pulse.polarity_a = true;
      GphTbl[graph].TakeRanges({0, 70, -20, 80});
      GphAutoRange();
    }
    // A test may prepare several graphs in turn, so what the last visit left in these flags is
    // cleared.
    GphMnuOpen = GphAutoReq = false;
    RetCode = ReturnCode::kNone;
    screen.Display(graph);
  }

  void Open(Graph graph) {
    Prepare(graph);
    driver.Click("Graph");
  }

  bool Checked(const char* box) const { return driver.Find<forms::CheckBox>(box).Value(); }

  /// With the true levels of a logarithmic graph.
  static std::array<float, 4> Ranges(Graph graph) {
    const GraphSettings& g = GphTbl[graph];
    // A logarithmic graph stores plotted values and the true level of the lowest one. Plotted 0.1
    // to 1 with a lowest level of 0.01 gives a factor of 0.1, so the levels are 0.01 to 0.1.
    const double scale = graph == kShockTimeGraph ? 1 : g.level_from / g.plotted_from;
    return {float(g.x_from), float(g.x_to), float(g.plotted_from * scale),
            float(g.plotted_to * scale)};
  }

  void ExpectNote(std::string message) {
    // Captures the message by value, because the prompt comes up after this method has returned.
    driver.ExpectPrompt([=](forms::Prompt& note) {
      // The note carries its message as its one choice.
      EXPECT_THAT(note.Choices(), ElementsAre(message));
      note.Dismiss();
    });
  }

  StandIn& screen = forms::Use<StandIn>();
  GphMnuForm& panel = forms::Use<GphMnuForm>();
};

TEST_F(GraphPanel, OkStoresAndRedrawsItsOwnGraphWhateverTheScreenHasDrawnSince) {
  Open(kRandomUpperGraph);
  EXPECT_EQ(panel.Left() - screen.Left(), 9750);
  const GraphSettings other = GphTbl[kRandomLowerGraph];
  // Not a value this graph keeps: OK stores 20 in place of 35, as the expected range shows.
  driver.TypeInto("GphMnuFst", "35");
  // Stands for the screen drawing its other graph meanwhile. The panel must not store into that
  // one.
  SelectGraph(kRandomLowerGraph);
  driver.Pick("GphMnuGst", ".002");
  driver.Click("GphMnuAbrt");
  driver.Click("GphMnuOK");

  EXPECT_THAT(Ranges(kRandomUpperGraph), ElementsAre(20, 2000, .002f, 1));
  EXPECT_FALSE(GphTbl[kRandomUpperGraph].show_abort_or_displacement);
  EXPECT_EQ(GphTbl[kRandomLowerGraph], other);
  EXPECT_EQ(GphPic, &screen.Plot);
  // The redraw already uses the new range: 2000 / 20 = 100, over a width of 7800.
  EXPECT_NEAR(GphXLog[kRandomUpperGraph], 7800 / std::log(100), 0.01);
  EXPECT_FALSE(panel.Visible() || GphMnuOpen);
  EXPECT_EQ(RetCode, ReturnCode::kGraphPanel);
}

TEST_F(GraphPanel, ACorrectionIsShownBeforeOkTakesIt) {
  Open(kSineBigGraph);
  driver.TypeInto("GphMnuGst", ".0005");
  ExpectNote("Lower Acceleration Range: .001 to 50 g-pk");
  driver.Click("GphMnuOK");
  EXPECT_EQ(driver.Text("GphMnuGst"), ".001");
  // The first OK only puts the correction in the box. The table keeps its old level until the
  // operator has seen the new one and presses OK again.
  EXPECT_EQ(GphTbl[kSineBigGraph].level_from, .1);

  driver.Click("GphMnuOK");
  EXPECT_THAT(Ranges(kSineBigGraph), ElementsAre(5, 2000, .001f, 100));
}

TEST_F(GraphPanel, NoWayOfCancellingChecksOrChangesAnything) {
  const std::function<void()> ways[] = {
      [&] { driver.Click("GphMnuCncl"); },
      [&] { driver.Press(Key::kEscape); },
      [&] { driver.Press(forms::KeyOf('C'), forms::kAlt); },
  };
  for (const auto& cancel : ways) {
    Open(kShockTimeGraph);
    const TestProgram before = Program;
    driver.TypeInto("GphMnuFend", "100");
    // Far out of range, and no note is announced to the driver: cancelling must drop the entry
    // without checking it.
    driver.TypeInto("GphMnuGend", "99999");
    cancel();
    EXPECT_FALSE(panel.Visible() || GphMnuOpen);
    EXPECT_EQ(Program, before);
    EXPECT_TRUE(ShokT8Div) << "0 to 70 ms still has seven divisions";
  }
}

TEST_F(GraphPanel, CancelLeavesTheLimitsOnAGraphWithoutItsReference) {
  Prepare(kRandomBigGraph);
  Settings().show_reference = false;
  // Gives the picture the graph's own units, so that At names the right place when the pixels are
  // read.
  screen.Plot.SetScale({0, 0, Settings().width, Settings().height});
  driver.Click("Graph");
  driver.Click("GphMnuCncl");
  // The limit is looked for 6 dB above a density of 0.04: 0.04 * 3.98 = 0.159.
  EXPECT_TRUE(driver.Pixels("Plot").Shows(forms::kRed, At(200, 0.04 * std::pow(10, 0.6))));
}

TEST_F(GraphPanel, TheGraphButtonTogglesItAndAReturnReloadsItsOwnGraph) {
  Open(kSineUpperGraph);
  driver.TypeInto("GphMnuFend", "100");
  // A click on the screen takes the operator away from the panel without closing it; the click on
  // a panel label further down is the return.
  driver.Click("Plot");
  GphTbl[kSineUpperGraph].x_from = 50;
  SelectGraph(kSineLowerGraph);
  driver.Click("GphMnuLFRlbl");
  // The reload drops the typed 100 and shows the 50 stored meanwhile, not the values of the graph
  // selected last.
  EXPECT_EQ(driver.Text("GphMnuFst") + " " + driver.Text("GphMnuFend"), "50 2000");
  EXPECT_EQ(driver.Find<forms::ComboBox>("GphMnuFst").Items().size(), 12);

  driver.Click("Graph");
  EXPECT_FALSE(panel.Visible());
  driver.Click("Graph");
  EXPECT_TRUE(panel.Visible());
}

TEST_F(GraphPanel, ItFollowsTheShockScreenToAnotherGraph) {
  Open(kShockTimeGraph);
  EXPECT_EQ(driver.Text("GphMnuLFRlbl"), "Time Range");
  driver.Click("Plot");
  // Changes the domain as the shock screen would. The panel finds out on the next return to it.
  ShokDomain = ShockDomain::kFourier;
  driver.Click("GphMnuLFRlbl");
  EXPECT_EQ(driver.Text("GphMnuLFRlbl"), "Frequency Range");
  EXPECT_FALSE(panel.Find("GphMnuAlrm")->Visible());
}

TEST_F(GraphPanel, AutoPrefAndACtrlClickFitItsOwnGraph) {
  const std::function<void()> ways[] = {
      [&] { driver.Click("Graph", {.modifiers = forms::kCtrl}); },
      [&] {
        driver.Click("Graph");
        // Another graph is the selected one when the button is pressed, so a fit of the wrong
        // graph would show in its settings.
        SelectGraph(kRandomBigGraph);
        driver.Click("GphMnuAuto");
      },
      [&] {
        PgmPath = support::Sandbox() / "saved.pgm";
        // The preferences are read back from PgmPath, so a program must have been written there
        // first.
        ASSERT_TRUE(WriteRanPgm());
        driver.Click("Graph");
        SelectGraph(kRandomBigGraph);
        driver.Click("GphMnuDflt");
      },
  };
  for (const auto& fit : ways) {
    // Prepare and not Open, since the three ways click the Graph button themselves.
    Prepare(kRandomUpperGraph);
    const GraphSettings other = GphTbl[kRandomBigGraph];
    fit();
    EXPECT_THAT(Ranges(kRandomUpperGraph), ElementsAre(10, 2000, 2e-5f, 2));
    EXPECT_EQ(GphTbl[kRandomBigGraph], other);
    EXPECT_FALSE(panel.Visible() || GphMnuOpen || GphAutoReq);
    EXPECT_EQ(forms::ActiveForm(), &screen);
  }
}

TEST_F(GraphPanel, PrefWithoutAReadableFileChangesNothingAndStaysOpen) {
  Open(kRandomProgramGraph);
  const TestProgram before = Program;
  // The first path has no file behind it; the second is offered while a random graph is open.
  for (const auto& file : {support::Sandbox() / "missing", host::DataFolder() / "QVUtil/SinPref"}) {
    PgmPath = file;
    driver.Click("GphMnuDflt");
    EXPECT_TRUE(panel.Visible());
    EXPECT_EQ(Program, before);
  }
}

TEST_F(GraphPanel, TheTimeHistoryKeepsPickedRangesAndRoundsTypedOnes) {
  Open(kShockTimeGraph);
  driver.Pick("GphMnuFst", "35");
  driver.Pick("GphMnuGst", "10");
  driver.Click("GphMnuOK");
  EXPECT_THAT(Ranges(kShockTimeGraph), ElementsAre(35, 70, 10, 80));
  // Both ranges come to seven divisions: 35 to 70 ms in steps of 5, and levels of 10 to 80 in
  // steps of 10.
  EXPECT_THAT(std::tie(ShokTStep, ShokT8Div, ShokYStep, ShokY7Div),
              testing::FieldsAre(5, true, 10, true));

  driver.Click("Graph");
  driver.TypeInto("GphMnuGend", "103\n");
  // The lower box now offers values that go with the typed end, such as 3, which is 100 below 103.
  EXPECT_THAT(driver.Find<forms::ComboBox>("GphMnuGst").Items(), testing::Contains(" 3"));
  driver.Click("GphMnuOK");
  // 103 is rounded up to the next whole step, 110. From 10 that makes ten divisions, so the
  // seven-division flag goes off.
  EXPECT_THAT(Ranges(kShockTimeGraph), ElementsAre(35, 70, 10, 110));
  EXPECT_FALSE(ShokY7Div);
}

TEST_F(GraphPanel, TheTimeHistorysLevelsReadAsTheGraphShowsThemForAPulseOfPolarityB) {
  // Such a pulse goes down on the graph, which turns its levels round: the panel reads the same.
  Prepare(kShockTimeGraph);
  const std::array<float, 4> kept = Ranges(kShockTimeGraph);
  // Has to come after Prepare, which sets polarity A.
  Pulse.polarity_a = false;
  driver.Click("Graph");
  // The signs turn and the ends change places: a stored -20 to 80 reads as -80.0 to 20.0.
  EXPECT_EQ(driver.Text("GphMnuGst"), std::to_string(-int(kept[3])) + ".0");
  EXPECT_EQ(driver.Text("GphMnuGend"), std::to_string(-int(kept[2])) + ".0");
  driver.Click("GphMnuOK");
  EXPECT_EQ(Ranges(kShockTimeGraph), kept);

  // What is typed is kept turned back, and a fit keeps the same range, as in polarity A.
  driver.Click("Graph");
  // The lower box in polarity B is the upper end as stored, so -120 here must equal 120 typed into
  // the upper box in polarity A below.
  driver.TypeInto("GphMnuGst", "-120\n");
  driver.Click("GphMnuOK");
  const std::array<float, 4> typed_b = Ranges(kShockTimeGraph);
  EXPECT_NE(typed_b, kept);
  driver.Click("Graph");
  driver.Click("GphMnuAuto");
  const std::array<float, 4> fitted_b = Ranges(kShockTimeGraph);

  // Restores polarity A and the starting range, so that both polarities set out from the same
  // place.
  Prepare(kShockTimeGraph);
  driver.Click("Graph");
  driver.TypeInto("GphMnuGend", "120\n");
  driver.Click("GphMnuOK");
  EXPECT_EQ(Ranges(kShockTimeGraph), typed_b);
  driver.Click("Graph");
  driver.Click("GphMnuAuto");
  EXPECT_EQ(Ranges(kShockTimeGraph), fitted_b);
}

TEST_F(GraphPanel, ASineRunGraphShowsOneMoreCurveBesideItsReference) {
  Open(kSineProgramGraph);
  driver.Click("GphMnuAbrt");
  driver.Click("GphMnuAbrt");
  // On a program graph the alarm and abort curves do not exclude each other; the run graph below
  // differs.
  EXPECT_TRUE(Checked("GphMnuAlrm"));
  driver.Type("\n\n");
  EXPECT_FALSE(Checked("GphMnuAlrm"));
  driver.Click("GphMnuAlrm");
  driver.Click("GphMnuCncl");

  Open(kSineUpperGraph);
  EXPECT_TRUE(Checked("GphMnuRef") && !Checked("GphMnuAlrm") && Checked("GphMnuAbrt"));
  driver.Click("GphMnuAlrm");
  EXPECT_FALSE(Checked("GphMnuAbrt"));
  // With the reference off there is room for both other curves. Switching it on again takes the
  // alarm curve away and ends that.
  driver.Click("GphMnuRef");
  driver.Click("GphMnuAbrt");
  EXPECT_TRUE(Checked("GphMnuAlrm"));
  driver.Click("GphMnuRef");
  EXPECT_FALSE(Checked("GphMnuAlrm"));
}

TEST_F(GraphPanel, OnlyAProgramsReferenceResistsTheMouse) {
  for (const Graph graph : {kRandomProgramGraph, kRandomBigGraph, kShockTimeGraph}) {
    Prepare(graph);
    // Makes the shock time graph a program's graph, whose reference the click must leave on.
    ShokMode = ShockScreen::kProgram;
    driver.Click("Graph");
    driver.Click("GphMnuRef");
    driver.Click("GphMnuOK");
    EXPECT_EQ(GphTbl[graph].show_reference, graph != kRandomBigGraph) << graph;
  }
}

TEST_F(GraphPanel, ARunningSineTestGetsItsForceSwitchItsMarkersAndItsPace) {
  Prepare(kSineBigGraph);
  SinForceCtl = true;
  ScrnRunState = RunState::kRunning;
  driver.Click("Graph");
  // With the force switch the panel is 400 higher than without it, as the second opening shows.
  EXPECT_EQ(panel.OuterHeight(), 4285);
  EXPECT_EQ(screen.markers_moved, 1);
  driver.Click("GphMnuForceRef");
  driver.Click("GphMnuOK");
  EXPECT_FALSE(GphTbl[kSineBigGraph].show_force);
  // OK resumes the pace of the running test once. The second visit, with no run in progress,
  // leaves the count at 1.
  EXPECT_EQ(screen.pace_resumed, 1);

  Open(kSineBigGraph);
  EXPECT_EQ(panel.OuterHeight(), 3885);
  driver.Click("GphMnuOK");
  EXPECT_TRUE(GphTbl[kSineBigGraph].show_force) << "the hidden switch keeps its setting";
  EXPECT_EQ(screen.pace_resumed, 1);
}

TEST_F(GraphPanel, EveryControlAndNoteHasItsHelp) {
  Open(kRandomProgramGraph);
  EXPECT_THAT(MissingTipControls(panel, TipScreen::kGraphPanel), testing::IsEmpty());
  for (const forms::Control* control : panel.Controls()) {
    if (control->HelpTopic() == 0 || !control->Visible()) continue;
    // Turns the next click into a question about the control clicked. It lasts for one click, so
    // it is repeated for each control.
    driver.Click("Command1");
    driver.Click(control->Name());
    EXPECT_THAT(driver.HelpText(), testing::StartsWith("Graph: ")) << control->Name();
  }
  driver.Click("GphMnuCncl");

  const std::tuple<Graph, const char*, const char*, const char*> notes[] = {
      {kRandomBigGraph, "GphMnuGst", "999", "lower density"},
      {kRandomBigGraph, "GphMnuGend", "999", "upper density"},
      {kRandomUpperGraph, "GphMnuGend", "100", "five decades"},
      {kSineBigGraph, "GphMnuGst", "999", "lower sine"},
      {kSineBigGraph, "GphMnuGend", "999", "upper sine"},
      {kShockTimeGraph, "GphMnuGst", "9999", "lower shock"},
      {kShockTimeGraph, "GphMnuGend", "9999", "upper shock"},
  };
  for (const auto& [graph, box, typed, topic] : notes) {
    Open(graph);
    // F1 is pressed inside the note, so the topic that opens belongs to the message and not to the
    // box.
    driver.ExpectPrompt([](forms::Prompt& note) { note.Press(Key::kF1); });
    // The line end has the entry checked at once, without OK.
    driver.TypeInto(box, std::string(typed) + "\n");
    EXPECT_THAT(driver.HelpText(), HasSubstr(topic));
    driver.Click("GphMnuCncl");
  }
}

}  // namespace
}  // namespace quorvel
