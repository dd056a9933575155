#include <filesystem>

#include "library/operator_side.h"
#include "operator/common/calibration.h"
#include "operator/common/run_state.h"
#include "platform/forms/events.h"
#include "platform/host/files.h"
#include "platform/host/paths.h"
#include "tests/operator/shock/program/shock_fixture.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

/// The test screen of a demonstration, with its engine answering on the real clock.
class ShockTestScreen : public ShockScreenTest {
 protected:
  ShockTestScreen() : ShockScreenTest(forms::Driver::Clock::kReal) {}
  ~ShockTestScreen() override { brantle::callEngine(brantle::EngineRequest::CloseEngine); }
};

struct Sensitivities {
  double channel1, channel2;  ///< mV/g
  float factor1, factor2;     ///< By which the engine multiplies each channel's counts.
};

TEST_F(ShockTestScreen, EveryEntryScalesTheChannelsBySensitivityAndSetsTheControlCutoff) {
  // The nominal calibration of a demonstration is 100 mV/g; a channel that is off reads nothing.
  const Sensitivities cases[] = {{100, 100, 1, 1}, {10, 200, 10, 0.5F}, {0.1, 50, 0.001F, 2}};
  for (const Sensitivities& sensitivities : cases) {
    SCOPED_TRACE(sensitivities.channel1);
    Open([&] {
      ChanTbl[1].sensitivity = sensitivities.channel1;
      ChanTbl[2].sensitivity = sensitivities.channel2;
      Pulse = {.shape = PulseShape::kHalfSine, .peak = 5, .duration = 11};
    });
    user_.Pick("FreqRange", "Auto");
    user_.Click("ShokTestBut");
    EXPECT_EQ(user_.Text("ShokTestBut"), "Progra&m");
    EXPECT_FLOAT_EQ(brantle::Stats(brantle::Ch1Cal), sensitivities.factor1);
    EXPECT_FLOAT_EQ(brantle::Stats(brantle::Ch2Cal), sensitivities.factor2);
    // The automatic cutoff of an 11 ms half sine, 145 Hz, as a bin of the 750 ms frame.
    EXPECT_EQ(brantle::Stats(brantle::Spare39), 107);
    // The header says what the screen is ready for.
    EXPECT_THAT(user_.Text("ShokTstLog"), testing::HasSubstr("   Status: Ready for Start"));
    user_.Click("ShokTestBut");
    EXPECT_EQ(user_.Text("ShokTestBut"), "&Test");
  }
}

TEST_F(ShockTestScreen, AStartScalesTheChannelsAgainWhateverTheEngineWasLeftWith) {
  Open([] {
    ChanTbl[1].sensitivity = 10;
    ChanTbl[2].sensitivity = 50;
    Pulse.peak = 5;
  });
  user_.Click("ShokTestBut");
  // As an engine that was started afresh leaves them: a 10 mV/g test would shake ten times over.
  brantle::Stats(brantle::Ch1Cal) = 1;
  brantle::Stats(brantle::Ch2Cal) = 1;
  brantle::Stats(brantle::Spare39) = 0;
  user_.Click("ShokRunBut");
  ASSERT_TRUE(forms::WaitUntil([] { return brantle::Stats(brantle::Ch1Cal) != 1; }, 30s));
  EXPECT_FLOAT_EQ(brantle::Stats(brantle::Ch1Cal), 100.0F / 10);
  EXPECT_FLOAT_EQ(brantle::Stats(brantle::Ch2Cal), 100.0F / 50);
  EXPECT_GT(brantle::Stats(brantle::Spare39), 0);
}

TEST_F(ShockTestScreen, WithoutACalibrationFileItCanTakeTheEntrySaysSoAndScalesByNominalValues) {
  ModelCode.clear();
  const std::filesystem::path file = host::PathOf(host::Folder::kQVUtil) / "CalInfo";
  std::filesystem::remove(file);
  // Once as the engine starts, and again as the test screen is entered.
  user_.ExpectBox("Could not find the CalInfo file");
  Open([] { ChanTbl[1].sensitivity = 10; });
  user_.ExpectBox("Could not find the CalInfo file");
  user_.Click("ShokTestBut");
  EXPECT_EQ(user_.Text("ShokTestBut"), "Progra&m");
  EXPECT_FLOAT_EQ(brantle::Stats(brantle::Ch1Cal), Calibration::kNominalFactor / 10);

  // Factors that no calibration panel sets count as no file: taken, 10 would shake ten times over.
  user_.Click("ShokTestBut");
  ASSERT_FALSE(host::ReplaceFile(file, "10,10,400,\"r\",\"C\",10,10,\"s\",\"k\"\r\n"));
  user_.ExpectBox("The CalInfo file holds no calibration that the panels make");
  user_.Click("ShokTestBut");
  EXPECT_EQ(user_.Text("ShokTestBut"), "Progra&m");
  EXPECT_FLOAT_EQ(brantle::Stats(brantle::Ch1Cal), Calibration::kNominalFactor / 10);
}

TEST_F(ShockTestScreen, TheMetersOfAShockSpectrumAreTitledForItsResponseSpectrum) {
  const struct {
    PulseShape shape;
    const char* meter;
    const char* rows;
  } cases[] = {
      {PulseShape::kShockSpectrum, "SRS Accel.", "SRS"},
      {PulseShape::kHalfSine, "Acceleration", "Channel"},
  };
  for (const auto& c : cases) {
    Open([&] { Pulse = {.shape = c.shape, .peak = 10, .duration = 11}; });
    user_.Click("ShokTestBut");
    EXPECT_EQ(user_.Text("ShokAccMtrLbl"), c.meter);
    EXPECT_EQ(user_.Text("DetChanLbl"), c.rows);
    user_.Click("ShokTestBut");
  }
}

TEST_F(ShockTestScreen, AnUnsavedTestIsKeptUntilTheOperatorLetsItGo) {
  // Equalised, it waits for the operator's first full pulse.
  Open([] {
    Pulse.peak = 5;
    Vsys.abort_on_limit = false;
    PgmParm.manual_equalisation = false;
    PgmParm.pulse_trigger = PulseTrigger::kManual;
  });
  user_.Click("ShokTestBut");
  user_.Click("ShokRunBut");
  ASSERT_TRUE(forms::WaitUntil([this] { return Enabled("ShokStopBut"); }, 30s))
      << user_.Text("ShokSysStatus") << "\n"
      << user_.Text("ShokTstLog");
  user_.Click("ShokStopBut");
  ASSERT_TRUE(
      forms::WaitUntil([this] { return user_.Text("ShokSysStatus") == "Output Off"; }, 30s));

  user_.ExpectBox("This test not saved, save now?", "Cancel");
  user_.Click("ShokTestBut");
  EXPECT_EQ(ShokMode, ShockScreen::kRun);
  EXPECT_EQ(brantle::Stats(brantle::WatchdogMs), 4500);

  user_.ExpectBox("This test not saved, save now?", "No");
  user_.Click("ShokTestBut");
  EXPECT_EQ(ShokMode, ShockScreen::kProgram);
  EXPECT_EQ(user_.Text("ShokTestBut"), "&Test");
}

}  // namespace
}  // namespace quorvel
