#include <gmock/gmock.h>

#include <csignal>

#include "library/engine_side.h"
#include "library/operator_side.h"
#include "platform/host/files.h"
#include "platform/host/paths.h"
#include "platform/host/process.h"
#include "tests/support/eventually.h"
#include "tests/support/sandbox.h"

namespace brantle {
namespace {

namespace fs = std::filesystem;
using support::Eventually;
using testing::ElementsAre;
using enum EngineRequest;

const fs::path kEngine = host::ProgramFolder() / "stand_in_engine";

// Signal 0 delivers nothing and only tests whether the process can be signalled. A child that has
// ended but has not been reaped still counts as existing, so false for a child means that it was
// reaped too.
bool Exists(int process) { return ::kill(process, 0) == 0; }

class Launch : public testing::Test {
 protected:
  // Zeroed once attached, so that a 0 after the last code in the list shows that no further
  // request came.
  Launch() {
    SetMessageBox([this](const std::string& text, const std::string& caption) {
      boxes.push_back(caption + ": " + text);
    });
    callEngine(ViewCode::AttachStats, StatsView);
    callEngine(ViewCode::AttachInputSpectrum, requests);
    std::ranges::fill(requests, 0);
  }

  ~Launch() override {
    // A launch that fails still closes the engine before it.
    loadEngine("");
    // The handler holds a pointer to this fixture, so it must go before the fixture does, but only
    // after the closing loadEngine, which may still call it.
    SetMessageBox({});
    callEngine(ViewCode::DetachStats, StatsView);
    callEngine(ViewCode::DetachInputSpectrum, requests);
  }

  // Clears the answer before the launch, or an AckDone left by an earlier engine would end the
  // wait at once. A failed assertion here leaves only this helper; the calling test goes on.
  void Start(const std::string& command_line) {
    StatsView[EngAck] = AckPending;
    ASSERT_EQ(loadEngine(command_line.c_str()), 1);
    ASSERT_TRUE(Answers(AckDone));
  }

  bool Answers(EngAckState state) {
    return Eventually([&] { return StatsView[EngAck] == state; });
  }

  static float Status() {
    SharedArray EngStat(3);
    callEngine(ViewCode::ReadEngineStatus, EngStat);
    return EngStat[0];
  }

  StatsArray StatsView;
  SharedArray requests{kRandomLines};
  std::vector<std::string> boxes;
};

// The link named "Test" is a decoy: splitting the path at its first blank would run /bin/false.
// Blanks before the mode word are dropped and later ones kept, so "   Sine " arrives as "Sine ".
TEST_F(Launch, ThePathMayHoldBlanksAndTheRestIsTheModeWord) {
  const fs::path folder = support::Sandbox() / "Test Lab; $(x)";
  fs::create_directory(folder);
  fs::create_symlink(kEngine, folder / "the engine");
  fs::create_symlink("/bin/false", support::Sandbox() / "Test");
  const std::string path = folder / "the engine";

  const std::pair<std::string, std::string> cases[] = {
      {path, ""},
      {path + " Sine", "Sine"},
      {path + "   Sine ", "Sine "},
      {path + " two words", "two words"},
      {"stand_in_engine LowGear", "LowGear"},
  };
  for (const auto& [command_line, mode] : cases) {
    Start(command_line);
    char received[32];
    getEqSpectrum(received, sizeof received);
    EXPECT_EQ(received, mode) << command_line;
  }

  fs::remove(path);
  EXPECT_EQ(loadEngine((path + " Sine").c_str()), 0) << "the program \"Test\" was started";
}

TEST_F(Launch, EveryRequestArrivesInOrderUnderItsCode) {
  Start(kEngine);
  EXPECT_EQ(Status(), 1);
  EXPECT_TRUE(EngineWindowExists());

  for (const auto request : {StartOutput, StopOutput, Measure, NewDrive, Heartbeat, SetMixer}) {
    EXPECT_TRUE(callEngine(request));
  }
  // Arrives as 8, the low 16 bits of 0x10008, which is why 8 appears a second time in the list
  // below.
  EXPECT_TRUE(callEngine(0x10008, nullptr));
  EXPECT_FALSE(callEngine(0x8001, nullptr)) << "Only its own export may fire a pulse";
  for (const auto post :
       {brantle::GetTargetShockPulseSpectrum, brantle::TransmitShockPulse,
        brantle::ComputeOutputShockPulseTimeSeries, brantle::ComputeOutputShockPulseSpectrum,
        brantle::ComputeReceivedShockPulseSpectrum1, brantle::ComputeReceivedShockPulseSpectrum2,
        brantle::StuffSine, brantle::resetCaptureDevice, brantle::DisableSystemDefaultSound,
        brantle::EnableSystemDefaultSound, brantle::TransmitFirstPulse}) {
    EXPECT_TRUE(post());
  }
  EXPECT_TRUE(callEngine(CloseEngine));
  // Read without waiting, so the status must drop with the posting of CloseEngine and not only
  // when the engine clears it.
  EXPECT_EQ(Status(), 0);

  ASSERT_TRUE(Answers(AckEngineGone));
  EXPECT_THAT(std::vector(requests.begin(), requests.begin() + 20),
              ElementsAre(1, 2, 8, 128, 256, 4096, 8, 0x8000, 0x8001, 0x8002, 0x8004, 0x8005,
                          0x8006, 0x8007, 0x8008, 0x8009, 0x800A, 0x800B, 32, 0));
  EXPECT_TRUE(Eventually([] { return !EngineWindowExists(); }));
}

TEST_F(Launch, StatusZeroDropsControlRequestsButNotCloseEngineOrTheExports) {
  Start(kEngine);
  updateEngineStatus(0);
  EXPECT_FALSE(callEngine(StartOutput));
  EXPECT_TRUE(brantle::resetCaptureDevice());
  EXPECT_TRUE(callEngine(CloseEngine));
  ASSERT_TRUE(Eventually([] { return !EngineWindowExists(); }));
  // The first entry is the export's code, which shows that StartOutput was dropped and not merely
  // delayed.
  EXPECT_THAT(std::vector(requests.begin(), requests.begin() + 3), ElementsAre(0x8008, 32, 0));
  EXPECT_FALSE(brantle::resetCaptureDevice());
}

TEST_F(Launch, AFailedLaunchSaysSoAndLeavesNobodyToPostTo) {
  EXPECT_EQ(loadEngine("/nonexistent/Dravek Sine"), 0);
  EXPECT_THAT(boxes, ElementsAre("Dravek DLL: Failed to launch app (/nonexistent/Dravek Sine)"));
  EXPECT_EQ(Status(), 0);
  EXPECT_FALSE(brantle::TransmitShockPulse());
  EXPECT_FALSE(EngineWindowExists());
}

TEST_F(Launch, ACrashIsReportedButAFailedStartUpIsNot) {
  Start(kEngine);
  ::kill(EngineProcessId(), SIGKILL);
  ASSERT_TRUE(Answers(AckEngineGone));
  EXPECT_EQ(Status(), 0);

  StatsView[EngAck] = AckPending;
  // Start would not do here, for it waits for an AckDone that an engine leaving before ReportReady
  // does not send.
  ASSERT_EQ(loadEngine("stand_in_engine NoDevice"), 1);
  ASSERT_TRUE(Eventually([] { return !Exists(EngineProcessId()); }));
  EXPECT_FALSE(
      Eventually([&] { return StatsView[EngAck] != AckPending; }, std::chrono::milliseconds(50)));
  EXPECT_EQ(Status(), 1);
}

// The healthy engine takes CloseEngine and lists its code, 32. The hung one sleeps without taking
// requests, so the list stays at 0 and it has to be ended by other means. Either way it must be
// gone when loadEngine returns, and loadEngine itself must reset the stale AckEngineGone, since
// the NoDevice successor answers nothing.
TEST_F(Launch, ThePreviousEngineEndsFirstAndCannotAnswerForItsSuccessor) {
  for (const bool hung : {false, true}) {
    Start(hung ? "stand_in_engine Hung" : "stand_in_engine");
    const int previous = EngineProcessId();
    requests[0] = 0;
    StatsView[EngAck] = AckEngineGone;  // As if it had spoken after the caller cleared the word.

    ASSERT_EQ(loadEngine("stand_in_engine NoDevice"), 1);
    EXPECT_FALSE(Exists(previous));
    EXPECT_EQ(requests[0], hung ? 0 : 32);
    EXPECT_EQ(StatsView[EngAck], AckPending);
    EXPECT_EQ(Status(), 1);
  }
}

TEST_F(Launch, TheEngineNoticesAKilledOperatorAndTakesNoMoreOfItsRequests) {
  ASSERT_TRUE(host::ChildProcess::Start(kEngine, {"Operator"}));
  std::string verdict;
  // The engine writes "noticed" only if no request can be taken once the operator is gone. The
  // file may be seen while still empty, hence the wait for some content.
  ASSERT_TRUE(Eventually([&] {
    verdict = host::ReadFile(host::ApplicationFolder()).value_or("");
    return !verdict.empty();
  }));
  EXPECT_EQ(verdict, "noticed");
}

}  // namespace
}  // namespace brantle
