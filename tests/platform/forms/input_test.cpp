/*
 * Plays a user's mouse and keyboard on SampleForm and checks which events come out and in what
 * order. The form's handlers append names to the shared `trace`, and a test compares that with the
 * expected sequence or reads a control's value, the focus or the help text. A call that opens a
 * prompt waits for its answer, so the answer is queued with ExpectPrompt or ExpectBox first. To
 * look at one stretch of events, a test empties the trace before it.
 */
#include <algorithm>
#include <thread>

#include "tests/platform/forms/sample_forms.h"

namespace forms {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

class Input : public FormsTest {
 protected:
  // Assigning a handler replaces the one before it. SampleForm sets no mouse handlers, so its
  // Click and focus notes stay in the trace beside these two.
  static void TraceMouse(Control& control) {
    control.OnMouseDown = Note("down");
    control.OnMouseUp = Note("up");
  }
};

TEST_F(Input, AClickGoesDownFocusUpClick) {
  TraceMouse(form.Start);
  driver.Click("Start");
  EXPECT_THAT(trace, ElementsAre("down", "Level.LostFocus", "Start.GotFocus", "up", "Start.Click"));
}

TEST_F(Input, ADoubleClickIsTwoClicksUnlessTheControlAsksForIt) {
  TraceMouse(form.Pane);
  driver.DoubleClick("Pane");
  EXPECT_THAT(TakeTrace(), ElementsAre("down", "up", "Pane.Click", "down", "up", "Pane.Click"));

  // With this handler set, the second press reports "double" in place of its "down" and its Click,
  // while its "up" still comes.
  form.Pane.OnDblClick = Note("double");
  driver.DoubleClick("Pane");
  EXPECT_THAT(trace, ElementsAre("down", "up", "Pane.Click", "double", "up"));
}

TEST_F(Input, SlidingOffAButtonIsReportedAndCancelsTheClick) {
  MouseEvent move;
  form.Start.OnMouseMove = [&](const MouseEvent& event) { move = event; };
  driver.MouseDown("Start");
  // Points count from the control's own corner. Start is 1200 wide, so x = 1800 lies 600 past its
  // right edge, yet the move is still reported to Start while the button is held.
  driver.MouseMove("Start", {1800, 150});
  driver.MouseUp("Start", {.at = Point{1800, 150}});

  EXPECT_EQ(move.at, (Point{1800, 150}));
  EXPECT_EQ(move.button, MouseButton::kLeft);
  EXPECT_THAT(trace, ElementsAre("Level.LostFocus", "Start.GotFocus"));
}

TEST_F(Input, TheEntryIsCommittedBeforeAnyKindOfClick) {
  const std::function<void()> ways[] = {
      [&] { driver.Click("Stop"); },
      [&] { driver.Press(KeyOf('S'), kAlt); },
      [&] { driver.Press(Key::kEscape); },
  };
  for (const auto& press_stop : ways) {
    // The previous turn left the focus on Stop. Without this step the next press would have no
    // entry to leave; the clear then drops the events of the way back.
    form.Level.SetFocus();
    trace.clear();
    press_stop();
    EXPECT_THAT(trace, ElementsAre("Level.LostFocus", "Stop.GotFocus", "Stop.Click"));
  }
}

TEST_F(Input, ABoxAboutABadEntryEndsThePressButDoesNotLoseTheClick) {
  TraceMouse(form.Start);
  // This takes the place of the form's own note, so "Level.LostFocus" is missing from the traces
  // below.
  form.Level.OnLostFocus = [] { MsgBox({"Bad entry"}); };
  driver.ExpectPrompt([](Prompt& box) {
    // The box opens while the focus is leaving Level. The press has already been ended with "up",
    // but GotFocus and Click wait until OK is chosen.
    EXPECT_THAT(TakeTrace(), ElementsAre("down", "up"));
    box.Choose("OK");
  });
  driver.Click("Start");
  EXPECT_THAT(trace, ElementsAre("Start.GotFocus", "Start.Click"));
}

TEST_F(Input, StopDoesNotWaitForABoxOrADialogToBeAnswered) {
  const std::function<void()> prompts[] = {[] { MsgBox({"Disk full"}); },
                                           [] { SaveFileDialog({}); }};
  for (const auto& open : prompts) {
    driver.ExpectPrompt([&](Prompt& prompt) {
      // Start is locked out while the prompt is open. Stop still clicks, and does so without
      // moving the focus.
      driver.Click("Start");
      driver.Click("Stop");
      EXPECT_THAT(TakeTrace(), ElementsAre("Stop.Click"));
      prompt.Dismiss();
    });
    open();
  }

  // In this mode a click on a control asks for its help, but Stop runs its click instead.
  form.WhatsThisMode();
  driver.Click("Stop");
  EXPECT_THAT(TakeTrace(), ElementsAre("Stop.Click"));

  // The focus is still in Level, as the clicks above raised no focus events. Stop.Click must be
  // there before the box is answered, and closing the box must not add a second one.
  form.Level.OnLostFocus = [] { MsgBox({"Bad entry"}); };
  driver.ExpectPrompt([](Prompt& box) {
    EXPECT_THAT(trace, ElementsAre("Stop.Click"));
    box.Choose("OK");
  });
  driver.Click("Stop");
  EXPECT_THAT(trace, Contains("Stop.Click").Times(1));
}

// An arrow that raises the drive while it is held must not go on behind a box.
TEST_F(Input, HeldButtonsAndKeysAreReleasedWhenABoxOpens) {
  form.Start.OnMouseUp = Note("up");
  form.Start.OnKeyUp = Note("key up");
  driver.MouseDown("Start");
  driver.KeyDown(Key::kUp);
  // Drops the focus events of the press, so that the final trace holds just the releases.
  trace.clear();

  driver.ExpectBox("Alarm");
  MsgBox({"Alarm"});
  // The opening box has already ended both presses, so these late releases must not be reported
  // again. There is no Start.Click either: a press cut off this way is not a click.
  driver.MouseUp("Start");
  driver.KeyUp(Key::kUp);
  EXPECT_THAT(trace, ElementsAre("up", "key up"));
}

TEST_F(Input, OnlyStopGetsTheClickThatClosesAListOrAMenu) {
  MenuItem item;
  PopupMenu menu;
  menu.Add({{&item, "Item", "Item"}});
  // Each button closes one list and one menu, so Stop has to click 2 times and Start 0 times.
  for (const char* button : {"Start", "Stop"}) {
    driver.Click("Mode");
    driver.Click(button);
    driver.ExpectPrompt([&](Prompt&) { driver.Click(button); });
    menu.ShowBelow(form.Level);
    DoEvents();
  }
  EXPECT_THAT(trace, Contains("Start.Click").Times(0));
  EXPECT_THAT(trace, Contains("Stop.Click").Times(2));
}

TEST_F(Input, AnAltKeyGetsPastAnOpenList) {
  driver.Click("Mode");
  driver.Press(KeyOf('S'), kAlt);
  EXPECT_THAT(trace, Contains("Stop.Click"));
}

TEST_F(Input, StopSurvivesABoxOrAFormThatComesBetweenDownAndUp) {
  const std::function<void()> disturbances[] = {
      [&] {
        driver.ExpectBox("Alarm");
        MsgBox({"Alarm"});
      },
      [] { Use<PanelForm>().Hide(); },
  };
  // The panel has to be on screen for the second disturbance to have something to hide.
  Use<PanelForm>().Show();
  for (const auto& disturb : disturbances) {
    trace.clear();
    driver.MouseDown("Stop");
    disturb();
    driver.MouseUp("Stop");
    EXPECT_THAT(trace, Contains("Stop.Click").Times(1));
  }
}

TEST_F(Input, AReleaseDuringAHandlersWaitGivesOneClickAndLeavesNothingPressed) {
  // Leaving another form.
  PanelForm& panel = Use<PanelForm>();
  panel.Show();
  // Pressing Start takes the focus from Done and so runs this handler: the release arrives while
  // the press is still being dealt with.
  panel.Done.OnLostFocus = [&] { driver.MouseUp("Start"); };
  TraceMouse(form.Start);
  driver.MouseDown("Start");
  EXPECT_THAT(trace, Contains("Start.Click").Times(1));
  EXPECT_EQ(std::ranges::count(trace, "down"), std::ranges::count(trace, "up"));

  // Leaving another control, for a button that opens a box.
  form.Start.OnLostFocus = [&] { driver.MouseUp("Stop"); };
  // The focus is on Start by now, so pressing Stop runs the handler above, and the click that
  // follows opens a box before MouseDown returns.
  form.Stop.OnClick = [] { MsgBox({"Stopped"}); };
  driver.ExpectBox("Stopped");
  driver.MouseDown("Stop");
}

TEST_F(Input, AScrollBarDoesNotRunOnAfterAChangeThatWaited) {
  const Driver::Mouse far_end{.at = Point{1900, 165}};
  form.Gain.SetRange(0, 100);
  form.Gain.SetSteps(1, 10);
  // The release arrives inside the first change. If the bar missed it, auto-repeat would go on
  // during the sleep and carry the value past 10, which is one large step from 0.
  form.Gain.OnChange = [&] { driver.MouseUp("Gain", far_end); };
  driver.MouseDown("Gain", far_end);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // Qt repeats on the real clock.
  DoEvents();
  EXPECT_EQ(form.Gain.Value(), 10);
}

// After STOP the Esc button is EXIT, and a button that says Start may be the one that said Stop.
TEST_F(Input, AKeyThatIsHeldPressesItsButtonOnce) {
  // Escape reaches Stop because it is the form's cancel button. The repeats of the held key must
  // not press it again.
  driver.Hold(Key::kEscape, 5);
  EXPECT_THAT(trace, Contains("Stop.Click").Times(1));
}

TEST_F(Input, ADisabledControlIsDeafToMouseAndKeys) {
  form.Stop.SetEnabled(false);
  form.Units.SetEnabled(false);
  driver.Click("Stop");
  driver.Click("Unit(1)");
  driver.Press(KeyOf('S'), kAlt);
  driver.Press(KeyOf('U'), kAlt);
  driver.Press(Key::kEscape);
  EXPECT_THAT(trace, IsEmpty());
  // Disabling the frame shuts out the option inside it, but the option's own flag stays true.
  EXPECT_TRUE(form.Unit[1].Enabled());
}

TEST_F(Input, AFocusMoveWaitsForTheEndOfItsHandlerEvenThroughAWait) {
  form.Clock.OnTimer = [] {};
  // A running timer gives the wait something to do: one second holds 40 periods of 25 ms, and none
  // of them may let the pending focus move through.
  form.Clock.SetEnabled(true);
  form.Level.OnKeyPress = [&](char32_t&) {
    form.Rate.SetFocus();
    Wait(std::chrono::seconds(1));
    trace.push_back("handled");
  };
  driver.Type("7");
  EXPECT_THAT(trace, ElementsAre("handled", "Level.LostFocus", "Rate.GotFocus"));
  EXPECT_EQ(driver.Text("Level"), "7");
}

TEST_F(Input, TheFocusLeavesAControlThatIsSwitchedOffButNotOneThatBlinks) {
  form.Level.OnKeyDown = [&](Key& key, Modifiers) {
    form.Level.SetEnabled(false);
    // The control goes off for a moment at each key. For "1" and "2" it is on again before the
    // handler ends, so the focus stays; F2 leaves it off, and the focus moves on to Rate.
    form.Level.SetEnabled(key != Key::kF2);
  };
  driver.Type("12");
  EXPECT_EQ(driver.Text("Level"), "12");
  driver.Press(Key::kF2);
  EXPECT_THAT(trace, ElementsAre("Level.LostFocus", "Rate.GotFocus"));
}

TEST_F(Input, TabVisitsEachUsableStopAndEachOptionGroupOnce) {
  form.Mode.SetVisible(false);
  form.SetTabOrder({&form.Level, &form.Stop});
  std::vector<std::string> stops;
  for (int press = 0; press < 8; ++press) {
    driver.Press(Key::kTab);
    stops.push_back(driver.Focus());
  }
  // Level and Stop lead by SetTabOrder. Mode is hidden, and Scroll and Covered have kNoTabStop, so
  // all three are passed over. Unit(0) stands for both options, and the eighth press wraps round
  // to Level.
  EXPECT_THAT(stops,
              ElementsAre("Stop", "Rate", "Alarm", "Notes", "Gain", "Start", "Unit(0)", "Level"));

  // Shift+Tab goes back from Level to Unit(0). The arrow then moves inside the group and selects
  // the option it reaches.
  driver.Press(Key::kTab, kShift);
  driver.Press(Key::kDown);
  EXPECT_TRUE(form.Unit[1].Value());
}

TEST_F(Input, TheAltKeyOfALabelOrAFrameMovesTheFocus) {
  // A frame hands the focus to an option inside it and a label to the control added after it,
  // while a check box is switched by its own key.
  driver.Press(KeyOf('U'), kAlt);
  EXPECT_EQ(driver.Focus(), "Unit(0)");
  driver.Press(KeyOf('L'), kAlt);
  EXPECT_EQ(driver.Focus(), "Level");
  driver.Press(KeyOf('A'), kAlt);
  EXPECT_TRUE(form.Alarm.Value());
}

TEST_F(Input, ButtonsThatShareAnAltKeyTakeTurns) {
  // Start's key is T until this caption makes it share S with Stop.
  form.Start.SetCaption("&Start");
  for (const char* expected : {"Start", "Stop", "Start"}) {
    driver.Press(KeyOf('S'), kAlt);
    EXPECT_EQ(trace.back(), std::string(expected) + ".Click");
  }
}

TEST_F(Input, KeyPreviewCanKeepSpaceFromPressingAButton) {
  form.OnKeyDown = [](Key& key, Modifiers) {
    // The key comes by reference, so writing kNone takes it away before the button sees it. With
    // preview off, the handler stays assigned but is not asked.
    if (key == Key::kSpace) key = Key::kNone;
  };
  form.Start.SetFocus();
  form.SetKeyPreview(true);
  driver.Press(Key::kSpace);
  EXPECT_THAT(trace, testing::Not(Contains("Start.Click")));

  form.SetKeyPreview(false);
  driver.Press(Key::kSpace);
  EXPECT_THAT(trace, Contains("Start.Click"));
}

TEST_F(Input, AKeyHandlerCanSwallowOrReplaceACharacter) {
  form.Level.OnKeyPress = [](char32_t& character) {
    if (character == U',') character = U'.';
    if (character == U'x') character = kNoCharacter;
  };
  // The "x" is swallowed, "," becomes ".", "\b" removes the 9 and "\n" adds no text, which leaves
  // "1.5".
  driver.Type("1x,59\b\n");
  EXPECT_EQ(driver.Text("Level"), "1.5");
}

TEST_F(Input, WhatsThisOpensHelpInsteadOfWorkingTheControl) {
  form.Start.SetHelpTopic(987654);
  // The mode lasts for one click: the first shows the topic and raises no event, the second works
  // the button again.
  form.WhatsThisMode();
  driver.Click("Start");
  EXPECT_THAT(driver.HelpText(), testing::HasSubstr("987654"));
  EXPECT_THAT(trace, IsEmpty());

  driver.Click("Start");
  EXPECT_THAT(trace, Contains("Start.Click"));
  EXPECT_THAT(trace, testing::Not(Contains("SampleForm.Activate")));
}

}  // namespace
}  // namespace forms
