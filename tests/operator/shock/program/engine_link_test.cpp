#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "library/operator_side.h"
#include "operator/common/calibration.h"
#include "operator/common/run_state.h"
#include "platform/forms/events.h"
#include "tests/operator/shock/program/shock_fixture.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

/// The screen with the engine that it starts, on the real clock.
class ShockEngine : public ShockScreenTest {
 protected:
  ShockEngine() : ShockScreenTest(forms::Driver::Clock::kReal) {}
  ~ShockEngine() override { brantle::callEngine(brantle::EngineRequest::CloseEngine); }

  /// The engine's command line, with blanks between its words; empty once it has ended.
  static std::string EngineCommand() {
    std::ifstream file("/proc/" + std::to_string(brantle::EngineProcessId()) + "/cmdline");
    std::string command, word;
    while (std::getline(file, word, '\0')) command += (command.empty() ? "" : " ") + word;
    return command;
  }

  /// Until the engine that runs says it is ready and idle.
  static bool EngineIdle() {
    return forms::WaitUntil(
        [] {
          return brantle::EngineWindowExists() &&
                 brantle::Stats(brantle::EngAck) == brantle::AckDone;
        },
        20s);
  }
};

TEST_F(ShockEngine, RunsInTheModeOfTheFrameFromLoadUntilExit) {
  Open();
  ASSERT_TRUE(EngineIdle());
  EXPECT_THAT(EngineCommand(), HasSubstr("DemoShockShort"));
  // The start's own settings, with the nominal calibration of a demonstration.
  EXPECT_EQ(brantle::Stats(brantle::WatchdogMs), 9000);
  EXPECT_EQ(brantle::Stats(brantle::Ch1Cal), 1);
  EXPECT_EQ(brantle::Stats(brantle::OutClip), 32767);
  EXPECT_FLOAT_EQ(brantle::Stats(brantle::ShokThresh), 1368);

  // The long frame needs an engine of its own.
  const int short_engine = brantle::EngineProcessId();
  user_.ExpectMenu("1500 msec Frame, 0.7 Hz resolution");
  user_.Click("ShokBut");
  ASSERT_TRUE(EngineIdle());
  EXPECT_NE(brantle::EngineProcessId(), short_engine);
  EXPECT_THAT(EngineCommand(), HasSubstr("DemoShock"));
  EXPECT_THAT(EngineCommand(), testing::Not(HasSubstr("Short")));
  EXPECT_TRUE(ShokFrame15);
  EXPECT_TRUE(Pulse.long_frame);

  // Choosing the frame in force changes nothing.
  const int long_engine = brantle::EngineProcessId();
  user_.ExpectMenu("1500 msec Frame, 0.7 Hz resolution");
  user_.Click("ShokBut");
  EXPECT_EQ(brantle::EngineProcessId(), long_engine);

  user_.Click("ShokExitBut");
  EXPECT_TRUE(forms::WaitUntil([] { return !brantle::EngineWindowExists(); }, 10s));
  EXPECT_EQ(brantle::EngineStatus(), 0);
}

TEST_F(ShockEngine, ALostEngineIsStartedAgainWithoutABoxOnTheProgramScreen) {
  Open();
  ASSERT_TRUE(EngineIdle());
  const int lost = brantle::EngineProcessId();
  ::kill(lost, SIGKILL);
  EXPECT_TRUE(forms::WaitUntil(
      [&] { return brantle::EngineProcessId() != lost && brantle::EngineWindowExists(); }, 20s));
  EXPECT_THAT(EngineCommand(), HasSubstr("DemoShockShort"));
  ASSERT_TRUE(EngineIdle());
}

TEST_F(ShockEngine, APulseTooLongForTheShortFrameKeepsTheLongOneAndItsEngine) {
  Open([] {
    Pulse.long_frame = true;
    Pulse.shape = PulseShape::kHalfSine;
    Pulse.peak = 1;
    Pulse.pre_post = PrePostOpt::kMinimumDisplacement;
    Pulse.duration = 120;
  });
  // With its pre- and post-pulses, it fits only into 1500 ms.
  ASSERT_GT(ShokSegDur.pre_pulse + ShokSegDur.pulse + ShokSegDur.post_pulse, 500);
  ASSERT_TRUE(EngineIdle());
  const int engine = brantle::EngineProcessId();
  user_.ExpectMenu("750 msec Frame, 1.4 Hz resolution");
  user_.ExpectBox("Window must be at least 1.5 times the length of the specified pulse");
  // Offered again, with the long frame marked.
  user_.ExpectMenu("Cancel");
  user_.Click("ShokBut");
  EXPECT_TRUE(Pulse.long_frame);
  EXPECT_TRUE(ShokFrame15);
  EXPECT_EQ(brantle::EngineProcessId(), engine);
}

TEST_F(ShockEngine, MissingCalibrationAndEqualisationAreToldAndTheStartGoesOnNominal) {
  ModelCode.clear();
  std::filesystem::remove(host::PathOf(host::Folder::kQVUtil) / "CalInfo");
  std::filesystem::remove(host::PathOf(host::Folder::kQVUtil) / "Eq08");
  CalComp = "A";
  user_.ExpectBox("Could not find the CalInfo file, will continue with nominal calibration values");
  user_.ExpectBox("Cannot find the Equalization file");
  Open();
  EXPECT_EQ(CalComp, "C");
  EXPECT_EQ(SinCalCh1, Calibration::kNominalFactor);
}

}  // namespace
}  // namespace quorvel
