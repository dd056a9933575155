// The shock graphs on a real picture and on paper.

#include <cstdlib>
#include <random>

#include "operator/graphs/drawing.h"
#include "platform/forms/printer.h"
#include "tests/operator/graphs/texts_kept_clear.h"
#include "tests/operator/shock/results/shock_graphs_fixture.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

using forms::kBlack;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

// A window with one picture that is registered for all three shock graphs, so a test picks a graph
// with SelectGraph() and finds it on the same control. The registrations hold the picture's
// address and stand below it, so they are built after it and destroyed before it.
class ShockForm : public forms::Form {
 public:
  ShockForm() : Form({"ShockForm", "Shock", 8800, 5100}) {
    Add({{ShokGph, "ShokGph", {120, 120, 8580, 4860}}});
    // The scale has the 8000 by 5800 units of the graph table in Enter(), so a point from TimeAt()
    // can be looked up in a snapshot without conversion.
    ShokGph.SetScale({0, 0, 8000, 5800});
  }

  forms::Picture ShokGph;
  // Empty until ShockGraphOnScreen fills it; calling it before that throws std::bad_function_call.
  std::function<void()> draw_time_history;
  GraphRegistration time{kShockTimeGraph,
                         {.picture = &ShokGph, .ShokTsGph = [this] { draw_time_history(); }}};
  GraphRegistration fourier{kShockFourierGraph, {.picture = &ShokGph}};
  GraphRegistration response{kShockResponseGraph, {.picture = &ShokGph}};
};

/// A received pulse 2 % over the reference on channel 1 and at half of it on channel 2.
class ShockGraphOnScreen : public ShockGraphTest {
 protected:
  // The base constructor has already synthesized `target` and `reference`, which Receive() and the
  // setup read. The peaks are entered by hand, 1.02 times 30 g and half of that, so a later
  // Receive() changes the traces but not these figures.
  ShockGraphOnScreen() {
    screen.Show();
    screen.draw_time_history = [this] { ShokTsGph(reference, divisions); };
    Receive(1.02);
    setup = {.frame_length = kShortFrameLen,
             .reference_length = reference.length,
             .durations = reference.durations,
             .received = true,
             .time_step = divisions.time_step,
             .peak1 = 30.6,
             .peak2 = 15.3};
  }

  // Fills both channels from the reference, in counts. Counts() turns the sign: 1.02 times 30 g is
  // 30.6 g, or about -7927 counts.
  void Receive(double scale) {
    channel1.assign(target.size(), 0);
    channel2.assign(target.size(), 0);
    for (size_t i = 0; i < target.size(); ++i) {
      channel1[i] = Counts(scale * target[i]);
      channel2[i] = Counts(scale * target[i] / 2);
    }
  }

  // Takes a new snapshot at each call, so a test that compares several points of one moment must
  // store the result.
  forms::Snapshot Shown() const { return driver.Pixels("ShokGph"); }
  /// Where the operator can look at it, if a folder is named.
  void Keep(const std::string& name) const {
    if (const char* folder = std::getenv("SHOCK_GRAPH_PICTURES")) {
      Shown().Save(std::filesystem::path(folder) / (name + ".png"));
    }
  }

  // The middle of the main pulse, where the half sine is highest, at a level of the caller's
  // choice. With -40 to 60 g shown, 30.6 g lies 5800 * (60 - 30.6) / 100 = 1705 units from the
  // top.
  forms::Point PeakAt(double g) const {
    return TimeAt(reference.durations.pre_pulse + reference.durations.pulse / 2, g);
  }

  ShockForm& screen = forms::Use<ShockForm>();
  std::vector<float> channel1, channel2;
  ReceivedSetup setup;
};

// The second pulse, at 0.7, peaks at 21 g. Its trace has to take the place of the one at 30.6 g,
// while the black reference at 30 g and the yellow limit 10 % above it, at 33 g, stay although
// GphFrame() is called only once.
TEST_F(ShockGraphOnScreen, EachPulseReplacesTheLastAndLeavesTheTimeHistoryStanding) {
  SelectGraph(kShockTimeGraph);
  GphFrame();
  PlotChannelAccel({channel1, channel2}, {}, setup);
  EXPECT_TRUE(Shown().Shows(kTrace1Color, PeakAt(30.6)));
  Keep("time_history");

  Receive(0.7);
  PlotChannelAccel({channel1, channel2}, {}, setup);
  Keep("time_history_next");
  const forms::Snapshot shown = Shown();
  EXPECT_FALSE(shown.Shows(kTrace1Color, PeakAt(30.6)));
  EXPECT_TRUE(shown.Shows(kTrace1Color, PeakAt(21)));
  EXPECT_TRUE(shown.Shows(kBlack, PeakAt(30)));
  EXPECT_TRUE(shown.Shows(forms::Rgb(255, 255, 0), PeakAt(33)));
  EXPECT_FALSE(screen.ShokGph.Persistent());
}

TEST_F(ShockGraphOnScreen, CopyHoldsTheTracesOverTheTimeHistory) {
  SelectGraph(kShockTimeGraph);
  GphFrame();
  // The flag is up while the traces are plotted, not only during the copy, since the traces must
  // be in what is copied.
  GphClip = true;
  PlotChannelAccel({channel1, channel2}, {}, setup);
  forms::CopyToClipboard(screen.ShokGph);
  GphClip = false;
  const forms::Snapshot copy = driver.ClipboardPicture(screen.ShokGph.Scale());
  EXPECT_TRUE(copy.Shows(kTrace1Color, PeakAt(30.6)));
  EXPECT_TRUE(copy.Shows(kTrace2Color, PeakAt(15.3)));
  EXPECT_TRUE(copy.Shows(forms::Rgb(255, 255, 0), PeakAt(33)));
  EXPECT_FALSE(screen.ShokGph.Persistent());
}

TEST_F(ShockGraphOnScreen, SpectraKeepTheirReferences) {
  const std::vector<float> one = [this] {
    std::vector<float> flat(2 * 7434);
    // Real and imaginary parts alternate, so line n stands at 2n and its imaginary part stays 0. A
    // level of 0.2 g becomes 0.2 * 32768 / 0.00386, about 1.7 million.
    for (size_t line = 0; line < 7434; ++line) flat[2 * line] = 0.2f * 32768 / 0.00386f;
    return flat;
  }();
  std::vector<float> reference_spectrum(one.size());
  // The reference is in g already and takes only the factor 32768: 0.5 g is 16384.
  for (size_t i = 0; i < one.size(); i += 2) reference_spectrum[i] = 0.5f * 32768;
  SelectGraph(kShockFourierGraph);
  GphRedraw();
  PlotTargetSpectrum(reference_spectrum, 7430, false);
  PlotSpectrum({one, one, one, {}}, {.control_peak = 30, .series_end = 32768, .duration = 11});
  // The second plot plays the next pulse: the reference, drawn once before both, must outlast it.
  PlotSpectrum({one, one, one, {}}, {.control_peak = 30, .series_end = 32768, .duration = 11});
  // Both axes are logarithmic: three decades from 10 Hz across 8000 units and four from 0.01 g up
  // 5800. So 300 Hz at 0.5 g lies at about (3939, 3337).
  const auto at = [](double frequency, double level) {
    return forms::Point{8000 * std::log(frequency / 10) / std::log(1000.0),
                        5800 - 5800 * std::log(level / 0.01) / std::log(10000.0)};
  };
  EXPECT_TRUE(Shown().Shows(kBlack, at(300, 0.5)));
  EXPECT_TRUE(Shown().Shows(kTrace1Color, at(300, 0.2)));
  Keep("fourier");

  ShokDomain = ShockDomain::kTwelfthOctaveQ10;
  SelectGraph(kShockResponseGraph);
  GphRedraw();
  const ResponseSetup response{ControlMode::kAverage, Pulse, reference.durations, ShokDomain};
  PlotReferenceSRS(target, response);
  PlotChannelSRS({channel1, channel2}, response);
  Receive(0.5);
  PlotChannelSRS({channel1, channel2}, response);
  Keep("response");
  EXPECT_FALSE(screen.ShokGph.Persistent());
}

// The drawing functions are called directly here, with GphPic and DatPic turned to the printer,
// and the picture on the form must not change by a pixel meanwhile.
TEST_F(ShockGraphOnScreen, PrintedGraphsCarryTheirTextsAndLeaveThePictureAlone) {
  SelectGraph(kShockTimeGraph);
  GphFrame();
  const forms::Snapshot before = Shown();
  forms::Printer& printer = forms::Printer::Get();
  const std::filesystem::path pdf = support::Sandbox() / "shock.pdf";
  driver.ExpectPrintDialog(pdf);
  ASSERT_TRUE(printer.ShowDialog());
  printer.SetOrigin({1500, 2000});
  GphPic = DatPic = &printer;
  PrtFlag = true;
  ShokTsGph(reference, divisions);
  PlotChannelAccel({channel1, channel2}, {}, setup);
  ASSERT_TRUE(printer.EndDoc());
  PrtFlag = false;

  // A single matcher in ElementsAre also demands that the document has exactly one page. "30.60"
  // is setup.peak1 with two decimals.
  EXPECT_THAT(forms::PdfPages(pdf),
              ElementsAre(AllOf(HasSubstr("Time History"), HasSubstr("Reference:"),
                                HasSubstr("30.60"), HasSubstr("Time (milliseconds)"))));
  EXPECT_TRUE(Shown() == before);
  if (const char* folder = std::getenv("SHOCK_GRAPH_PICTURES")) {
    // Without overwrite_existing, a second run into the same folder would throw on the file that
    // the first one left.
    std::filesystem::copy_file(pdf, std::filesystem::path(folder) / "time_history.pdf",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

TEST_F(ShockGraphOnScreen, APulseOfPolarityBGoesDownOnTheScreenAndOnPaper) {
  // The table went down, as the pulse asked, and the graph shows it so, with signed figures.
  Pulse.polarity_a = setup.polarity_a = false;
  // `target` is not synthesized again and stays positive, so the sign comes from the scale: 30 g
  // times -1.02 is -30.6 g. The levels shown now run from 40 down to -60 g, which puts that peak
  // at 5800 * 70.6 / 100 = 4095 units.
  Receive(-1.02);
  setup.peak1 = -30.6;
  setup.peak2 = -15.3;
  SelectGraph(kShockTimeGraph);
  GphFrame();
  PlotChannelAccel({channel1, channel2}, {}, setup);
  const forms::Snapshot shown = Shown();
  EXPECT_TRUE(shown.Shows(kTrace1Color, PeakAt(-30.6)));
  EXPECT_TRUE(shown.Shows(kTrace2Color, PeakAt(-15.3)));
  EXPECT_TRUE(shown.Shows(kBlack, PeakAt(-30)));
  EXPECT_TRUE(shown.Shows(forms::Rgb(255, 255, 0), PeakAt(-33)));
  Keep("time_history_polarity_b");

  forms::Printer& printer = forms::Printer::Get();
  const std::filesystem::path pdf = support::Sandbox() / "shock_b.pdf";
  driver.ExpectPrintDialog(pdf);
  ASSERT_TRUE(printer.ShowDialog());
  printer.SetOrigin({1500, 2000});
  GphPic = DatPic = &printer;
  PrtFlag = true;
  ShokTsGph(reference, divisions);
  PlotChannelAccel({channel1, channel2}, {}, setup);
  ASSERT_TRUE(printer.EndDoc());
  PrtFlag = false;
  EXPECT_THAT(forms::PdfPages(pdf),
              ElementsAre(AllOf(HasSubstr("Reference: -30.00"), HasSubstr("-30.60"))));
  if (const char* folder = std::getenv("SHOCK_GRAPH_PICTURES")) {
    std::filesystem::copy_file(pdf, std::filesystem::path(folder) / "time_history_polarity_b.pdf",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

// The grid, the references and the traces, and whatever comes after them, leave the texts of the
// time history to the texts: the frame's and the figures of each pulse alike.
TEST_F(ShockGraphOnScreen, NothingIsDrawnOverATextOfTheTimeHistory) {
  // Draws frame and traces together, so a redraw through the registration below covers both; the
  // callback that the form was given draws the frame alone.
  const auto draw = [this] {
    ShokTsGph(reference, divisions);
    PlotChannelAccel({channel1, channel2}, {}, setup);
  };
  // `page` keeps no layers, so the frame's texts are taken before the traces clear it.
  const forms::Point unit = ScaleLike(screen.ShokGph, page);
  std::vector<forms::TextMark> texts;
  {
    // Registers the time history without a picture for this block, in which the drawing is
    // recorded on `page` instead.
    const GraphRegistration unshown(kShockTimeGraph, {});
    GphPic = DatPic = &page;
    ShokTsGph(reference, divisions);
    texts = page.All<forms::TextMark>();
    PlotChannelAccel({channel1, channel2}, {}, setup);
    std::ranges::copy(page.All<forms::TextMark>(), std::back_inserter(texts));
  }
  // An empty list would let the check at the end pass without testing a single text.
  ASSERT_GT(texts.size(), 20u);

  const GraphRegistration shown(kShockTimeGraph, {.picture = &screen.ShokGph, .ShokTsGph = draw});
  SelectGraph(kShockTimeGraph);
  GphFrame();
  PlotChannelAccel({channel1, channel2}, {}, setup);
  DrawOverEverything(screen.ShokGph, 8000, 5800);
  ExpectTextsClear(Shown(), texts, page, unit);
}

// A line along a level label's row stops at the plot's edge and comes back after the number: "0"
// must not read as "-0".
TEST_F(ShockGraphOnScreen, NoLineStandsBeforeALevelLabel) {
  const forms::Point unit = ScaleLike(screen.ShokGph, page);
  std::vector<forms::TextMark> labels;
  {
    const GraphRegistration unshown(kShockTimeGraph, {});
    GphPic = DatPic = &page;
    ShokTsGph(reference, divisions);
    for (const forms::TextMark& text : page.All<forms::TextMark>()) {
      // Picks the level labels by their left edge, in twips. Only those that begin with a digit
      // count: "-10" has a line before its number by right, and its first digit is at index 1.
      if (text.corner.x > 40 && text.corner.x < 80 && text.text.find_first_of("0123456789") == 0) {
        labels.push_back(text);
      }
    }
  }
  ASSERT_GE(labels.size(), 5u);
  const GraphRegistration shown_here(
      kShockTimeGraph,
      {.picture = &screen.ShokGph, .ShokTsGph = [this] { ShokTsGph(reference, divisions); }});
  SelectGraph(kShockTimeGraph);
  GphFrame();
  DrawOverEverything(screen.ShokGph, 8000, 5800);
  const forms::Snapshot shown = Shown();
  // Two pixels at the edge are the frame's.
  const double edge = 2 * forms::kTwipsPerPixel / unit.x;
  for (const forms::TextMark& label : labels) {
    // The font has to be set first, because TextHeight() below must measure the label's own font.
    page.SetTextFont(label.font);
    const forms::Point corner = page.FromTwips(label.corner);
    // A strip from the plot's edge to the label, between 40 % and 75 % of the text height, which
    // is where a minus sign would stand.
    const forms::Rect before{edge, corner.y + 0.4 * page.TextHeight(), corner.x - edge,
                             0.35 * page.TextHeight()};
    EXPECT_EQ(shown.Count(kAnythingElse, before), 0) << label.text;
  }
}

// Program files are unchecked, and the graphs are drawn inside the run.
TEST_F(ShockGraphOnScreen, NonsenseInTheSettingsNeverStopsTheProgram) {
  const double wild[] = {0, -1, 1e-300, 1e30, 1e300, INFINITY, -INFINITY, NAN, 10};
  // Default seeding gives the same sequence in every run, so a round that fails can be repeated.
  std::mt19937 random;
  const auto spoil = [&](auto&... cells) {
    ((cells = random() % 5 == 0 ? wild[random() % std::size(wild)] : cells), ...);
  };
  const ResponseSetup response{ControlMode::kAverage, Pulse, reference.durations, ShokDomain};
  for (int round = 0; round < 60; ++round) {
    // Puts the tables, the divisions and the pulse back, so their spoiled values do not pile up.
    // `setup` belongs to the test class and is not reset: what was spoiled in it carries over to
    // the next round.
    Enter();
    GphPic = DatPic = nullptr;
    for (const Graph graph : {kShockTimeGraph, kShockFourierGraph, kShockResponseGraph}) {
      GraphSettings& settings = GphTbl[graph];
      spoil(settings.x_from, settings.x_to, settings.plotted_from, settings.plotted_to,
            settings.level_from);
    }
    spoil(divisions.time_step, divisions.level_step, setup.target_ratio, setup.peak1, LineDf);
    // The same value, spoiled or not, goes to the pulse and to the spectrum. The reference is not
    // synthesized again, so its durations may disagree with the pulse.
    double duration = Pulse.duration;
    spoil(duration);
    Pulse.duration = static_cast<float>(duration);
    SelectGraph(kShockTimeGraph);
    GphFrame();
    PlotChannelAccel({channel1, channel2}, channel1, setup);
    PlotSpectrum({channel1, channel2, channel1, channel1}, {.duration = duration});
    PlotChannelSRS({channel1, channel2}, response);
  }
  // Beyond this check the test asks only that each call above returns: a step of 0, for instance,
  // must not keep a loop over the divisions running.
  EXPECT_FALSE(screen.ShokGph.Persistent());
}

}  // namespace
}  // namespace quorvel
