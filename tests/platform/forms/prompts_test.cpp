/*
 * Checks the answers and side effects of message boxes, help, popup menus and file dialogs. These
 * calls block, so a test queues the user's part on the driver first, and a queued callback runs
 * while the prompt is open. The return value gives the answer, and the trace shows what reached
 * the form meanwhile.
 */
#include "platform/forms/help.h"
#include "platform/host/files.h"
#include "tests/platform/forms/sample_forms.h"
#include "tests/support/sandbox.h"

namespace forms {
namespace {

using namespace std::chrono_literals;
using support::Sandbox;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using Prompts = FormsTest;

TEST_F(Prompts, EnterGivesThePresetAnswerAndEscapeTheCautiousOne) {
  const struct {
    Buttons buttons;
    Key key;
    Answer expected;
  } cases[] = {
      {Buttons::kYesNoCancel, Key::kEnter, Answer::kNo},
      {Buttons::kYesNoCancel, Key::kEscape, Answer::kCancel},
      {Buttons::kYesNo, Key::kEscape, Answer::kNo},
      {Buttons::kOkCancel, Key::kEscape, Answer::kCancel},
  };
  for (const auto& [buttons, key, expected] : cases) {
    driver.ExpectPrompt([key = key](Prompt& box) { box.Press(key); });
    // With No as the preset, Enter gives No rather than Yes. Escape gives Cancel where the box
    // offers it and No where it does not.
    EXPECT_EQ(MsgBox({.text = "Save?", .buttons = buttons, .preset = Answer::kNo}), expected);
  }
  EXPECT_THAT(trace, IsEmpty()) << "a box raises neither focus events nor Activate";
}

TEST_F(Prompts, HelpLeavesTheBoxOpenAndTheFormStaysLocked) {
  driver.ExpectPrompt([&](Prompt& box) {
    // Choosing Help does not answer the box, so it can still be given Yes afterwards.
    box.Choose("Help");
    EXPECT_THAT(driver.HelpText(), HasSubstr("987654"));
    driver.Click("Start");
    box.Choose("Yes");
  });
  EXPECT_EQ(MsgBox({.text = "Save?", .buttons = Buttons::kYesNo, .help_topic = 987654}),
            Answer::kYes);
  EXPECT_THAT(trace, IsEmpty());
}

/// A screen as large as the display, with its STOP in one corner.
class CornerStopForm : public Form {
 public:
  CornerStopForm() : Form({"CornerStopForm", "Corner", 12000, 9000}) {
    Add({{Stop, "Stop", {120, 120, 2250, 1200}, "&STOP"}});
    // Marks the button that the help has to keep clear of.
    SetStopButton(&Stop);
  }
  Button Stop;
};

TEST_F(Prompts, HelpOpensClearOfTheStopButtonWhereverTheScreenHasIt) {
  CornerStopForm& screen = Use<CornerStopForm>();
  screen.Show();
  DoEvents();
  const Rect corners[] = {{120, 120, 2250, 1200},
                          {9600, 7500, 2250, 1200},
                          {9600, 120, 2250, 1200},
                          {120, 7500, 2250, 1200}};
  for (const Rect& corner : corners) {
    // The sums are 240, 17100, 9720 and 7620, so a failure tells which corner it came from.
    SCOPED_TRACE(corner.left + corner.top);
    screen.Stop.SetBounds(corner);
    ShowHelpTopic(987654);
    DoEvents();
    EXPECT_THAT(driver.HelpText(), HasSubstr("987654"));
    EXPECT_FALSE(driver.HelpCovers("Stop"));
    driver.Press(Key::kEscape);
    EXPECT_EQ(driver.HelpText(), "");
  }
}

// A timer's handler that waits inside a box keeps MsgBox from returning.
TEST_F(Prompts, TheFormTakesInputAsSoonAsTheBoxHasClosed) {
  driver.ExpectPrompt([&](Prompt& box) {
    box.Choose("OK");
    // The click is made inside the callback, so the form has to take it before MsgBox returns to
    // the test.
    driver.Click("Stop");
    EXPECT_THAT(trace, testing::Contains("Stop.Click"));
  });
  MsgBox({"Alarm"});
}

TEST_F(Prompts, AMenuRunsTheChosenItemBeforeItReturns) {
  // The items are changed after Add and the open menu shows the changes, so it works on these
  // objects and not on copies. They have to outlive the menu, hence their place before it.
  MenuItem print, copy, hidden, cancel;
  PopupMenu menu;
  menu.Add({{&print, "Print", "Print &Now"},
            {&copy, "Copy", "C&opy"},
            {&hidden, "Hidden", "Hidden"},
            PopupMenu::kSeparator,
            {&cancel, "Cancel", "&Cancel"}});
  print.enabled = false;
  copy.checked = true;
  hidden.visible = false;
  copy.OnClick = Note("Copy.Click");

  driver.ExpectPrompt([](Prompt& open) {
    // Brackets mark a disabled item and a star a checked one. The hidden item and the separator
    // are left out, and the "&" of a caption is dropped.
    EXPECT_THAT(open.Choices(), ElementsAre("[Print Now]", "* Copy", "Cancel"));
    open.Choose("Copy");
  });
  EXPECT_EQ(menu.ShowBelow(form.Start), &copy);
  // No choice is queued, so the menu closes without one and Show returns null.
  driver.ExpectMenu();
  EXPECT_EQ(menu.Show(form, {3000, 3000}, Align::kRight), nullptr);
  EXPECT_THAT(trace, ElementsAre("Copy.Click"));
}

TEST_F(Prompts, FileDialogsReportTheFileOrCancelAndAskBeforeOverwriting) {
  const FileRequest request{.folder = Sandbox(), .filter = "Programs|*.pgm", .suffix = "pgm"};
  const auto file = Sandbox() / "Prüfung 1.pgm";
  // The name is entered without an ending; the request's suffix turns it into "Prüfung 1.pgm".
  driver.ExpectFileDialog("Prüfung 1");
  EXPECT_EQ(SaveFileDialog(request), file);

  // ReplaceFile gives a false value on success. It puts the file in place, so the next save has
  // something to overwrite and must ask.
  ASSERT_FALSE(host::ReplaceFile(file, ""));
  driver.ExpectFileDialog(file);
  driver.ExpectBox("already exists", "Yes");
  EXPECT_EQ(SaveFileDialog(request), file);

  driver.ExpectFileDialog(file);
  EXPECT_EQ(OpenFileDialog(request), file);
  // Without a name the dialog is cancelled, which gives nullopt.
  driver.ExpectFileDialog();
  EXPECT_EQ(OpenFileDialog(request), std::nullopt);
  EXPECT_THAT(trace, IsEmpty());
}

TEST_F(Prompts, AfterQuitNoWaitOrBoxHoldsTheProgramUp) {
  driver.ExpectPrompt([](Prompt& box) {
    Quit();
    // The condition never holds, so this would normally use up the whole hour. After Quit it gives
    // up at once, and the clock checked at the end has not moved.
    EXPECT_FALSE(WaitUntil([] { return false; }, 1h));
    box.Dismiss();
  });
  const host::Instant start = host::Now();
  EXPECT_EQ(MsgBox({.text = "Go on?", .buttons = Buttons::kOkCancel}), Answer::kCancel);
  // No answer is queued for this box. After Quit it returns by itself with No, the same answer
  // Escape would give.
  EXPECT_EQ(MsgBox({.text = "Really?", .buttons = Buttons::kYesNo}), Answer::kNo);
  EXPECT_EQ(host::Now(), start);
}

}  // namespace
}  // namespace forms
