#include <vector>

#include "tests/operator/shock/program/shock_fixture.h"

namespace quorvel {
namespace {

bool Overlap(const forms::Rect& a, const forms::Rect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

/// A click area lies over its meters on purpose, and the channels' meters over the run panel's.
bool CoversOnPurpose(const forms::Control& control) {
  return control.Name() == "ChannelPanelBut" || control.Name() == "ControlPanelBut" ||
         control.Name() == "ChannelPanel";
}

class ShockLayout : public ShockScreenTest {
 protected:
  /// What the operator sees: nothing reaches out of its panel, and nothing covers another.
  void ExpectTidy() const {
    std::vector<const forms::Control*> shown;
    for (const forms::Control* control : forms::ActiveForm()->Controls()) {
      if (Shown(*control)) shown.push_back(control);
    }
    for (const forms::Control* control : shown) {
      const forms::Container* panel = control->Parent();
      const forms::Rect inside{0, 0, panel->Width(), panel->Height()};
      const forms::Rect bounds = control->Bounds();
      EXPECT_TRUE(bounds.left >= 0 && bounds.top >= 0 &&
                  bounds.left + bounds.width <= inside.width &&
                  bounds.top + bounds.height <= inside.height)
          << control->Name() << " reaches out of " << panel->Name();
      for (const forms::Control* other : shown) {
        if (other <= control || other->Parent() != panel) continue;
        if (CoversOnPurpose(*control) || CoversOnPurpose(*other)) continue;
        EXPECT_FALSE(Overlap(bounds, other->Bounds()))
            << control->Name() << " covers " << other->Name();
      }
    }
  }

  /// As Test will show it: the run in place of the pulse, the log in place of the inputs.
  void ShowTestScreen() {
    for (const char* shown : {"RunPanel", "LogPanel", "AbortLite"}) {
      user_.Find(shown).SetVisible(true);
    }
    for (const char* hidden : {"ProgramPanel", "SensitivityPanel", "ShokVsysAbrt"}) {
      user_.Find(hidden).SetVisible(false);
    }
  }
};

TEST_F(ShockLayout, BothScreensAreTidyAndShareTheirPlaces) {
  Open();
  ExpectTidy();

  const forms::Rect pulse = user_.Find("ProgramPanel").Bounds();
  const forms::Rect inputs = user_.Find("SensitivityPanel").Bounds();
  ShowTestScreen();
  ExpectTidy();
  EXPECT_EQ(user_.Find("RunPanel").Bounds(), pulse);
  EXPECT_EQ(user_.Find("LogPanel").Bounds(), inputs);
  EXPECT_EQ(user_.Find("EqPanel").Bounds(), inputs);

  // STOP is the largest button there is.
  const forms::Rect stop = user_.Find("ShokStopBut").Bounds();
  for (const forms::Control* control : forms::ActiveForm()->Controls()) {
    if (!dynamic_cast<const forms::Button*>(control) || control->Name() == "ShokStopBut") continue;
    EXPECT_LE(control->GetFont().size, user_.Find("ShokStopBut").GetFont().size) << control->Name();
  }
  EXPECT_GE(stop.width * stop.height,
            user_.Find("ShokRunBut").Bounds().width * user_.Find("ShokRunBut").Bounds().height);

  // The channels' meters take the place of the control signal's.
  user_.Find("ControlPanel").SetVisible(false);
  user_.Find("ChannelPanel").SetVisible(true);
  ExpectTidy();
}

}  // namespace
}  // namespace quorvel
