/*
 * Checks what showing, hiding, unloading, closing and modal display do to a form's contents, its
 * events and the choice of active form. Use loads a form when needed and IfLoaded looks without
 * loading; the shared trace gives the order of events.
 */
#include "tests/platform/forms/sample_forms.h"

namespace forms {
namespace {

using namespace std::chrono_literals;
using testing::Contains;
using testing::ElementsAre;

using Lifecycle = FormsTest;

TEST_F(Lifecycle, HideKeepsTheMembersAndUnloadResetsThem) {
  form.Level.SetText("kept");
  form.Hide();
  Use<SampleForm>().Show();
  EXPECT_EQ(driver.Text("Level"), "kept");
  EXPECT_THAT(TakeTrace(), ElementsAre("SampleForm.Activate", "Level.GotFocus"));

  // After Unload there is no instance until Use makes a new one, which is why Load is traced here
  // but not after Hide.
  form.Unload();
  EXPECT_EQ(IfLoaded<SampleForm>(), nullptr);
  Use<SampleForm>().Show();
  EXPECT_EQ(driver.Text("Level"), "");
  EXPECT_THAT(trace, ElementsAre("SampleForm.Load", "SampleForm.Activate", "Level.GotFocus"));
}

TEST_F(Lifecycle, AFormThatUnloadsItselfFinishesItsHandlerButItsTimersStop) {
  form.Clock.OnTimer = Note("tick");
  form.Start.OnClick = [&] {
    form.Clock.SetEnabled(true);
    form.Unload();
    // If Unload left the 25 ms timer running, ticks would be traced during the wait. Start's name
    // can still be read because the form lasts until its handler has returned.
    trace.clear();
    Wait(1s);
    trace.push_back(form.Start.Name());
  };
  driver.Click("Start");
  EXPECT_THAT(trace, ElementsAre("Start"));
}

TEST_F(Lifecycle, ShowActivatesAtOnceAndHidingReturnsAfterTheHandler) {
  form.Start.OnClick = [] {
    trace.clear();
    Use<PanelForm>().Show();
    trace.push_back("shown");
  };
  driver.Click("Start");
  EXPECT_THAT(TakeTrace(), ElementsAre("PanelForm.Activate", "shown", "Start.LostFocus"));

  // Enter presses Done, the default button. Its handler hides the panel before it notes the click,
  // yet SampleForm.Activate follows the note, so the return waits for the handler.
  driver.Press(Key::kEnter);
  EXPECT_THAT(trace, ElementsAre("Done.Click", "SampleForm.Activate", "Start.GotFocus"));
}

TEST_F(Lifecycle, MovingBetweenFormsCommitsTheEntryAndActivatesOnce) {
  Use<PanelForm>().Show();
  trace.clear();
  driver.Click("Level");
  driver.Click("Level");
  EXPECT_THAT(TakeTrace(),
              ElementsAre("SampleForm.Activate", "Level.GotFocus", "Level.Click", "Level.Click"));

  // Done ends at 120 + 1200 = 1320, so x = 1600 hits the bare form.
  driver.Click("PanelForm", {.at = Point{1600, 100}});
  EXPECT_THAT(trace, ElementsAre("Level.LostFocus", "PanelForm.Activate"));
}

TEST_F(Lifecycle, AModalFormWaitsAndLocksTheOthers) {
  driver.ExpectPrompt([&](Prompt&) {
    driver.Click("Start");
    EXPECT_EQ(driver.Focus(), "Done");
    // Done's handler hides the panel, which lets ShowModal return.
    driver.Click("Done");
  });
  PanelForm panel;
  panel.ShowModal();
  EXPECT_THAT(trace, Contains("Done.Click"));
  EXPECT_THAT(trace, testing::Not(Contains("Start.Click")));
  EXPECT_EQ(ActiveForm(), &form);
}

TEST_F(Lifecycle, OnlyAFormWithACloseBoxCanBeClosed) {
  Use<PanelForm>().Show();
  driver.CloseWindow();
  EXPECT_EQ(ActiveForm(), IfLoaded<PanelForm>());

  Use<PanelForm>().Unload();
  driver.CloseWindow();
  EXPECT_EQ(IfLoaded<SampleForm>(), nullptr);
}

TEST_F(Lifecycle, AFormKeepsItsPlaceThroughResizingAndHiding) {
  form.Move(1500, 900);
  form.SetOuterHeight(3885);
  form.Hide();
  form.Show();
  // The outer height counts 375 more than Bounds does: 3885 - 375 = 3510.
  EXPECT_EQ(form.Bounds(), (Rect{1500, 900, 6000, 3510}));
}

}  // namespace
}  // namespace forms
