/*
 * Drives the random program editor through its keyboard, mouse and boxes, then compares the table
 * on screen with the globals behind it, such as `BkptTbl` and `Program`. The fixture opens the
 * editor on the standard four-point profile, which the tests edit or replace. A box or dialog is
 * announced to `user_` before the click or key that opens it, so those pairs must keep their
 * order. Alt+T hands the profile over, and `runs_` counts the hand-overs that were accepted.
 */
#include "tests/operator/random/program/editor_fixture.h"

namespace quorvel {
namespace {

using forms::Key;
using RandomBreakPoints = RandomEditorTest;

TEST_F(RandomBreakPoints, AProfileIsTypedSavedRecalledAndHandedOver) {
  TypeProfile("20\n0.01\n80\n0.04\n350\n0.04\n2000\n0.007\n");
  EXPECT_EQ(Table(), kStandardTable);
  EXPECT_EQ(user_.Text("RpgmGrms"), "6.06");

  // Unlike the Preferences in every panel, so that a recall which did nothing would show.
  user_.Type("2020\n.001\n");
  Enter("RpgmCh1Sen", "10.2");
  Enter("RpgmCntAbDb", "9");
  user_.Click("RpgmScdTstBut");
  Enter("RpgmVsysPay", "2.5");
  user_.Click("KurtLevel");
  Enter("RpgmPgmName", "Bracket");
  user_.TypeInto("RpgmPgmMemo", "Z axis\nsecond run");
  user_.ExpectMenu("Save Program As");
  user_.ExpectFileDialog("bracket");
  user_.Click("RpgmPgmSav");
  // Copied before New resets the editor, because `Program` would no longer hold the values to
  // compare the recall with.
  const TestProgram saved = Program;
  const std::string table = Table();

  user_.ExpectBox("Replace the existing program");
  user_.Click("RpgmPgmNew");
  EXPECT_EQ(Table(), kStandardTable);
  EXPECT_EQ(user_.Text("RpgmCh1Sen"), "100.0");

  user_.ExpectFileDialog(host::PathOf(host::Folder::kTestProg) / "bracket.pgm");
  user_.Click("RpgmPgmRcal");
  EXPECT_EQ(Table(), table);
  EXPECT_EQ(ChanTbl, saved.channels);
  EXPECT_EQ(PgmTbl, saved.settings);
  EXPECT_EQ(Vsys, saved.system);
  EXPECT_TRUE(Enabled("RpgmScdTrT"));
  EXPECT_EQ(user_.Text("RpgmPgmDate"), saved.date);

  // Row 4 is the added 2020 Hz point. Deleting it brings back the standard profile, hence 6.06
  // again in the hand-over.
  user_.Click("RpgmBkptFq(4)");
  Alt('D');
  Alt('T');
  EXPECT_EQ(runs_, 1);
  EXPECT_EQ(RefLineSum, 1014);
  EXPECT_EQ(DmdGrmsTxt, "6.06");
  EXPECT_EQ(HdrText, "Bracket\r\nZ axis\r\nsecond run\r\n" + Vsys.name);
}

TEST_F(RandomBreakPoints, ABadEntryGetsAMessageAndTheOldValueStays) {
  const struct {
    // Rows count from 0, so row 4 is the empty one after the last point: its frequency must exceed
    // 2000 Hz, and it takes no level before it has a frequency.
    size_t row;
    const char *box, *typed, *message;
  } cases[] = {
      {0, "Fq3", "3", "4 to 2021 Hz"},    {3, "Fq3", "2022", "4 to 2021 Hz"},
      {1, "Fq3", "6O", "4 to 2021 Hz"},   {1, "Fq3", "20", "above 20 Hz"},
      {1, "Fq3", "350", "below 350 Hz"},  {4, "Fq3", "1000", "above 2000 Hz"},
      {1, "G23", "0", "0.000002 to 100"}, {1, "G23", "-1", "Level range"},
      {1, "G23", "1e99", "Level range"},  {4, "G23", "1", "frequency of the new"},
      {0, "Sl3", "-3", "at least +1"},    {1, "Sl3", "steep", "is a number"},
      {1, "Sl3", "1e9", "break point 1"}, {2, "Sl4", "60", "break point 4"},
  };
  const BreakPointTable before = BkptTbl;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string box = std::string("RpgmBkpt") + c.box;
    user_.Click(forms::Indexed("RpgmBkptNo", c.row));
    const std::string shown = user_.Text(box);
    user_.ExpectBox(c.message);
    Enter(box, c.typed);
    EXPECT_EQ(BkptTbl, before);
    EXPECT_EQ(user_.Text(box), shown);
    EXPECT_EQ(user_.Focus(), box);
  }
}

TEST_F(RandomBreakPoints, SlopesTurnAboutTheActivePoint) {
  // `Sl3` moves the level of the point before the active one, `Sl4` that of the point after. From
  // 20 to 80 Hz is two octaves, so 6.0206 dB per octave is a factor of 16: 0.04 / 16 = 0.0025.
  user_.Click("RpgmBkptFq(1)");
  Enter("RpgmBkptSl3", "+6.0206");
  user_.Click("RpgmBkptFq(2)");
  Enter("RpgmBkptSl4", "-6.0206");
  user_.Click("RpgmBkptSl(0)");
  user_.Type("12\n");
  EXPECT_EQ(Table(), "+12.0 20 0.0025, +6.0 80 0.04, 0.0 350 0.04, -6.0 2000 0.001225");
  EXPECT_GT(RefSpec[8], kLeastBandLevel);

  user_.Type("inf\n");
  EXPECT_EQ(user_.Text("RpgmBkptSl3"), "Inf.");
  EXPECT_EQ(RefSpec[8], kFloorLevel);
}

TEST_F(RandomBreakPoints, InsertKeepsTheShapeAndDeleteKeepsTheStart) {
  // The new point is at the geometric mean of its neighbours: 40 Hz between 20 and 80, and 0.02
  // between 0.01 and 0.04.
  user_.Click("RpgmBkptFq(1)");
  Alt('I');
  EXPECT_EQ(Table(), "Inf. 20 0.01, +3.0 40 0.02, +3.0 80 0.04, 0.0 350 0.04, -3.0 2000 0.007");

  user_.Press(Key::kUp);
  Alt('D');
  EXPECT_EQ(Table(), "Inf. 40 0.02, +3.0 80 0.04, 0.0 350 0.04, -3.0 2000 0.007");

  // Before the first row an insert halves the frequency at the same level: 20, 10, 5, then 4
  // rather than 2.5, as 4 Hz is the lowest allowed. A fifth has nowhere to go.
  for (int i = 0; i < 4; ++i) Alt('I');
  EXPECT_THAT(Table(), testing::StartsWith("Inf. 4 0.02, 0.0 5 0.02, 0.0 10 0.02"));
  user_.ExpectBox("no room");
  Alt('I');
}

TEST_F(RandomBreakPoints, WhatWasTypedGoesToItsOwnRowHoweverTheRowIsLeft) {
  // No Enter follows these levels; the arrow key, a click on another row, the scroll bar and Alt+T
  // must each store the pending text first.
  user_.TypeInto("RpgmBkptG23", "0.02");
  user_.Press(Key::kDown);
  user_.Type("0.03");
  user_.Click("RpgmBkptG2(3)");
  user_.Type("0.005");
  user_.Click("RpgmBkptVsb", {.at = forms::Point{135, 120}});
  EXPECT_EQ(user_.Text("RpgmBkptFq3"), "350");
  user_.TypeInto("RpgmBkptG23", "0.05");
  Alt('T');
  EXPECT_EQ(runs_, 1);
  EXPECT_EQ(Table(), "Inf. 20 0.02, +0.9 80 0.03, +1.0 350 0.05, -4.0 2000 0.005");
}

TEST_F(RandomBreakPoints, AFullTableScrollsAndWalkingThroughItChangesNothing) {
  std::string keys;
  // The long fractions would expose a walk that wrote rounded text back to the table.
  for (int row = 1; row <= 50; ++row) keys += std::to_string(10 * row) + ".125\n0.01234567\n";
  TypeProfile(keys);
  EXPECT_EQ(BreakPoints(BkptTbl).size(), 50U);
  EXPECT_EQ(user_.Text("RpgmBkptFq3"), "500.125");
  EXPECT_FALSE(Enabled("RpgmBkptAdd"));
  EXPECT_FALSE(Enabled("RpgmBkptIns"));

  const BreakPointTable before = BkptTbl;
  for (int row = 50; row > 0; --row) {
    user_.Type("\t\t\n");
    user_.Press(Key::kUp);
    Alt('B');
  }
  EXPECT_EQ(BkptTbl, before);
  EXPECT_EQ(user_.Text("RpgmBkptFq(0)"), "10.125");
}

TEST_F(RandomBreakPoints, TheResolutionMustCoverTheProfile) {
  user_.ExpectBox("2 to 505 Hz");
  user_.Pick("RpgmResolution", "0.5 Hz  (2 to 505 Hz)");
  EXPECT_EQ(PgmParm.resolution, Resolution::k2Hz);
  EXPECT_THAT(user_.Text("RpgmResolution"), testing::StartsWith("2 Hz"));

  TypeProfile("20\n0.1\n");
  user_.ExpectBox("at least two break points");
  Alt('T');
  user_.Type("21\n");
  user_.ExpectBox("no spectral line");
  Alt('T');
  EXPECT_EQ(runs_, 0);

  user_.Pick("RpgmResolution", "0.5 Hz  (2 to 505 Hz)");
  Alt('T');
  EXPECT_EQ(runs_, 1);
  EXPECT_FLOAT_EQ(LineDf, 0.4883F);
}

}  // namespace
}  // namespace quorvel
