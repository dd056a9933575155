/*
 * Checks how the DSP engine turns a command word into a mode, and drives its window, device dialog
 * and setup against simulated audio hardware. One test only parses words. The others need the rig
 * and the forms driver in place first, then construct an EngineProgram or call RunView or
 * RunSetup. Results are read back from the window's controls, the shared Stats words, the stored
 * settings and the rig's account of playback and capture. Answers to dialogs and boxes are
 * registered with the driver before the action that opens them.
 */
#include <gmock/gmock.h>

#include "engine/engine_program.h"
#include "engine/maintenance.h"
#include "platform/forms/driver/driver.h"
#include "platform/host/settings.h"
#include "tests/rig/pulse_server.h"
#include "tests/rig/rig.h"
#include "tests/support/sandbox.h"

namespace dravek {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// A word that does not match exactly falls back to HighGear, so "sine" and "Sine " both miss. The
// random layouts divide evenly by their events: 28672 / 7 and 122880 / 30 are both 4096 play
// bytes, 57344 / 7 and 245760 / 30 both 8192 capture bytes. DemoShockShort keeps the text and FFT
// size of ShockShort, but its layout is empty.
TEST(EngineMode, OnlyTheExactWordChoosesAModeExceptThatSetupTakesAnyCase) {
  const struct {
    const char* tail;
    const char* text;
    std::size_t fft_size, play_bytes, capture_bytes, events;
  } cases[] = {{"", "Random - HighGear", 4096, 28672, 57344, 7},
               {"sine", "Random - HighGear", 4096, 28672, 57344, 7},
               {"Sine ", "Random - HighGear", 4096, 28672, 57344, 7},
               {"LowGear", "Random - LowGear", 16384, 122880, 245760, 30},
               {"Sine", "Sine", 4096, 200000, 529200, 50},
               {"Shock", "Shock", 65536, 316144, 524288, 1},
               {"ShockShort", "ShockShort", 32768, 185072, 262144, 1},
               {"DemoShockShort", "ShockShort", 32768, 0, 0, 0}};
  for (const auto& [tail, text, fft_size, play_bytes, capture_bytes, events] : cases) {
    const EngineMode mode = ParseEngineMode(tail);
    EXPECT_EQ(std::tuple(mode.text, mode.fft_size, mode.layout.play_bytes,
                         mode.layout.capture_bytes, mode.layout.event_offsets.size()),
              std::tuple(text, fft_size, play_bytes, capture_bytes, events));
  }
  EXPECT_EQ(ParseEngineMode("SETUP").kind, EngineMode::Kind::kSetup);
  // Lower case is accepted for setup alone, so this word ends in the random fallback.
  EXPECT_EQ(ParseEngineMode("view").kind, EngineMode::Kind::kRandom);
}

class EngineWindows : public testing::Test {
 protected:
  std::vector<std::string> StatusLines() const {
    std::vector<std::string> lines;
    for (const char* name :
         {"InputDevice", "InputFormat", "OutputDevice", "OutputFormat", "Mode", "State"}) {
      lines.push_back(driver_.Text(name));
    }
    return lines;
  }

  // Declared before the driver, so it is built first and destroyed last. The programs are locals
  // of the tests and are gone before either.
  rig::Rig rig_{{}, {.name = "Realtek"}};
  forms::Driver driver_{forms::Driver::Clock::kReal};
};

TEST_F(EngineWindows, StatusShowsTheDevicesTheModeAndTheState) {
  {
    const EngineProgram program(ParseEngineMode("Sine"), {});
    EXPECT_EQ(forms::ActiveForm()->Caption(), "Tolvane DSP Engine");
    // With no card of its own to choose, the engine takes the default device. Its controls
    // describe a card of a family that the sine screen is told of.
    EXPECT_THAT(StatusLines(), ElementsAre("default", "44100 Hz, 16-bit Stereo", "default",
                                           "44100 Hz, 16-bit Stereo", "Sine", "fft_size = 4096"));
    EXPECT_EQ(Stats(brantle::HdAudio), 1);
  }
  // The closing brace above has ended the Sine program, so the zero expected of HdAudio below is
  // the demonstration's doing and replaces the 1 that Sine left.
  const EngineProgram program(ParseEngineMode("DemoShock"), {});
  EXPECT_THAT(StatusLines(), ElementsAre("", "0 Hz, 0-bit Stereo", "", "0 Hz, 0-bit Stereo",
                                         "Shock", "fft_size = 65536"));
  EXPECT_EQ(Stats(brantle::HdAudio), 0);
}

TEST_F(EngineWindows, AboutOpensFromTheHelpMenuAndClosesAgain) {
  const EngineProgram program(ParseEngineMode("DemoShock"), {});
  for (const forms::Key key : {forms::Key::kEnter, forms::Key::kEscape}) {
    driver_.ExpectMenu("About...");
    driver_.ExpectPrompt([&](forms::Prompt& about) {
      EXPECT_EQ(about.Title(), "About Tolvane DSP Engine");
      EXPECT_EQ(driver_.Text("AboutVersion"), "Version: 6.00.00");
      about.Press(key);
    });
    driver_.Press(forms::KeyOf('H'), forms::kAlt);
    EXPECT_EQ(forms::ActiveForm()->Caption(), "Tolvane DSP Engine");
  }
}

TEST_F(EngineWindows, ClosingTheWindowAsksFirstAndThenReportsTheEnd) {
  const EngineProgram program(ParseEngineMode("Sine"), {});
  // Cancel must leave the engine running: the acknowledgement stays at AckDone and capture goes
  // on. Only the second attempt, answered with OK, may report AckEngineGone.
  driver_.ExpectBox("Shutting down the DSP Engine should not be done", "Cancel");
  driver_.Press(forms::Key::kEscape);
  EXPECT_EQ(Stats(brantle::EngAck), brantle::AckDone);
  EXPECT_TRUE(rig_.Capturing());

  driver_.ExpectBox("Press OK to exit the DSPEngine.", "OK");
  driver_.CloseWindow();
  EXPECT_EQ(Stats(brantle::EngAck), brantle::AckEngineGone);
  EXPECT_FALSE(rig_.Playing() || rig_.Capturing());
  // A default CardControls is what the rig must show once the engine has let go of the card.
  EXPECT_EQ(rig_.Controls(), rig::CardControls{});
}

TEST_F(EngineWindows, ViewRecordsTheChoiceOnOkOnlyAndTheNextStartUsesIt) {
  // Runs the dialog once and leaves it by the given button. The same pick is made both times, so a
  // difference in the stored settings can come only from Cancel or Ok.
  const auto choose = [&](const char* button) {
    driver_.ExpectPrompt([&, button](forms::Prompt& dialog) {
      EXPECT_EQ(dialog.Title(), "Select Devices");
      EXPECT_THAT(driver_.Find<forms::DropList>("InputDevice").Items(),
                  ElementsAre("Realtek", "default"));
      EXPECT_EQ(driver_.Text("ServerWarning"), "");
      driver_.Pick("InputDevice", "default");
      driver_.Click(button);
    });
    RunView();
  };
  choose("Cancel");
  EXPECT_EQ(host::ReadSettings(), host::Settings{});
  choose("Ok");
  EXPECT_EQ(rig_.CaptureStarts(), 0);

  // Started after the Ok, so it reads the recorded choice: the input is the picked "default",
  // while the output, which was not touched, is still "Realtek".
  const EngineProgram program(ParseEngineMode("Sine"), {});
  EXPECT_EQ(driver_.Text("InputDevice"), "default");
  EXPECT_EQ(driver_.Text("OutputDevice"), "Realtek");
}

TEST_F(EngineWindows, ViewSaysWhenTheDriveCanOnlyGoThroughASoundServer) {
  // The server must live until RunView returns, since the dialog's warning depends on it; without
  // one, the test above expects an empty warning.
  const rig::PulseServer server(support::Sandbox() / "pulse");
  driver_.ExpectPrompt([&](forms::Prompt&) {
    EXPECT_THAT(driver_.Text("ServerWarning"), HasSubstr("only through a sound server"));
    driver_.Click("Cancel");
  });
  RunView();
}

// The rig's devices open no card of this machine itself, so there is none to record.
TEST_F(EngineWindows, SetupRecordsOnlyACardsOwnDeviceAndOpensNothing) {
  RunSetup();
  EXPECT_EQ(ReadDeviceNames(), DeviceNames{});
  EXPECT_EQ(rig_.CaptureStarts(), 0);
}

}  // namespace
}  // namespace dravek
