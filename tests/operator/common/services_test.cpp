/*
 * Runs the operator's shared services against a scripted driver and checks what the operator gets
 * to see. A box or prompt is announced to the driver before the call that raises it, because the
 * script is played while that call is still in progress. Conditions are set up outside the
 * services themselves: a timer swaps the global UnitReply during a wait, and settings or a file
 * are written before a message is asked for. The pointer help test uses real forms instead, to
 * show that the switch is shared between them.
 */
#include "operator/common/services.h"

#include <gmock/gmock.h>

#include "library/device_store.h"
#include "operator/common/engine_link.h"
#include "operator/common/messages.h"
#include "operator/common/pointer_help.h"
#include "operator/common/run_state.h"
#include "platform/forms/driver/driver.h"
#include "platform/host/files.h"
#include "platform/host/paths.h"
#include "platform/host/settings.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

class Services : public testing::Test {
 protected:
  forms::Driver driver_;
};

TEST_F(Services, TheUnitIsReadyOnlyIfItCutsTheDriveWithinASecond) {
  const struct {
    const char* reply;
    // One hour lies far beyond the longest wait of two seconds, so in those rows the reply stays
    // as it was set.
    std::chrono::milliseconds cut_after;
    bool ready;
    double seconds;
  } cases[] = {
      {"SLLLLLLH", 1h, true, 0},
      {"SHHHHHHL", 500ms, true, 1},
      {"SLLLLLLL", 1500ms, false, 2},
      {"", 1h, false, 2},
  };
  // In the second row the good reply arrives after 0.5 s but is noticed at 1 s. In the third it
  // arrives at 1.5 s, too late for that look, and the wait gives up at 2 s.
  for (const auto& [reply, cut_after, ready, seconds] : cases) {
    UnitReply = reply;
    forms::Timer poll(cut_after);
    // Nothing else runs between the start and the result, so the 500 ms row passes only if timers
    // are served inside WaitUnitReady.
    poll.OnTimer = [] { UnitReply = "SLLLLLLH"; };
    poll.SetEnabled(true);
    const host::Instant start = host::Now();
    EXPECT_EQ(WaitUnitReady(), ready) << reply;
    EXPECT_NEAR(host::SecondsSince(start), seconds, 0.01) << reply;
  }
}

// The drive goes to whatever a stand-in is wired to: each time the chosen card goes missing the
// operator hears of it, also when it is the same card that went missing before.
TEST_F(Services, EachLossOfTheChosenCardIsToldOnceEvenTheSameLossAgain) {
  const auto engine_stands_in = [](const char* stand_in) {
    // ASSERT_FALSE leaves just this lambda when the change fails: the notice is skipped, but the
    // test itself goes on.
    ASSERT_FALSE(host::ChangeSettings([stand_in](host::Settings& settings) {
      settings.Set(brantle::kDeviceKey, brantle::kOutputDeviceValue, std::string("hw:USB"));
      settings.Set(brantle::kDeviceKey, brantle::kInputDeviceValue, std::string("hw:USB"));
      settings.Set(brantle::kDeviceKey, brantle::kOutputStandInValue, std::string(stand_in));
      settings.Set(brantle::kDeviceKey, brantle::kInputStandInValue, std::string(stand_in));
    }));
    TellOfStandInDevices();
  };
  constexpr char kTold[] = "The sound devices chosen for the shaker, \"hw:USB\", are not there";
  // One expectation covers the next two calls. The second call finds the same loss still standing
  // and must raise nothing.
  driver_.ExpectBox(kTold);
  engine_stands_in("default");  // unplugged
  engine_stands_in("default");  // the engine started again, the card still missing
  engine_stands_in("");         // plugged in again
  // Needed again because the card's return in between makes the next loss a new one.
  driver_.ExpectBox(kTold);
  engine_stands_in("default");  // unplugged again
  driver_.ExpectBox("\"hw:PCH\" in their place");
  engine_stands_in("hw:PCH");
}

TEST_F(Services, OnlyAReadableFileExists) {
  EXPECT_TRUE(FileExists(host::DataFolder() / "QVUtil" / "CalInfo"));
  EXPECT_FALSE(FileExists(host::DataFolder() / "QVUtil" / "missing"));
  // The path is there, but a folder does not count as a readable file.
  EXPECT_FALSE(FileExists(host::DataFolder()));
  EXPECT_FALSE(FileExists(""));
}

TEST_F(Services, ANumberedMessageLeadsToItsHelpTopic) {
  driver_.ExpectPrompt([this](forms::Prompt& box) {
    EXPECT_EQ(box.Title(), "Message 2028");
    EXPECT_EQ(box.Text(), "Minutes must be specified between 0 and 59");
    // Help leaves the box open, which is why OK still has to be chosen afterwards.
    box.Choose("Help");
    EXPECT_THAT(driver_.HelpText(), HasSubstr("Entering a time"));
    box.Choose("OK");
  });
  TimeEntryMsg(TimeEntryFault::kMinutes);
}

TEST_F(Services, TheContactBoxShowsTheInstallationsOwnLinesOrElseThePlaceholders) {
  driver_.ExpectBox("email: (e-mail address)");
  ContactMsg();

  ASSERT_FALSE(host::PrepareApplicationFolder());
  // The value holds an equals sign of its own: the line splits at the first one, so the telephone
  // number reads "1 = 2". The box keeps its own order, with the company first although the file
  // names it last.
  ASSERT_FALSE(host::ReplaceFile(host::PathOf(host::Folder::kQVUtil) / "Contact",
                                 "tel=1 = 2\ncompany = Test Lab\n"));
  driver_.ExpectPrompt([](forms::Prompt& box) {
    EXPECT_THAT(box.Text(), testing::ContainsRegex("contact:\\s+Test Lab\\s+email:.*tel: 1 = 2$"));
    box.Choose("OK");
  });
  ContactMsg();
}

/// Two of the sine run screen's controls, and its menu item.
class SineRunCorner : public forms::Form {
 public:
  SineRunCorner() : Form({.name = "SineRunCorner", .width = 3000, .height = 3000}) {
    // Tips are matched to controls by name, so these must be names from the real screen.
    Add({{exit, "SrunExitBut"}, {arrow, forms::Indexed("FrqLeftAroBut", 2)}});
    pointer_help_.Connect(*this, TipScreen::kSineRun, &menu_item);
  }

  forms::Button exit;
  forms::Button arrow;
  forms::MenuItem menu_item;

 private:
  // Declared after the controls and the menu item it is connected to, so it is destroyed before
  // them.
  PointerHelp pointer_help_;
};

TEST_F(Services, OneMenuItemSwitchesTheTipsOfEveryWindowThatIsOrWillBeLoaded) {
  SineRunCorner first;
  EXPECT_EQ(first.menu_item.caption, "&Pointer Help on");
  EXPECT_EQ(first.exit.ToolTip(), "");

  // The caption names what the next click will do, not the present state: "on" while the tips are
  // off.
  first.menu_item.OnClick();
  EXPECT_EQ(first.menu_item.caption, "&Pointer Help off");
  EXPECT_EQ(first.exit.ToolTip(), "Return to the Program Sine Test screen");
  {
    // Loaded after the switch, yet it has its tips from the start. Its own menu item then turns
    // them off for the first form too.
    SineRunCorner later;
    EXPECT_THAT(later.arrow.ToolTip(), HasSubstr("Moves the Frequency down"));
    later.menu_item.OnClick();
  }
  EXPECT_EQ(first.menu_item.caption, "&Pointer Help on");
  EXPECT_EQ(first.arrow.ToolTip(), "");

  // The form has just two of the screen's controls, so the stop button is reported and the exit
  // button is not.
  const auto missing = MissingTipControls(first, TipScreen::kSineRun);
  EXPECT_THAT(missing, testing::Contains("SrunStopBut"));
  EXPECT_THAT(missing, testing::Not(testing::Contains("SrunExitBut")));
}

}  // namespace
}  // namespace quorvel
