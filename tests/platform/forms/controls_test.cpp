/*
 * Checks how the form's controls answer the program and the operator, by comparing their values
 * and the trace of events they raise. Setters stand for the program, and the driver's clicks,
 * picks and keys for the operator. Level holds the focus when a test begins, so the first move
 * elsewhere puts its LostFocus in the trace.
 */
#include "tests/platform/forms/sample_forms.h"

namespace forms {
namespace {

using testing::ElementsAre;

using Controls = FormsTest;

TEST_F(Controls, SettingAValueRaisesItsEventAtOnceAndOnlyIfItChanged) {
  form.Level.OnChange = Note("Level.Change");
  form.Notes.OnChange = Note("Notes.Change");
  form.Rate.OnChange = Note("Rate.Change");
  form.Scroll.OnChange = Note("Scroll.Change");
  // The second pass sets the same values again and must add nothing to the trace.
  for (int twice = 0; twice < 2; ++twice) {
    form.Alarm.SetValue(true);
    form.Unit[1].SetValue(true);
    form.Level.SetText("3");
    form.Notes.SetText("one\r\ntwo");
    form.Rate.SetText("   5");
    form.Mode.SetListIndex(1);
    form.Scroll.SetValue(4);
  }
  EXPECT_THAT(trace, ElementsAre("Alarm.Click", "Unit(1).Click", "Level.Change", "Notes.Change",
                                 "Rate.Change", "Mode.Click", "Scroll.Change"));
  EXPECT_FALSE(form.Unit[0].Value());
  EXPECT_EQ(form.Mode.Text(), "Linear");
}

TEST_F(Controls, PickingFromAListIsAClickAndTypingAnItemIsNot) {
  form.Rate.OnChange = Note("Rate.Change");
  // The pick names "5" although the item is padded to "   5", and raises Click but not the hooked
  // Change.
  driver.Pick("Rate", "5");
  EXPECT_EQ(form.Rate.Text(), "   5");
  EXPECT_THAT(TakeTrace(), ElementsAre("Level.LostFocus", "Rate.GotFocus", "Rate.Click"));

  // New items leave the text alone, even though it is no longer among them.
  form.Rate.SetItems({"2", "1"});
  EXPECT_EQ(form.Rate.Text(), "   5");
  // The typed "1" matches the second item, so the index becomes 1 without a Click.
  driver.TypeInto("Rate", "1\n\t");
  EXPECT_EQ(form.Rate.ListIndex(), 1);
  EXPECT_THAT(TakeTrace(), ElementsAre("Rate.Change", "Rate.LostFocus", "Mode.GotFocus"));

  driver.Pick("Mode", "Log");
  driver.Press(Key::kDown);
  EXPECT_EQ(form.Mode.Text(), "Linear");
  EXPECT_THAT(trace, ElementsAre("Mode.Click", "Mode.Click"));
}

TEST_F(Controls, LimitsAndLocksBindTheOperatorButNotTheProgram) {
  form.Level.SetMaxLength(3);
  driver.TypeInto("Level", "12345");
  EXPECT_EQ(form.Level.Text(), "123");

  form.Level.SetLocked(true);
  // The program's twelve characters pass both the lock and the limit of three.
  form.Level.SetText("Learn / Demo");
  driver.TypeInto("Level", "9");
  EXPECT_EQ(form.Level.Text(), "Learn / Demo");

  form.Notes.SetMaxLength(5);
  // A line break counts as one character against the limit: a, b, break, c and d make five, though
  // the text holds six with "\r\n".
  driver.TypeInto("Notes", "ab\ncdef");
  EXPECT_EQ(form.Notes.Text(), "ab\r\ncd");
}

TEST_F(Controls, ASelectionMadeBeforeOrOnEntryIsTypedOver) {
  form.Rate.SetText("100");
  // The selection reaches past the three characters and must still cover the whole text after the
  // next SetText.
  form.Rate.Select(0, 10);
  form.Rate.SetText("200");
  form.Rate.SetFocus();
  driver.Type("7");
  EXPECT_EQ(form.Rate.Text(), "7");

  form.Level.SetText("100");
  // Selects the middle "0" of "100" on entry. The click that brought the focus must not undo this,
  // or the 5 would not give "150".
  form.Level.OnGotFocus = [&] { form.Level.Select(1, 1); };
  driver.Click("Level");
  driver.Type("5");
  EXPECT_EQ(form.Level.Text(), "150");
}

TEST_F(Controls, AScrollBarCommitsTheEntryBeforeItMoves) {
  form.Scroll.OnChange = Note("Scroll.Change");
  form.Scroll.SetRange(0, 39);
  form.Scroll.SetSteps(1, 10);
  // A click on the bar's trough moves it by the large step of 10.
  driver.Click("Scroll", {.at = Point{140, 1900}});
  EXPECT_EQ(form.Scroll.Value(), 10);
  EXPECT_THAT(trace, ElementsAre("Level.LostFocus", "Scroll.GotFocus", "Scroll.Change"));

  // Lowering the maximum below the value pulls the value down with it.
  form.Scroll.SetMax(4);
  EXPECT_EQ(form.Scroll.Value(), 4);
}

TEST_F(Controls, OfOverlappingControlsTheUpperOneTakesTheClick) {
  driver.Click("SampleForm", {.at = Point{600, 4200}});
  EXPECT_EQ(trace.back(), "Start.Click");
  form.Covered.BringToFront();
  driver.Click("SampleForm", {.at = Point{600, 4200}});
  EXPECT_EQ(trace.back(), "Covered.Click");
}

}  // namespace
}  // namespace forms
