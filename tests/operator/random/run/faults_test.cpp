#include "tests/operator/run/faults.h"

#include <optional>

#include "tests/operator/random/run/run_fixture.h"
#include "tests/operator/run/record_actions.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

/// What the operator is to read, in a box, the status or the log.
std::string_view WhyOf(Fault fault) {
  switch (fault) {
    case Fault::kEngineKilled:
    case Fault::kEngineSuspended:
    case Fault::kPlayFailed:
    case Fault::kCaptureFailed: return "/SE 9";
    case Fault::kUnitSilent: return "/SN";
    case Fault::kEmergencyStop: return "Emerg Stop";
    case Fault::kSensorCut: return "Accel Prblm";
    case Fault::kDiskFull: return "Last Test not kept up to date";
  }
  return {};
}

class RandomFaults : public RigRun, public testing::WithParamInterface<FaultCase> {
 protected:
  Result Reach(Phase phase) {
    if (Result ready = PressTest(); !ready) return ready;
    driver_.Click("RrunRunBut");
    return phase == Phase::kStartUp ? WaitForStatus("Pretest Equalize", 60s)
                                    : WaitForStatus("At Full Test", 120s);
  }

  std::string Told() const { return boxes_.Text() + Status() + '\n' + Log(); }

  BoxesSeen boxes_{driver_};
};

TEST_P(RandomFaults, SilenceTheShakerTellTheOperatorWhyAndLeaveReadableRecords) {
  const auto [fault, phase] = GetParam();
  std::optional<SmallDisk> disk;
  if (fault == Fault::kDiskFull && !disk.emplace().Refused().empty()) {
    GTEST_SKIP() << disk->Refused();
  }
  ASSERT_TRUE(Reach(phase));
  Cause(fault, bench_, disk ? &*disk : nullptr);
  // A full disk is no reason to end a test, nor to hold up its STOP.
  if (fault == Fault::kDiskFull) driver_.Click("RrunStopBut");

  EXPECT_TRUE(WaitForStillTable(10s)) << Told();
  if (fault == Fault::kUnitSilent) bench_.unit.SetSilent(false);
  ASSERT_TRUE(WaitForEndOfStop());
  EXPECT_FALSE(bench_.unit.DriveConnected());
  const std::string_view why = WhyOf(fault);
  EXPECT_TRUE(WaitFor([&] { return Told().find(why) != std::string::npos; }, 30s))
      << "Not told " << why << ":\n"
      << Told();
  ReportTold(boxes_.Text(), Status());

  const std::string log = Log();
  Choose(driver_, "LogRecallBut", {"Last Test"});
  EXPECT_EQ(boxes_.Text().find("not found"), std::string::npos) << boxes_.Text();
  if (fault == Fault::kDiskFull) {
    ExpectKeptBefore(Log(), log);
  } else {
    EXPECT_EQ(Log(), log);
  }
}

INSTANTIATE_TEST_SUITE_P(, RandomFaults, testing::ValuesIn(FaultCases(0)),
                         [](const auto& test) { return NameOf(test.param); });

}  // namespace
}  // namespace quorvel
