/*
 * Checks the frame drawn around a graph: grid, axis labels, legend and titles. A test enters a
 * graph, alters its settings or the globals, calls GphFrame and reads back the marks recorded on
 * the page. The order matters, because Enter also undoes what the previous row of a table changed;
 * an alteration made before it would be lost. The last test sends the same drawing to a recorder
 * for paper and measures the texts against each other.
 */
#include "tests/operator/graphs/sample_graphs.h"

namespace quorvel {
namespace {

using forms::TextMark;
using testing::Contains;
using testing::ElementsAreArray;
using testing::IsSupersetOf;
using testing::Not;

using Frame = GraphTest;

TEST_F(Frame, GridAndLabelsStandAtTheirValues) {
  Enter(kRandomProgramGraph);
  Settings().plotted_from = 0.2;
  Settings().level_from = 0.00002;
  GphFrame();
  GphLogScale(GphNum);

  // On an axis from 10 to 2000 Hz that is 9000 wide, 100 Hz lies at 9000 * ln 10 / ln 200 = 3911.
  EXPECT_NEAR(GphXScl * std::log(100 / 10), 3911, 0.5);
  // The two 5000s differ in meaning: the first is the height, the second the ratio of the plotted
  // range, 1000 / 0.2.
  EXPECT_FLOAT_EQ(GphYLog[GphNum], 5000 / std::log(5000));
  // A power of ten gets a solid line and a value between, such as 150 Hz, a dotted one. Both are
  // probed close to the top edge.
  EXPECT_EQ(page.PenAt(kGridColor, {3911, 7}).value().style, forms::LineStyle::kSolid);
  EXPECT_EQ(page.PenAt(kGridColor, {At(150, 1).x, 7}).value().style, forms::LineStyle::kDotted);
  EXPECT_TRUE(Passes(kGridColor, 11, 0.003));
  // No grid line belongs to this level, so the probe does tell a line from an empty place.
  EXPECT_FALSE(Passes(kGridColor, 11, 0.0055));

  const auto corner_of = [&](const char* label) {
    const std::vector<TextMark> texts = page.All<TextMark>();
    // A label that was not drawn gives the origin, so it fails as a wrong position instead of
    // reading past the end.
    const auto found = std::ranges::find(texts, label, &TextMark::text);
    return found == texts.end() ? forms::Point{} : found->corner;
  };
  EXPECT_THAT(corner_of(" 1000"), IsAt(forms::Point{At(1000, 1).x - 180, 5000 - 225}));
  EXPECT_THAT(corner_of("0.00005"), IsAt(forms::Point{50, At(10, 0.00005).y - 75}));
  // The ends of both axes carry no label: 10 and 2000 Hz, and the lowest level.
  EXPECT_THAT(page.Texts(), Not(Contains(testing::AnyOf(" 10", " 2000", "0.00002"))));
}

TEST_F(Frame, LegendNamesTracesAndReferenceInTheirColours) {
  using enum DataSrc;
  const std::string reference = "black Reference        6.06 grms";
  const struct {
    Graph graph;
    // The same ratio in both traces makes a single entry, the program graph has no legend whatever
    // its traces, and the shock response names its reference alone.
    DataSrc trace1, trace2;
    std::vector<std::string> legend;
  } cases[] = {
      {kRandomBigGraph, kControl, kDrive, {"blue Control", "green Drive", reference}},
      {kRandomBigGraph, kCh1OverCh2, kNone, {"blue Ch1 / Ch2", reference}},
      {kRandomUpperGraph, kNone, kChannel2, {reference, "green Channel 2"}},
      {kRandomProgramGraph, kChannel1, kChannel2, {}},
      {kSineBigGraph, kCh1OverDrive, kCh1OverDrive, {"blue Ch1 / Drv"}},
      {kSineBigGraph, kNone, kDrive, {"green Drive"}},
      {kShockFourierGraph, kChannel1, kNone, {"blue Channel 1", "black Reference"}},
      {kShockResponseGraph, kNone, kChannel2, {"black Reference"}},
  };
  for (const auto& [graph, trace1, trace2, legend] : cases) {
    Enter(graph);
    Settings().trace1 = trace1;
    Settings().trace2 = trace2;
    GphFrame();
    std::vector<std::string> found;
    for (const auto& [corner, text, font, color, label] : page.All<TextMark>()) {
      // Size 12 in the right part of the page tells the legend from the other texts. The order
      // found is the order of drawing, and it is compared too.
      if (font.size != 12 || corner.x < 5000) continue;
      // Whatever is in neither trace colour counts as black here.
      found.push_back((color == kTrace1Color   ? "blue "
                       : color == kTrace2Color ? "green "
                                               : "black ") +
                      text);
    }
    EXPECT_THAT(found, ElementsAreArray(legend)) << "graph " << graph;
  }
}

TEST_F(Frame, TitlesFollowUnitsResolutionAndDemonstrationMode) {
  const struct {
    Graph graph;
    void (*change)();
    std::vector<std::string> shown;
    // A row that leaves this out has an empty text here, so its check merely asks that no empty
    // text was drawn.
    std::string absent;
  } cases[] = {
      {kRandomBigGraph,
       [] { PgmParm.resolution = Resolution::kFine; },
       {"PSD, g2/Hz", "Frequency (.5 Hz/ line)"},
       ".1"},
      {kRandomBigGraph, [] { PgmParm.resolution = Resolution{77}; }, {"Frequency ( 2 Hz/ line)"}},
      {kRandomBigGraph, [] { DemoMode = true; }, {"PSD, g2/Hz  DEMONSTRATION MODE"}},
      {kRandomBigGraph, [] { RanForceCtl = true; }, {"PSD, g2/Hz (CH1)", "  lb2/Hz     (CH2)"}},
      {kRandomBigGraph,
       [] { DemoMode = true, Settings().trace1 = DataSrc::kCh2OverCh1; },
       {"DEMONSTRATION MODE"},
       "PSD, g2/Hz"},
      {kSineBigGraph, [] {}, {"Frequency (Hz)", ", Disp", "in.", "5", ".5"}, "m/s"},
      {kSineBigGraph, [] { Vsys.units = Units::kMetric; }, {" Disp  ", ",   mm", "m/s"}, "in."},
      {kSineBigGraph, [] { Settings().show_abort_or_displacement = false; }, {"5"}, ".5"},
      {kSineBigGraph, [] { DemoMode = true; }, {"DEMONSTRATION MODE", "g,  in/sec", "Disp"}},
      {kShockFourierGraph,
       [] { Pulse.long_frame = true; },
       {"Fourier Analysis", "Accel g", "Frequency (.7 Hz/ line)"}},
      {kShockResponseGraph,
       [] { ShokMode = ShockScreen::kProgram; },
       {"Shock Response Spectrum", "1/12 Oct Analysis, Q=10", "Frequency (Hz)"},
       "Reference"},
      // Peak responses, which no density title may claim.
      {kShockResponseGraph, [] {}, {"Accel g"}, "PSD, g2/Hz"},
  };
  for (const auto& [graph, change, shown, absent] : cases) {
    Enter(graph);
    // Has to follow Enter, which puts the globals back for the new row.
    change();
    GphFrame();
    EXPECT_THAT(page.Texts(), IsSupersetOf(shown));
    // Compares whole texts: an absent "PSD, g2/Hz" would not object to the same words with
    // "DEMONSTRATION MODE" behind them.
    EXPECT_THAT(page.Texts(), Not(Contains(absent)));
  }
}

TEST_F(Frame, ForcesJoinTheLevelLabelsOnlyWhileChannel2IsOnShow) {
  Enter(kSineUpperGraph);
  PgmParm.graph_layout = GraphLayout::kDual;
  Program.sine_force = {true, 500};
  // Clears channel 2 in the upper graph alone. In the dual layout the lower graph's trace counts
  // as well, so the force labels remain until that one is cleared too.
  Settings().trace2 = DataSrc::kNone;
  GphFrame();
  EXPECT_THAT(page.Texts(kForceColor), IsSupersetOf({"20", "100", "1000"}));
  EXPECT_THAT(page.Texts(forms::kRed), IsSupersetOf({"Accel / Force", "g,    lbs"}));

  GphTbl[kSineLowerGraph].trace2 = DataSrc::kNone;
  GphFrame();
  EXPECT_THAT(page.Texts(kForceColor), testing::IsEmpty());
}

TEST_F(Frame, CrowdedLabelsThinOutToThePowersOfTen) {
  Enter(kRandomUpperGraph);
  Settings().level_from = 1e-6;
  Settings().plotted_to = 2e7;
  // From 0.000001 up to at least 10 is seven decades, which leaves less than 360 units of height
  // for each. Labels between the powers of ten, such as 0.02, have to give way.
  Settings().height = 2500;
  GphFrame();
  EXPECT_THAT(page.Texts(), IsSupersetOf({"0.00001", "0.0001", "0.001", "0.01", "0.1", "1", "10"}));
  EXPECT_THAT(page.Texts(), Not(Contains("0.02")));
}

TEST_F(Frame, TheFrequencyTitleTakesNoLabelsPlaceOnASmallPicture) {
  // More units across the same page make each unit smaller, so a text of the same size covers more
  // of them and the title comes closer to the labels.
  page.SetScale({0, 0, 13000, 13000});
  for (const Graph graph : {kSineProgramGraph, kShockFourierGraph}) {
    Enter(graph);
    GphFrame();
    EXPECT_THAT(page.Texts(), IsSupersetOf({" 100", " 1000"})) << graph;
  }
}

/// From the top of the capitals to the base line; runs printed on one after another make one text.
std::vector<std::pair<std::string, forms::Rect>> InkOf(const std::vector<TextMark>& texts,
                                                       forms::Canvas& canvas) {
  std::vector<std::pair<std::string, forms::Rect>> inks;
  for (const TextMark& text : texts) {
    // The canvas measures with its current font, so this must precede the height and width below.
    // The canvas is left with the font of the last text.
    canvas.SetTextFont(text.font);
    const double line = canvas.TextHeight();
    const forms::Rect ink{text.corner.x, text.corner.y + 0.2 * line, canvas.TextWidth(text.text),
                          0.58 * line};
    if (!inks.empty()) {
      auto& [before, run] = inks.back();
      // A text that starts within one unit of where the last run ended, at the same height,
      // continues it. The run grows in place, so a third piece is compared with the new right
      // edge.
      if (std::abs(run.left + run.width - ink.left) < 1 && std::abs(run.top - ink.top) < 1) {
        before += text.text;
        run.width += ink.width;
        continue;
      }
    }
    inks.push_back({text.text, ink});
  }
  return inks;
}

TEST_F(Frame, NoTextOnPaperIsCutOffOrRunsIntoAnother) {
  // A point: closer than that, a label reads as part of the text beside it.
  constexpr double kApart = 20;
  Recorder paper(1440.0 / 600);
  // The low three bits are the switches and the rest is the graph. Variant 13 is 8 + 5: graph 1 in
  // demonstration mode, in English units, with force control.
  for (int variant = 0; variant < 8 * kGraphCount; ++variant) {
    Enter(Graph(variant / 8));
    PrtFlag = true;
    DemoMode = variant & 1;
    Vsys.units = variant & 2 ? Units::kMetric : Units::kEnglish;
    RanForceCtl = SinForceCtl = variant & 4;
    // Set after Enter, so that the drawing goes to the paper and not to the page.
    GphPic = &paper;
    GphFrame();

    const auto inks = InkOf(paper.All<TextMark>(), paper);
    for (size_t index = 0; index < inks.size(); ++index) {
      const auto& [text, a] = inks[index];
      SCOPED_TRACE(testing::Message() << "variant " << variant << ": " << text);
      EXPECT_TRUE(a.left >= 0 && a.left + a.width <= Settings().width);
      EXPECT_TRUE(a.top >= 0 && a.top + a.height <= Settings().height);
      // Looks at the earlier texts only, so a pair is compared once and no text with itself.
      for (const auto& [other, b] : std::span(inks).first(index)) {
        // The margin applies sideways. One above the other, texts may come as close as they like
        // without overlapping.
        EXPECT_FALSE(a.left - kApart < b.left + b.width && b.left - kApart < a.left + a.width &&
                     a.top < b.top + b.height && b.top < a.top + a.height)
            << "runs into " << other;
      }
    }
  }
}

}  // namespace
}  // namespace quorvel
