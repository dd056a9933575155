/*
 * Supplies a form with many kinds of control, a small second form and a fixture that puts the
 * first one on screen. Handlers made by Note append to one global trace, which tests compare with
 * the sequence they expect. The trace outlives both form and test, so the fixture clears it once
 * the form is up. A test that assigns its own handler to a control loses the note that was there.
 */
#pragma once

#include <gmock/gmock.h>

#include <array>
#include <utility>

#include "platform/forms/driver/driver.h"

namespace forms {

/// The events raised so far, as "Control.Event".
inline std::vector<std::string> trace;

inline std::vector<std::string> TakeTrace() { return std::exchange(trace, {}); }

// The handler accepts any arguments, so one note fits click, mouse, key and focus events. It keeps
// its own copy of the text and can outlive the caller's string.
inline auto Note(std::string event) {
  return [event](auto&&...) { trace.push_back(event); };
}

/// One of every control.
class SampleForm : public Form {
 public:
  SampleForm() : Form({"SampleForm", "Sample", 6000, 4800, {}, true}) {
    // The order counts: the Alt key of LevelLbl leads to Level, which comes right after it.
    // Covered and Start have the same rectangle. In Start's caption "&t" makes T the key, and "&&"
    // is a plain "&".
    Add({
        {LevelLbl, "LevelLbl", {120, 120, 900, 330}, "&Level"},
        {Level, "Level", {1080, 120, 1200, 330}, "Level", {}, kPlain, 1},
        {Rate, "Rate", {2400, 120, 1200, 330}, "Rate"},
        {Mode, "Mode", {3720, 120, 1200, 330}, "Mode"},
        {Alarm, "Alarm", {120, 600, 1500, 300}, "&Alarm"},
        {Units, "Units", {120, 1000, 2400, 1000}, "&Units"},
        {Notes, "Notes", {2700, 1000, 2400, 1000}, "Notes"},
        {Scroll, "Scroll", {5400, 120, 285, 2400}, "Rows", {}, kNoTabStop},
        {Gain, "Gain", {120, 2200, 2400, 330}, "Gain"},
        {Pane, "Pane", {120, 2700, 2400, 900}, "Pane", {.back = kWhite}},
        {Lamp, "Lamp", {2700, 2700, 450, 450}, "", {.back = kGreen}},
        {Rule, "Rule", {120, 3750, 5700, 0}},
        {Progress, "Progress", {3300, 2800, 1800, 240}},
        {Covered, "Covered", {120, 3900, 1200, 600}, "Covered", {}, kNoTabStop},
        {Start, "Start", {120, 3900, 1200, 600}, "S&tart\r\n&& go"},
        {Stop, "Stop", {1440, 3900, 1200, 600}, "&STOP", {.back = Bgr(0xC0C0FF)}},
    });
    Units.Add({{Unit[0], Indexed("Unit", 0), {120, 300, 1500, 300}, "English"},
               {Unit[1], Indexed("Unit", 1), {120, 600, 1500, 300}, "Metric"}});
    Rate.SetItems({"  10", "   5"});
    Mode.SetItems({"Log", "Linear"});
    Unit[0].SetValue(true);
    // Stop has two roles: as cancel button it is pressed by Escape, and as stop button it still
    // takes clicks while a prompt locks the form.
    SetCancelButton(&Stop);
    SetStopButton(&Stop);

    // Runs after the controls have been added, because the loop finds them through Controls().
    for (Control* control : Controls()) {
      if (control != &LevelLbl) control->OnClick = Note(control->Name() + ".Click");
      control->OnGotFocus = Note(control->Name() + ".GotFocus");
      control->OnLostFocus = Note(control->Name() + ".LostFocus");
    }
  }

  Label LevelLbl, Pane;
  TextBox Level;
  ComboBox Rate;
  DropList Mode;
  CheckBox Alarm;
  Frame Units;
  std::array<OptionButton, 2> Unit;
  TextArea Notes;
  ScrollBar Scroll;
  ScrollBar Gain;
  Shape Lamp{Shape::Kind::kOval};
  Line Rule;
  ProgressBar Progress;
  Button Covered, Start, Stop;
  Timer Clock{*this, std::chrono::milliseconds(25)};

 private:
  void Load() override { trace.push_back("SampleForm.Load"); }
  void Activate() override { trace.push_back("SampleForm.Activate"); }
};

class PanelForm : public Form {
 public:
  PanelForm() : Form({"PanelForm", "Panel", 1800, 900}) {
    Add({{Done, "Done", {120, 120, 1200, 600}, "Done"}});
    SetDefaultButton(&Done);
    Done.OnClick = [this] {
      // Hiding comes before the note, so a trace can show whether the next form's Activate waits
      // for this handler to end.
      Hide();
      trace.push_back("Done.Click");
    };
  }

  Button Done;

 private:
  void Activate() override { trace.push_back("PanelForm.Activate"); }
};

/// Starts with the sample form shown, the focus in `Level` and an empty trace.
class FormsTest : public testing::Test {
 protected:
  explicit FormsTest(Driver::Clock clock = Driver::Clock::kSimulated) : driver(clock) {
    form.Show();
    // Lets the events of the first showing arrive before the trace is cleared; otherwise they
    // could turn up in a test's own trace.
    DoEvents();
    trace.clear();
  }

  // Members are built in the order they are declared, so the driver and its clock exist before Use
  // loads the form.
  Driver driver;
  SampleForm& form = Use<SampleForm>();
};

}  // namespace forms
