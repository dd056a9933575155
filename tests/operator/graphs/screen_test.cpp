// The graphs on a real picture, the clipboard and the printer.

#include <random>

#include "operator/graphs/annotation.h"
#include "tests/operator/graphs/sample_graphs.h"
#include "tests/operator/graphs/texts_kept_clear.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

using forms::kBlack;
using testing::HasSubstr;

// A small run screen with a picture, two read-outs and a notation field. Its registration is a
// member, so the upper random graph belongs to it for as long as the form lives.
class RunScreen : public forms::Form {
 public:
  RunScreen() : Form({"RunScreen", "Run", 9360, 7000}) {
    Add({{Pane, "Pane", {0, 0, 9360, 5370}}, {Notes, "Notes", {0, 5400, 4000, 1500}}});
    Pane.SetScale({0, 0, 7800, 4300});
    // AnnoLineLimit is given only a number of lines, so the field in question has to be named here
    // before a key arrives.
    Notes.OnGotFocus = [this] { AnnoBox = &Notes; };
    Notes.OnKeyPress = [](char32_t& key) {
      // Replacing the key drops the line break, and typing continues on the same line.
      if (key == forms::kEnterCharacter && !AnnoLineLimit(3)) key = forms::kNoCharacter;
    };
  }

  forms::Picture Pane;
  forms::Label Frequency, Level;
  forms::TextArea Notes;
  int stamps = 0;
  // Last, because it takes the addresses of the members above; they are built before it and
  // destroyed after it.
  GraphRegistration upper{kRandomUpperGraph, {&Pane, &Frequency, &Level, [this] { ++stamps; }}};
};

class GraphOnScreen : public GraphTest {
 protected:
  // Enter aims the drawing at the recording page, so the two selections must follow it to bring
  // the drawing back to the form's picture.
  GraphOnScreen() {
    screen.Show();
    Enter(kRandomUpperGraph);
    SelectGraph(kRandomUpperGraph);
    SelectDataGraph(kRandomUpperGraph);
    GphRedraw();
  }

  RunScreen& screen = forms::Use<RunScreen>();
};

TEST_F(GraphOnScreen, NewTracesReplaceTheOldAndLeaveTheReference) {
  EXPECT_TRUE(driver.Pixels("Pane").Shows(kTrace1Color, At(120, 0.01)));
  PlotDat1.fill(0.001f);
  // Draws the traces alone; the reference seen afterwards is still the one from the constructor's
  // GphRedraw.
  RanLogGph();
  const forms::Snapshot shown = driver.Pixels("Pane");
  EXPECT_FALSE(shown.Shows(kTrace1Color, At(120, 0.01)));
  EXPECT_TRUE(shown.Shows(kTrace1Color, At(120, 0.001)));
  // The profile is flat at .04 from 80 to 350 Hz, far enough from both trace levels not to be
  // mistaken for them.
  EXPECT_TRUE(shown.Shows(kBlack, At(120, 0.04)));
}

TEST_F(GraphOnScreen, CopyHoldsTracesReferenceAndBorder) {
  screen.Pane.SetFillColor(forms::kWhite);  // As a cursor stamp leaves it.
  GphClip = true;
  RanLogGph();
  forms::CopyToClipboard(screen.Pane);
  const forms::Snapshot copy = driver.ClipboardPicture(screen.Pane.Scale());
  EXPECT_TRUE(copy.Shows(kTrace1Color, At(120, 0.01)));
  EXPECT_TRUE(copy.Shows(kBlack, At(120, 0.04)));
  // Ten units inside the right-hand edge of a picture 7800 wide, where only the border runs.
  EXPECT_TRUE(copy.Shows(kBlack, {7790, 3000}));
  // The picture must not be left in its persistent mode once the copy is made.
  EXPECT_FALSE(screen.Pane.Persistent());
}

TEST_F(GraphOnScreen, PrintingGoesToPaperAndLeavesThePictureAlone) {
  const forms::Snapshot before = driver.Pixels("Pane");
  forms::Printer& printer = forms::Printer::Get();
  driver.ExpectPrintDialog(support::Sandbox() / "graph.pdf");
  ASSERT_TRUE(printer.ShowDialog());
  printer.SetOrigin({1800, 2500});
  // Only the graph's own target moves to the printer; the data target stays as selected, and the
  // last check makes sure that nothing reached the picture.
  GphPic = &printer;
  PrtFlag = true;
  DatCh1Grms = 5.98f;
  GphRedraw();
  ASSERT_TRUE(printer.EndDoc());

  EXPECT_THAT(forms::PdfPages(support::Sandbox() / "graph.pdf"),
              testing::ElementsAre(testing::AllOf(HasSubstr("5.98 grms"), HasSubstr("0.001"))));
  EXPECT_TRUE(driver.Pixels("Pane") == before);
}

TEST_F(GraphOnScreen, ZoomKeepsTheCursorOnItsValuesAndGoesBackOneStep) {
  const GraphSettings whole = Settings();
  // Nothing has been zoomed yet, so this must change nothing.
  GphZoomOut();
  EXPECT_EQ(Settings(), whole);

  CrossOn[GphNum] = CrossBox[GphNum] = true;
  // The cursor's position is never set here; after the zoom it must agree with these two captions.
  screen.Frequency.SetCaption("123.5 Hz");
  screen.Level.SetCaption(" .02600 g2/Hz");
  GphZoomIn(At(150, 0.03));
  EXPECT_EQ(Settings().x_from, 50);
  EXPECT_THAT((forms::Point{CrossX[GphNum], CrossY[GphNum]}), IsAt(At(123.5, 0.026)));
  EXPECT_TRUE(driver.Pixels("Pane").Shows(forms::kBlue, At(123.5, 0.06)));
  EXPECT_EQ(screen.stamps, 1);

  GraphSettings once = Settings();
  GphZoomIn(At(400, 0.08));
  // Changed on both sides after the second zoom: going back restores the ranges but keeps the
  // trace chosen in the meantime.
  once.trace1 = Settings().trace1 = DataSrc::kDrive;
  GphZoomOut();
  EXPECT_EQ(Settings(), once);
}

TEST_F(GraphOnScreen, TimeHistoryIsItsScreensAndASpectrumGetsOnlyItsFrame) {
  int drawn = 0;
  const GraphRegistration shock(kShockTimeGraph, {.ShokTsGph = [&] { ++drawn; }});
  Enter(kShockTimeGraph);
  GphRedraw();
  // A redraw leaves the time history to its screen; only GphFrame calls the registered function,
  // and nothing is drawn on the page itself.
  EXPECT_EQ(drawn, 0);
  GphFrame();
  EXPECT_EQ(drawn, 1);
  EXPECT_THAT(page.All<forms::LineMark>(), testing::IsEmpty());

  Enter(kShockFourierGraph);
  GphRedraw();
  EXPECT_GT(page.Lines(kGridColor).size(), 0u);
  // Every line found is a grid line, so neither a reference nor a trace came with the frame.
  EXPECT_EQ(page.Lines(kGridColor).size(), page.All<forms::LineMark>().size());
}

// Whatever comes after a text, the grid, the references, the traces or anything else, leaves the
// text's box to the text.
TEST_F(GraphOnScreen, NothingIsDrawnOverALabel) {
  // The form registers only the random graph, so the other two kinds are given the same picture
  // here.
  const GraphRegistration sine(kSineUpperGraph, {&screen.Pane});
  const GraphRegistration fourier(kShockFourierGraph, {&screen.Pane});
  for (const Graph graph : {kRandomUpperGraph, kSineUpperGraph, kShockFourierGraph}) {
    SCOPED_TRACE(graph);
    Enter(graph);
    DatSetDate = "12/29/2026";
    DatSetTime = "15:42:39";
    // Traces that shoot from the foot of the plot to its top and back, again and again.
    for (size_t line = 0; line < PlotDat1.size(); ++line) PlotDat1[line] = line % 9 ? 1e-9f : 10;
    for (size_t point = 0; point < SinPlot.size(); ++point) {
      SinPlot[point].channel1 = point % 9 ? 0.002f : 900;
    }
    GraphSettings& settings = Settings();
    // At the size of the graph itself, so that plot units and picture units agree.
    screen.Pane.SetScale({0, 0, settings.width, settings.height});

    // `page` keeps no layers, so the frame's texts are taken before the traces clear it.
    const forms::Point unit = ScaleLike(screen.Pane, page);
    const auto draw_traces = [graph] {
      if (KindOf(graph) == TestKind::kRandom) RanLogGph();
      if (KindOf(graph) == TestKind::kSine) SinLogGph();
    };
    GphFrame();
    std::vector<forms::TextMark> texts = page.All<forms::TextMark>();
    draw_traces();
    std::ranges::copy(page.All<forms::TextMark>(), std::back_inserter(texts));
    // With few or no texts collected, the final comparison would pass without testing anything.
    ASSERT_GT(texts.size(), 10u);

    // Enter pointed both at the recording page; from here on everything is drawn on the real
    // picture.
    GphPic = DatPic = &screen.Pane;
    GphRedraw();
    draw_traces();
    // Covers the whole picture last, so a label stays visible only if its box is really kept free.
    DrawOverEverything(screen.Pane, settings.width, settings.height);
    ExpectTextsClear(driver.Pixels("Pane"), texts, page, unit);
  }
}

TEST_F(GraphOnScreen, NothingIsDrawnOnAScreenThatIsGone) {
  screen.Unload();
  forms::DoEvents();
  ASSERT_EQ(GphPic, nullptr);
  ASSERT_EQ(DatPic, nullptr);
  // Selecting the graph again must not bring back a picture that went with its form.
  SelectGraph(kRandomUpperGraph);
  GphRedraw();
  EXPECT_EQ(GphPic, nullptr);
}

// Program files are unchecked, and this runs inside the control loop.
TEST_F(GraphOnScreen, NonsenseInTheTablesNeverStopsTheProgram) {
  // The last two are ordinary values, so that some of the spoiled tables are only partly absurd.
  const double wild[] = {0, -1, 1e-300, 1e30, 1e300, INFINITY, NAN, 10, 2000};
  // Seeded by default, hence the same sequence on each run, and the round printed by a failure can
  // be repeated.
  std::mt19937 random;
  // Each cell is replaced with a chance of one in six and otherwise keeps what Enter gave it. The
  // cells are handled from left to right, which keeps the random sequence repeatable.
  const auto spoil = [&](auto&... cells) {
    ((cells = random() % 6 == 0 ? wild[random() % std::size(wild)] : cells), ...);
  };
  // A level caption without a single digit, for the zoom to read.
  screen.Level.SetCaption(" . g2/Hz");
  for (int round = 0; round < 20 * kGraphCount; ++round) {
    Enter(Graph(round % kGraphCount));
    GphPic = DatPic = &screen.Pane;
    GraphSettings& graph = Settings();
    spoil(graph.x_from, graph.x_to, graph.plotted_from, graph.plotted_to, graph.level_from,
          graph.width, graph.height, LineDf, PgmTbl.alarm_offset, SinForceLim, PlotDat1[1],
          PlotDat2[300], SinPlot[1].channel1, SinPlot[7].frequency);
    for (BreakPoint& row : BkptTbl) spoil(row.frequency, row.level);
    // From -50 to 149, so the last row is often below the start of the table.
    SinBkptLast = static_cast<int>(random() % 200) - 50;
    CrossOn[GphNum] = SinForceCtl = true;

    GphRedraw();
    SinLogGph();
    if (KindOf(GphNum) != TestKind::kShock) GphZoomIn({wild[round % std::size(wild)], 100});
    // One infinite or undefined term spoils the whole sum, so a single check covers both scales
    // and both cursor coordinates.
    ASSERT_TRUE(std::isfinite(GphXScl + GphYScl + CrossX[GphNum] + CrossY[GphNum])) << round;
    ASSERT_FALSE(screen.Pane.Persistent()) << round;
  }
}

TEST_F(GraphOnScreen, NotationBoxRefusesOneLineTooMany) {
  driver.TypeInto("Notes", "a\nb\nc");
  // Announced before the key that brings the box up. The third line break is refused, so the d
  // lands behind the c.
  driver.ExpectBox(" 3 Lines maximum on this graph notation field");
  driver.Type("\nd");
  EXPECT_EQ(driver.Text("Notes"), "a\r\nb\r\ncd");
}

}  // namespace
}  // namespace quorvel
