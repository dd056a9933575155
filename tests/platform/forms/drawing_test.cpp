/*
 * Checks drawing on a form's picture, on a printed page and on the clipboard, by reading back
 * pixels and PDF text. The picture keeps persistent and transient drawing apart: SetPersistent
 * chooses where the following marks go, and Clear goes by the same choice. Pen, fill, text and
 * labelling settings stay in force until changed, so the order of calls matters in each test. For
 * the printer, a dialog answer is queued first, then ShowDialog takes it, and EndDoc writes the
 * document out.
 */
#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <limits>
#include <optional>

#include "platform/forms/driver/driver.h"
#include "platform/host/files.h"
#include "tests/support/sandbox.h"

namespace forms {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// At 15 twips to a pixel the sheet is 302 by 202 pixels, or 300 by 200 inside a border of one
// pixel. On the scale of 100 by 100 a unit is thus 3 pixels across and 2 down, which the pixel
// counts in the tests rest on.
class Easel : public Form {
 public:
  Easel() : Form({"Easel", "Easel", 6000, 4200}) {
    Add({{Sheet, "Sheet", {150, 150, 4530, 3030}}, {Up, "Up", {150, 3300, 900, 600}, "&Up"}});
    // The tag stays hidden so that it does not disturb the pixel checks, until the test of the
    // user scale shows it.
    Sheet.Add({{Tag, "Tag", {0, 0, 150, 150}, "", {.back = kYellow}, kHidden}});
    Sheet.SetScale({0, 0, 100, 100});
  }

  Picture Sheet;
  Label Tag;
  Button Up;
};

class DrawingTest : public testing::Test {
 protected:
  DrawingTest() { form.Show(); }

  Snapshot Shown() { return driver.Pixels("Sheet"); }

  Driver driver;
  Easel& form = Use<Easel>();
  Picture& sheet = form.Sheet;
  Printer& printer = Printer::Get();
  const std::filesystem::path pdf = support::Sandbox() / "page.pdf";
};

TEST_F(DrawingTest, ClearingTheTracesKeepsTheGraph) {
  sheet.SetPersistent(true);
  sheet.DrawLine({0, 20}, {100, 20}, kRed);
  sheet.SetPersistent(false);
  const Snapshot graph = Shown();
  sheet.DrawLine({0, 0}, {100, 100}, kBlue);
  EXPECT_TRUE(Shown().Shows(kBlue, {60, 60}));

  sheet.Clear();
  EXPECT_TRUE(Shown() == graph);
  EXPECT_TRUE(graph.Shows(kRed, {50, 20}));

  sheet.DrawLine({0, 0}, {100, 100}, kBlue);
  // With persistent drawing chosen, Clear takes the graph as well as the traces.
  sheet.SetPersistent(true);
  sheet.Clear();
  EXPECT_EQ(Shown().Count(kRed) + Shown().Count(kBlue), 0);
}

// A Clear takes back only what the transient drawing covered, so every kind of mark must tell how
// far its ink spreads: a thick pen's ends, a dash, a filled figure's edge, a word's descenders.
TEST_F(DrawingTest, ClearingLeavesNoInkOfAnyMarkBehind) {
  sheet.SetPersistent(true);
  // The red lines lie under the marks, so clearing has to bring back what was covered and not
  // merely paint the ground.
  for (double y = 10; y < 100; y += 20) sheet.DrawLine({0, y}, {100, y}, kRed);
  sheet.SetPersistent(false);
  const Snapshot graph = Shown();

  const std::function<void()> marks[] = {
      [&] {
        sheet.SetDrawWidth(12);
        sheet.DrawLine({5, 5}, {95, 60}, kBlue);
      },
      [&] {
        sheet.SetDrawStyle(LineStyle::kDashed);
        sheet.DrawLine({0, 50}, {100, 52}, kBlue);
      },
      [&] {
        sheet.SetFillColor(kGreen);
        sheet.DrawBox({20, 20}, {70, 45}, kBlue);
        sheet.DrawCircle({50, 70}, 18, kBlue);
        const std::array<Point, 3> corners = {{{10, 90}, {40, 60}, {90, 95}}};
        sheet.DrawPolygon(corners, kBlue);
      },
      [&] {
        sheet.PrintAt({30, 30}, "Gyq| 42");
      },
      [&] {
        sheet.SetLabelling(true);
        sheet.PrintAt({60, 20}, "LABEL");
        sheet.SetLabelling(false);
        sheet.DrawLine({0, 22}, {100, 22}, kBlue);
      },
      [&] {
        sheet.SetCrisp(true);
        // A hundred joined strokes run up and down most of the sheet, so the ink spreads far from
        // the last point drawn.
        sheet.MoveTo({0, 50});
        for (int x = 1; x <= 100; ++x)
          sheet.LineTo({static_cast<double>(x), x % 2 ? 10.0 : 90.0}, kBlue);
        sheet.SetCrisp(false);
      },
  };
  for (size_t mark = 0; mark < std::size(marks); ++mark) {
    marks[mark]();
    // The pen and fill go back to plain before the Clear, so the reach of the ink cannot be worked
    // out from the current settings. It has to be known from the time of drawing.
    sheet.SetDrawWidth(1);
    sheet.SetDrawStyle(LineStyle::kSolid);
    sheet.SetFillColor(kTransparent);
    // Without this a mark that drew nothing would pass the check after the Clear.
    EXPECT_FALSE(Shown() == graph) << "mark " << mark << " drew nothing";
    sheet.Clear();
    EXPECT_TRUE(Shown() == graph) << "mark " << mark << " left ink behind";
  }
}

// A backdrop that comes again is shown from the image kept of it. It must look as if drawn anew,
// its label still keeping the traces out of its box, and every change of it must show.
TEST_F(DrawingTest, ABackdropThatComesAgainLooksDrawnAnewAndShowsEveryChange) {
  const auto draw = [this](std::optional<double> grid) {
    sheet.BeginBackdrop();
    sheet.SetLabelling(true);
    sheet.PrintAt({10, 40}, "LABEL");
    sheet.SetLabelling(false);
    if (grid) sheet.DrawLine({0, *grid}, {100, *grid}, kRed);
    sheet.EndBackdrop();
    // Six tenths of the way down the text the trace runs through the letters, so a label that
    // failed to keep its box would change the picture.
    const double through_label = 40 + 0.6 * sheet.TextHeight();
    sheet.DrawLine({0, through_label}, {100, through_label}, kBlue);
    return Shown();
  };
  const Snapshot first = draw(20);
  ASSERT_TRUE(first.Shows(kRed, {50, 20}));
  // The same backdrop again, which may come from the kept image, must match the first to the
  // pixel.
  EXPECT_TRUE(draw(20) == first);

  const Snapshot moved = draw(60);
  EXPECT_FALSE(moved.Shows(kRed, {50, 20}));
  EXPECT_TRUE(moved.Shows(kRed, {50, 60}));
  // Here the backdrop only loses a mark. The red line of the one before must not linger.
  EXPECT_EQ(draw(std::nullopt).Count(kRed), 0);
  // Drawn twice: once as a change from the backdrop without a grid, then as a plain repeat.
  EXPECT_TRUE(draw(20) == first);
  EXPECT_TRUE(draw(20) == first);
}

TEST_F(DrawingTest, BothLayersShowInTheOrderOfDrawing) {
  sheet.DrawLine({50, 0}, {50, 100}, kBlue);
  sheet.SetPersistent(true);
  sheet.DrawLine({0, 50}, {100, 50}, kRed);
  sheet.SetPersistent(false);
  // The crossing is red because the red line came later, not because it is persistent.
  EXPECT_EQ(Shown().At({50, 50}), kRed);
  EXPECT_TRUE(Shown().Shows(kBlue, {50, 20}));

  // No repaint in between: what is shown must still catch up with the persistent drawing.
  sheet.Clear();
  sheet.SetPersistent(true);
  sheet.DrawLine({0, 70}, {100, 70}, kGreen);
  sheet.SetPersistent(false);
  sheet.DrawLine({70, 0}, {70, 100}, kBlue);
  const Snapshot shown = Shown();
  EXPECT_TRUE(shown.Shows(kRed, {20, 50}));
  EXPECT_TRUE(shown.Shows(kGreen, {20, 70}));
  // Blue was drawn last this time, so the transient line wins the crossing.
  EXPECT_EQ(shown.At({70, 70}), kBlue);
  EXPECT_FALSE(shown.Shows(kBlue, {50, 20}));
}

// What was drawn before a label and what comes after it leave the label's box to the label, in both
// layers and on paper; a text that is no label is drawn over like anything else.
TEST_F(DrawingTest, ALabelKeepsItsBoxOnTheScreenAndOnPaper) {
  const auto draw = [](Canvas& canvas, Point at, double size) {
    canvas.SetTextSize(size);
    const double height = canvas.TextHeight();
    const Rect label{at.x, at.y, canvas.TextWidth("LABEL"), height};
    const Rect plain{at.x, at.y + 2 * height, canvas.TextWidth("plain"), height};
    // Strikes a box with a level line through its letters, running 10 units past each side, and
    // with a diagonal.
    const auto cross = [&](const Rect& box, Color color) {
      const double middle = box.top + 0.6 * box.height;
      canvas.DrawLine({box.left - 10, middle}, {box.left + box.width + 10, middle}, color);
      canvas.DrawLine({box.left, box.top}, {box.left + box.width, box.top + box.height}, color);
    };
    // The label is crossed before it is printed and twice after, the last time with a thicker pen.
    // Each stroke has to stay out of its box.
    cross(label, kRed);
    canvas.SetLabelling(true);
    canvas.PrintAt({label.left, label.top}, "LABEL");
    canvas.SetLabelling(false);
    canvas.PrintAt({plain.left, plain.top}, "plain");
    cross(label, kBlue);
    canvas.SetDrawWidth(3);
    cross(label, kGreen);
    cross(plain, kBlue);
    // The band of the letters, from the top of an x to the baseline, less a pixel or two at the
    // ends, where the box's edge may fall within one.
    const auto letters = [](const Rect& box) {
      // For a box 10 high the band runs from 4 to 7.5 below its top, which takes in the level
      // stroke at 6. It is drawn in by 1 at either end.
      const double end = 0.1 * box.height;
      return Rect{box.left + end, box.top + 0.4 * box.height, box.width - 2 * end,
                  0.35 * box.height};
    };
    return std::pair(letters(label), letters(plain));
  };

  sheet.SetPersistent(true);
  const auto [label, plain] = draw(sheet, {20, 20}, 14);
  sheet.SetPersistent(false);
  // This transient line runs along the top of the letter band of a persistent label, so the box
  // must hold across the two layers.
  sheet.DrawLine({label.left, label.top}, {label.left + label.width, label.top}, kRed);
  EXPECT_TRUE(Shown().HoldsOnly(kBlack, label));
  // The crossed plain text shows that the check can fail, so the label does not pass merely
  // because the strokes missed.
  EXPECT_FALSE(Shown().HoldsOnly(kBlack, plain));

  driver.ExpectPrintDialog(pdf);
  ASSERT_TRUE(printer.ShowDialog());
  printer.SetOrigin({500, 400});
  const auto [on_paper, plain_on_paper] = draw(printer, {500, 500}, 20);
  ASSERT_TRUE(printer.EndDoc());
  const Snapshot page = PdfPicture(pdf);
  const auto placed = [](Rect box) {
    // Drawing is relative to the printer's origin but the page's picture is not, so the origin of
    // 500, 400 is added back.
    return Rect{box.left + 500, box.top + 400, box.width, box.height};
  };
  EXPECT_TRUE(page.HoldsOnly(kBlack, placed(on_paper)));
  EXPECT_FALSE(page.HoldsOnly(kBlack, placed(plain_on_paper)));
}

TEST_F(DrawingTest, UprightLinesAreSharpAndStylesLeaveGaps) {
  sheet.DrawLine({0, 10.3}, {100, 10.3}, kRed);
  // Along the edge in pieces, as a trace that runs there, and back over part of it.
  sheet.MoveTo({0, 100});
  // The edge at 100 falls at pixel row 200, just past the last row, 199, yet the line must show.
  // Going back to 20 must not thicken it.
  for (const double x : {30, 60, 100, 20}) sheet.LineTo({x, 100}, kYellow);
  sheet.SetDrawStyle(LineStyle::kDashed);
  sheet.DrawLine({0, 30}, {100, 30}, kBlue);
  sheet.SetDrawStyle(LineStyle::kDotted);
  sheet.DrawLine({0, 50}, {100, 50}, kGreen);

  const Snapshot shown = Shown();
  EXPECT_EQ(shown.At({50, 10.3}), kRed);
  // At 10.3 the line falls at 20.6 pixels down. Sharp means that it fills one row of 300 pixels
  // and is not spread over two.
  EXPECT_EQ(shown.Count(kRed), 300);
  EXPECT_EQ(shown.Count(kYellow), 300) << "a line along the edge";
  // A solid line would count 300, so fewer than 290 proves gaps. Dots must cover less than dashes,
  // but not vanish.
  EXPECT_LT(shown.Count(kBlue), 290);
  EXPECT_LT(shown.Count(kGreen), shown.Count(kBlue));
  EXPECT_GT(shown.Count(kGreen), 100);
}

// A crisp line has no shades of its colour at its sides; a smooth one blends into the ground.
// Into a label's box and away from it, in one pen, a line still leaves the box blank.
TEST_F(DrawingTest, CrispLinesAreSetOnThePixelsAndStillKeepOutOfLabels) {
  const auto shades = [](const Snapshot& shown) {
    // Counts the pixels that are neither ground nor pure blue, which are the blended ones while
    // blue is the only line colour.
    return 300 * 200 - shown.Count(kWhite) - shown.Count(kBlue);
  };
  sheet.DrawLine({0, 0}, {100, 70}, kBlue);
  EXPECT_GT(shades(Shown()), 100) << "smooth";

  sheet.Clear();
  sheet.SetLabelling(true);
  sheet.SetTextSize(14);
  sheet.PrintAt({60, 10}, "LABEL");
  const Rect label{60, 10, sheet.TextWidth("LABEL"), sheet.TextHeight()};
  sheet.SetLabelling(false);
  // The label's own letters have shades, so they are counted first and the crisp line must add
  // none.
  const int lettered = shades(Shown());
  sheet.SetCrisp(true);
  sheet.DrawLine({0, 0}, {100, 70}, kBlue);
  EXPECT_EQ(shades(Shown()), lettered) << "crisp";
  EXPECT_TRUE(Shown().Shows(kBlue, {50, 35}));

  // The lines at 13 run into the label's box and those at 90 stay clear of it. Taking turns shows
  // that keeping out of one does not spoil the next.
  for (const double y : {13, 90, 13, 90}) sheet.DrawLine({40, y}, {100, y + 1}, kRed);
  sheet.MoveTo({50, 95});
  for (const Point to : {Point{70, 12}, {90, 95}, {95, 60}}) sheet.LineTo(to, kGreen);
  const Snapshot shown = Shown();
  EXPECT_TRUE(shown.Shows(kRed, {50, 90}) && shown.Shows(kRed, {50, 13}));
  // The stroke from 70, 12 to 90, 95 leaves the label and passes 80, 53.5, so it has to show again
  // once outside the box.
  EXPECT_TRUE(shown.Shows(kGreen, {80, 53}));
  EXPECT_TRUE(shown.HoldsOnly(kBlack, label));
}

TEST_F(DrawingTest, FiguresAreFilledOnlyWhenAsked) {
  sheet.DrawBox({10, 10}, {30, 30}, kBlack);
  sheet.DrawCircle({50, 60}, 10, kRed);
  sheet.SetFillColor(kGreen);
  // The corners are given from lower right to upper left, and the box must be filled all the same.
  sheet.DrawBox({90, 30}, {70, 10}, kBlack);

  const Snapshot shown = Shown();
  EXPECT_EQ(shown.At({20, 20}), kWhite);
  EXPECT_TRUE(shown.Shows(kBlack, {30, 20}));
  EXPECT_EQ(shown.At({80, 20}), kGreen);
  // The sheet is half as wide again as it is high, and the circle is round all the same.
  EXPECT_TRUE(shown.Shows(kRed, {60, 60}));
  // The radius of 10 is measured across: 10 units of 3 pixels make 30 pixels, which are 15 units
  // of 2 pixels down. The circle therefore reaches 75 below its centre at 60.
  EXPECT_TRUE(shown.Shows(kRed, {50, 75}));
}

TEST_F(DrawingTest, WildNumbersDrawNothingOrAreCutOff) {
  const Snapshot blank = Shown();
  sheet.MoveTo({1, 2});
  for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
    // A scale that is not finite, or has no height, must be refused. The later checks still count
    // on 0 to 100.
    sheet.SetScale({0, 0, bad, 0});
    sheet.LineTo({bad, 5}, kRed);
    sheet.DrawBox({0, bad}, {50, 50}, kRed);
    sheet.DrawCircle({50, 50}, bad, kRed);
    sheet.PrintAt({bad, 5}, "lost");
  }
  EXPECT_TRUE(Shown() == blank);
  // The refused LineTo and PrintAt must not have moved the position either.
  EXPECT_EQ(sheet.Position(), (Point{1, 2}));

  sheet.SetDrawStyle(LineStyle::kDotted);
  // Dots laid along the whole of such a circle would practically never end, so it has to be cut to
  // the sheet first.
  sheet.DrawCircle({50, 50}, 1e308, kRed);
  sheet.PrintAt({1e308, -1e308}, "far");
  // The ends are finite but their distance, 2e308, overflows a double to infinity. The part on the
  // sheet must still be drawn.
  sheet.DrawLine({-1e308, 20}, {1e308, 20}, kGreen);
  sheet.SetDrawStyle(LineStyle::kSolid);
  // The line climbs half a unit for each unit across, so at 60 it has gone from 50 to 80.
  sheet.DrawLine({0, 50}, {2e9, 1e9}, kBlue);
  EXPECT_GT(Shown().Count(kGreen, {0, 19, 100, 2}), 100);
  EXPECT_TRUE(Shown().Shows(kBlue, {60, 80}));
}

TEST_F(DrawingTest, TextMovesThePositionAsOnATypewriter) {
  const double line = sheet.TextHeight();
  sheet.MoveTo({20, 10});
  // PrintOn leaves the position at the end of the text, where the next print goes on.
  sheet.PrintOn("Accel, ");
  EXPECT_NEAR(sheet.Position().x, 20 + sheet.TextWidth("Accel, "), 1e-9);
  EXPECT_EQ(sheet.Position().y, 10);

  sheet.SetTextColor(kRed);
  const double start = sheet.Position().x;
  // The first line starts at the current position and the second at the left edge. Print then ends
  // its own line, so the position comes to two lines below 10.
  sheet.Print("MMM\r\nMMM");
  EXPECT_EQ(sheet.Position().x, 0);
  EXPECT_NEAR(sheet.Position().y, 10 + 2 * line, 1e-9);

  const Snapshot shown = Shown();
  // The width of a text with several lines is that of its widest, here "MMM".
  const double width = sheet.TextWidth("MMM\nM");
  EXPECT_GT(shown.Count(kRed, {0, 10 + line, width, line}), 0);
  // If the two boxes hold all the red there is, no letter was printed outside its line.
  EXPECT_EQ(shown.Count(kRed), shown.Count(kRed, {start, 10, width, line}) +
                                   shown.Count(kRed, {0, 10 + line, width, line}));
  // A tab goes on to a fixed stop, so the M after it stands at the same place behind a narrow or a
  // wide word.
  EXPECT_EQ(sheet.TextWidth("i\tM"), sheet.TextWidth("WW\tM"));
}

TEST_F(DrawingTest, MouseAndControlsMeetTheUserScale) {
  sheet.SetScale({-50, 1000, 200, -1000});
  Point pressed;
  sheet.OnMouseDown = [&](const MouseEvent& event) { pressed = event.at; };
  // Past the border of 15 twips the click is a quarter of the way along each side: -50 + 200 / 4 =
  // 0 across and 1000 - 2000 / 4 / 2 = 750 down.
  driver.Click("Sheet", {Point{15 + 1125, 15 + 750}});
  EXPECT_NEAR(pressed.x, 0, 1);
  EXPECT_NEAR(pressed.y, 750, 1);

  const Point corner = sheet.ToTwips({100, 500});
  form.Tag.Move(corner.x, corner.y);
  form.Tag.SetVisible(true);
  // Heights grow upward on this scale, so 490 lies one pixel below the tag's top at 500. The next
  // check looks three pixels left of its edge.
  EXPECT_EQ(Shown().At({101, 490}), kYellow);
  EXPECT_EQ(Shown().At({98, 490}), kWhite);
}

TEST_F(DrawingTest, ButtonShowsItsPictureAndPalesWhenDisabled) {
  form.Up.SetPicture([](Canvas& face) {
    face.SetFillColor(kBlue);
    face.DrawPolygon(std::array<Point, 3>{{{50, 0}, {100, 100}, {0, 100}}}, kBlue);
  });
  EXPECT_EQ(driver.Pixels("Up").At({450, 400}), kBlue);
  // A fifth of the way down the triangle spans only 40 to 60 % of the width. This point is at 28
  // %, outside it.
  EXPECT_NE(driver.Pixels("Up").At({250, 120}), kBlue);
  form.Up.SetEnabled(false);
  EXPECT_NE(driver.Pixels("Up").At({450, 400}), kBlue);
}

TEST_F(DrawingTest, ClipboardTakesTextOrThePersistentDrawing) {
  CopyToClipboard("6.06 g²\r\nrms");
  EXPECT_EQ(driver.ClipboardText(), "6.06 g²\r\nrms");

  sheet.DrawLine({0, 80}, {100, 80}, kBlue);
  sheet.SetPersistent(true);
  sheet.DrawLine({0, 20}, {100, 20}, kRed);
  CopyToClipboard(sheet);
  const Snapshot copy = driver.ClipboardPicture(sheet.Scale());
  EXPECT_TRUE(copy.Shows(kRed, {50, 20}));
  // The blue line was transient, so the copy shows bare ground where it ran.
  EXPECT_EQ(copy.At({50, 80}), kWhite);
  EXPECT_EQ(copy.Count(kBlue), 0);
  // The picture replaces the text copied earlier instead of joining it.
  EXPECT_EQ(driver.ClipboardText(), "");
}

TEST_F(DrawingTest, LongLogBreaksIntoPagesAndLosesNoLine) {
  driver.ExpectPrintDialog(pdf);
  ASSERT_EQ(printer.ShowDialog(), 1);
  std::string log;
  // The semicolon closes each number, so "entry1;" cannot be found inside "entry10;" and hide a
  // lost line.
  for (int line = 0; line < 150; ++line) log += "entry" + std::to_string(line) + ";\r\n";
  printer.SetOrigin({500, 400});
  printer.SetTextSize(9.9);
  printer.Print(log);
  ASSERT_TRUE(printer.EndDoc());

  const std::vector<std::string> pages = PdfPages(pdf);
  ASSERT_EQ(pages.size(), 3u);
  const std::string all = pages[0] + pages[1] + pages[2];
  for (int line = 0; line < 150; ++line) {
    EXPECT_THAT(all, HasSubstr("entry" + std::to_string(line) + ";"));
  }
}

TEST_F(DrawingTest, FileCollectsTheCopiesButNoAbandonedDocument) {
  driver.ExpectPrintDialog();
  // A dialog expected without a path is one the operator cancels, and it gives no count of copies.
  EXPECT_EQ(printer.ShowDialog(), std::nullopt);

  driver.ExpectPrintDialog(pdf, 2);
  ASSERT_EQ(printer.ShowDialog(), 2);
  printer.Print("spoilt");
  printer.KillDoc();
  // The dialog only reports the two copies. The caller prints each as a document of its own, and
  // both go into the same file.
  for (const char* copy : {"first", "second"}) {
    printer.Print(copy);
    ASSERT_TRUE(printer.EndDoc());
  }
  EXPECT_THAT(PdfPages(pdf), ElementsAre(AllOf(HasSubstr("first"), Not(HasSubstr("spoilt"))),
                                         HasSubstr("second")));

  // A new choice of file starts afresh, with none of the earlier pages in it.
  driver.ExpectPrintDialog(support::Sandbox() / "next.pdf");
  ASSERT_TRUE(printer.ShowDialog());
  printer.Print("third");
  ASSERT_TRUE(printer.EndDoc());
  EXPECT_THAT(PdfPages(support::Sandbox() / "next.pdf"), ElementsAre(HasSubstr("third")));
}

TEST_F(DrawingTest, PrintingThatFailsSaysSoAndSpoilsNothing) {
  driver.ExpectPrintDialog(pdf);
  ASSERT_TRUE(printer.ShowDialog());
  EXPECT_EQ(printer.DeviceName(), "");
  // A failed selection must leave the chosen file in place, as the next document still goes there.
  EXPECT_FALSE(printer.Select("no such printer"));
  printer.Print("kept");
  ASSERT_TRUE(printer.EndDoc());
  const auto before = host::ReadFile(pdf);

  // The disk counts as full from here to the end of the test, after the good file has been read
  // for comparison.
  const support::FullDisk full;
  printer.Print("lost");
  EXPECT_FALSE(printer.EndDoc());
  EXPECT_EQ(host::ReadFile(pdf), before);
}

}  // namespace
}  // namespace forms
