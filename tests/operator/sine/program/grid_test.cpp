/*
 * Simulated keys and clicks drive the grid of break points, and the tests then compare the text in
 * its cells with the values in BkptTbl. The two may differ: cells show rounded values, and an
 * unfinished row stands on the screen but not in the table. Boxes, messages and file dialogs are
 * announced before the key or click that raises them. The pick test at the end needs no editor and
 * calls PickPoint on a graph of its own.
 */
#include "operator/sine/program/point_pick.h"
#include "tests/operator/sine/program/editor_fixture.h"

namespace quorvel {
namespace {

using forms::Key;
using SineGrid = SineEditorTest;

// In the order of the typed values below, so that one index picks both a cell and its text.
constexpr const char* kCells[] = {"SAcl(0)", "SVel(0)", "SDsp(0)", "SFrq(0)"};

TEST_F(SineGrid, AnyTwoQuantitiesGiveTheOthersInBothUnitSystems) {
  // 10 g at 50 Hz: 3860.9 in/s² over 314.16 rad/s, and twice that over 314.16 again.
  const std::pair<std::array<const char*, 4>, const char*> systems[] = {
      {{"10", "12.29", ".07824", "50"}, "10.000 12.29 0.078 50.0"},
      {{"10", ".3122", "1.9873", "50"}, "10.000 .312 1.99 50.0"}};
  for (const auto& [typed, shown] : systems) {
    for (int first = 0; first < 4; ++first) {
      for (int second = 0; second < 4; ++second) {
        if (first == second) continue;
        SCOPED_TRACE(std::string(kCells[first]) + kCells[second] + shown);
        Clear();
        Enter(kCells[first], typed[first]);
        Enter(kCells[second], typed[second]);
        // The stored level stays in g whichever unit system is shown. The tolerance covers the
        // rounding of what was typed.
        EXPECT_NEAR(BkptTbl[0].level, 10, 0.004);
        EXPECT_NEAR(BkptTbl[0].frequency, 50, 0.01);
        // The typed velocity is rounded, which shows in the third decimal of the acceleration.
        if (first != 1 && second != 1) {
          EXPECT_EQ(Line(0), shown);
        }
      }
    }
    user_.Click("SpgmVsysUnitBut");
  }
}

TEST_F(SineGrid, AnEntryIsCompletedOrCorrected) {
  struct Case {
    const char* keys;  ///< From the acceleration cell of an empty grid.
    std::vector<int> messages;
    const char* line;
    // The two quantities the row rests on, one hex digit each: 2 acceleration, 4 velocity, 8
    // displacement, 1 frequency. A corrected frequency takes the place of one of the typed pair.
    int code;
  };
  // A frequency out of range is moved to the limit, and the quantity typed last is kept. 10 g at
  // .05 in/s would need about 12,290 Hz, so the row becomes .05 in/s at 10,000 Hz, which is 8.137
  // g. Likewise 10 in/s with 2 in would be 1.6 Hz, so 2 in is kept at 2 Hz. A zero or negative
  // quantity ends as the least level, 0.001 g.
  const Case cases[] = {
      {"10\n\n.25\n", {}, "10.000 21.97 0.250 28.0", 0x28},
      {"\n10\n.1\n", {}, "5.180 10.00 0.100 31.8", 0x48},
      {"10\n.05\n", {7039}, "8.137 .05 0.000 10000.0", 0x41},
      {"\n10\n2\n", {7039}, "0.409 12.57 2.000 2.0", 0x81},
      {"1\n\n\n1.5\t", {7039}, "1.000 30.72 4.890 2.0", 0x21},
      {"-2\n\n\n10\t", {7037}, "0.001 .01 0.000 10.0", 0x21},
      {"\n-5\n\n10\t", {7037}, "0.001 .01 0.000 10.0", 0x41},
      {"\n\n0\n10\t", {7037}, "0.001 .01 0.000 10.0", 0x81},
  };
  for (const Case& entry : cases) {
    Clear();
    for (const int message : entry.messages) ExpectMessage(message);
    user_.Type(entry.keys);
    EXPECT_EQ(Line(0), entry.line);
    EXPECT_EQ(BkptTbl[0].PairCode(), entry.code) << entry.line;
  }
}

TEST_F(SineGrid, WhatCannotBeCalculatedChangesNothing) {
  const BreakPointTable before = BkptTbl;
  Enter("SAcl(1)", "10.000");
  for (const auto& [cell, typed] :
       {std::pair{"SVel(1)", "0"}, {"SDsp(1)", "-1"}, {"SAcl(1)", "1e99"}, {"SAcl(1)", "1e30"}}) {
    user_.ExpectBox("Calculation error");
    Enter(cell, typed);
  }
  Enter("SFrq(1)", "\b");
  EXPECT_EQ(Line(1), "10.000 21.97 0.250 28.0");
  // The cell reads 28.0 but the point lies near 27.97 Hz, so an exact match shows that no rounded
  // text was read back into the table.
  EXPECT_EQ(BkptTbl[1].frequency, before[1].frequency);
}

TEST_F(SineGrid, AChangeKeepsTheQuantityThatWasEnteredLast) {
  EXPECT_EQ(user_.Find("SFrq(0)").BackColor(), forms::Rgb(219, 255, 221));
  EXPECT_EQ(user_.Find("SDsp(1)").BackColor(), forms::Rgb(253, 255, 225));
  Enter("SFrq(0)", "10");
  EXPECT_EQ(Line(0), "1.278 7.85 0.250 10.0");
  // Typing the number already shown leaves the values alone but makes acceleration the quantity to
  // keep. The next change of frequency therefore holds 1.278 g, where the one before held 0.250
  // in.
  Enter("SAcl(0)", "1.278");
  Enter("SFrq(0)", "16");
  EXPECT_EQ(Line(0), "1.278 4.91 0.098 16.0");
}

TEST_F(SineGrid, EveryRowStaysBetweenItsNeighbours) {
  TypeLongProfile(14);
  // From the free row up to the 13th point, whose acceleration is then to stay.
  user_.Press(Key::kUp);
  user_.Press(Key::kUp);
  user_.Press(Key::kUp);
  user_.Type("4\n");
  // 4 g at .1 in/s would be about 2458 Hz. The next point is at 1400 Hz, so the row stops there;
  // equal frequencies are allowed.
  ExpectMessage(7038);
  user_.Type(".1\n");
  EXPECT_EQ(BkptTbl[12].frequency, 1400);
  // A typed frequency that is out of place does not go to the nearer neighbour: 1401 becomes 1200,
  // the lower one. The first row has no lower neighbour, so further down 250 becomes the 200 of
  // the second point.
  user_.ExpectBox("above the lower and below the higher");
  user_.Type("\n1401\n");
  EXPECT_EQ(BkptTbl[12].frequency, 1200);

  ClickGraph(100, 1);
  user_.ExpectBox("above the next lower and below the next higher");
  user_.TypeInto("SFrq(0)", "250\t");
  EXPECT_EQ(BkptTbl[0].frequency, 200);

  // The limit of the range is no licence to pass the next point.
  Enter("SAcl(0)", "10");
  // 10 g at .05 in/s is first cut to 10,000 Hz and then to the 200 Hz of the next point, hence two
  // messages in this order.
  ExpectMessage(7039, "higher than 10,000 Hz");
  ExpectMessage(7038);
  user_.Type(".05\n");
  EXPECT_EQ(BkptTbl[0].frequency, 200);
}

TEST_F(SineGrid, AMarkerCopiesTheExactValueIntoItsOwnRowOnly) {
  Clear();
  user_.Type("1\n\n\n70\n");
  user_.Click("SAclCnst(0)");
  EXPECT_EQ(user_.Focus(), "SAcl(1)");
  user_.Click("SDspCnst(0)");
  // Line() adds a space only once it has some text, so the two empty cells in front leave no trace
  // and the space at the end stands for the empty frequency.
  EXPECT_EQ(Line(1), "0.004 ");  // The acceleration has been withdrawn.
  Enter("SFrq(1)", "140");
  // At constant displacement, twice the frequency takes four times the acceleration. The rounded
  // 0.004 from the cell would give about 4.008 g instead.
  EXPECT_FLOAT_EQ(BkptTbl[1].level, 4);

  user_.Type("\n\n.002\n");
  user_.Type("200\n");
  EXPECT_EQ(Line(2), "4.090 1.26 0.002 200.0");
  const BreakPointTable before = BkptTbl;
  // Row 1 is complete by now, so the marker above it has nothing to fill in.
  user_.Click("SDspCnst(0)");
  EXPECT_EQ(BkptTbl, before);
}

TEST_F(SineGrid, MarkersOnBothSidesOfAnInsertedRowFindTheCrossoverByKeyboard) {
  TypeProfile({{1, 10}, {9, 500}});
  user_.Click("SDsp(1)");
  Alt('I');
  for (const Key key : {Key::kUp, Key::kRight, Key::kRight, Key::kEnter, Key::kLeft, Key::kLeft,
                        Key::kDown, Key::kEnter}) {
    user_.Press(key);
  }
  EXPECT_EQ(SinBkptLast, 2);
  // The new row takes its displacement from the row above and its acceleration from the row below.
  // Acceleration grows with the square of the frequency, so 9 times 1 g is reached at 3 times 10
  // Hz.
  EXPECT_NEAR(BkptTbl[1].frequency, 30, 0.001);
  EXPECT_EQ(BkptTbl[1].level, 9);
}

TEST_F(SineGrid, AnUnfinishedRowReachesNeitherTheRunNorAFile) {
  const BreakPointTable before = BkptTbl;
  Alt('I');
  user_.Type("3\n");
  EXPECT_EQ(Line(1), "0.320 3.93 0.250 5.0");
  EXPECT_EQ(BkptTbl, before);
  user_.Click("SVel(2)");
  // Leaving the unfinished row drops it, so the clicked point moves up a line and the focus goes
  // with it.
  EXPECT_EQ(user_.Focus(), "SVel(1)");
  EXPECT_EQ(Line(1), "10.000 21.97 0.250 28.0");

  Alt('I');
  user_.Type("3");
  Alt('T');
  EXPECT_EQ(runs_, 1);
  EXPECT_EQ(BkptTbl, before);
  EXPECT_EQ(SinBkptLast, 2);

  // Rows 0 to 2 are in use, so a click further down lands in the first free row.
  user_.Click("SFrq(7)");
  EXPECT_EQ(user_.Focus(), "SFrq(3)");
}

TEST_F(SineGrid, ALongProfileIsTypedWalkedSavedAndRecalledByKeyboardUnchanged) {
  TypeLongProfile(25);
  // Its displacement reads "0.000", and its frequency is no round number.
  user_.Type("1\n.019\n\n\n");
  ASSERT_EQ(SinBkptLast, 25);
  const BreakPointTable typed = BkptTbl;
  for (int step = 0; step < 70; ++step) user_.Press(Key::kUp);
  EXPECT_EQ(user_.Text("SBpt(0)"), "#1");
  // Four cells in each of 26 rows. Enter on an untouched cell must not store its rounded text, or
  // the "0.000" would spoil the last point.
  user_.Type(std::string(4 * 26, '\n'));
  EXPECT_EQ(user_.Focus(), "SAcl(8)");
  EXPECT_EQ(user_.Text("SBpt(8)"), "#27");
  EXPECT_EQ(BkptTbl, typed);

  const auto file = support::Sandbox() / "long.spg";
  Alt('P');
  user_.ExpectMenu("Save Program As");
  user_.ExpectFileDialog(file);
  user_.Type("\t\t\n");
  Clear();
  Alt('P');
  user_.ExpectFileDialog(file);
  user_.Type("\t\n");
  EXPECT_EQ(SinBkptLast, 25);
  EXPECT_TRUE(std::equal(typed.begin(), typed.begin() + 25, BkptTbl.begin()));
  EXPECT_NEAR(BkptTbl[25].frequency, typed[25].frequency, 0.0005) << "a file has seven digits";
  EXPECT_EQ(Line(0), "1.000 .61 0.002 100.0");
}

TEST_F(SineGrid, AFullTableLosesNoPoint) {
  TypeLongProfile(50);
  EXPECT_EQ(user_.Focus(), "SAcl(10)");
  const BreakPointTable full = BkptTbl;
  for (const char button : {'A', 'I'}) Alt(button);
  user_.Press(Key::kDown);
  EXPECT_EQ(BkptTbl, full);
  EXPECT_EQ(user_.Text("SFrq(10)"), "5000.0");

  user_.Click("SBpt(0)");
  Alt('D');
  EXPECT_EQ(SinBkptLast, 48);
  EXPECT_EQ(BkptTbl[39], full[40]);
}

TEST_F(SineGrid, ScrollingGivesATypedValueToItsOwnRow) {
  TypeLongProfile(25);
  ClickGraph(100, 1);
  user_.Type("7");
  user_.Find<forms::ScrollBar>("SScroll").SetValue(12);  // As the wheel does, with no focus move.
  EXPECT_EQ(BkptTbl[0].level, 7);
  EXPECT_EQ(Line(0), "4.000 .19 0.000 1300.0");
  Alt('D');
  EXPECT_EQ(BkptTbl[12].frequency, 1400);
}

TEST_F(SineGrid, AClickOnTheGraphLeadsToTheCellOfThatCurve) {
  TypeLongProfile(15);
  ClickGraph(1200, 3);
  EXPECT_EQ(user_.Focus(), "SAcl(8)");
  user_.Type("6\n");
  EXPECT_EQ(BkptTbl[11].level, 6);
  // Counts red pixels in a box centred on the point at 1200 Hz and 6 g, where the selected point
  // is marked.
  const auto marked = [this] {
    const forms::Point at = ScaleOf(GphTbl[kSineProgramGraph])->At(1200, 6);
    return user_.Pixels("SpgmGphBak").Count(forms::kRed, {at.x - 60, at.y - 90, 120, 180});
  };
  const int when_selected = marked();
  ClickGraph(5, 50);
  EXPECT_EQ(SinBkptSel, kNoBreakPointSelected);
  EXPECT_LT(marked(), when_selected);

  // 1 g at 100 Hz is 0.0156 m/s, which stands at ten times that, and 0.0497 mm.
  user_.Click("SpgmVsysUnitBut");
  ClickGraph(100, 0.156);
  EXPECT_EQ(user_.Focus(), "SVel(0)");
  ClickGraph(100, 0.0497);
  EXPECT_EQ(user_.Focus(), "SDsp(0)");
}

TEST(SinePick, TakesTheNearerPointOfACurveThatIsShown) {
  GraphSettings graph{.x_from = 1,
                      .x_to = 1000,
                      .plotted_from = 1,
                      .plotted_to = 1000,
                      .level_from = 1,
                      .height = 6000,
                      .width = 6000};
  const BreakPoint profile[] = {{10, 0, 10}, {11, 0, 10}, {100, 0, 10}};
  const auto pick = [&](double frequency, double level, double right = 0) {
    const forms::Point at = ScaleOf(graph)->At(frequency, level);
    return PickPoint({at.x + right, at.y}, profile, graph, Units::kEnglish);
  };
  // 10.8 Hz is within reach of both 10 and 11 Hz, and the nearer one wins, not the first. The
  // reach ends between 99 and 101 units.
  EXPECT_EQ(pick(10.8, 10), (PickedPoint{1, BkptQty::kAcceleration}));
  EXPECT_EQ(pick(100, 10, 99), (PickedPoint{2, BkptQty::kAcceleration}));
  EXPECT_EQ(pick(100, 10, 101), std::nullopt);
  // 10 g at 100 Hz is 6.14 in/s, so this spot is on the velocity curve, which counts only while it
  // is shown.
  EXPECT_EQ(pick(100, 6.14), std::nullopt);
  graph.show_alarm_or_velocity = true;
  EXPECT_EQ(pick(100, 6.14), (PickedPoint{2, BkptQty::kVelocity}));
}

}  // namespace
}  // namespace quorvel
