#include "tests/operator/run/faults.h"

#include "operator/random/records/record.h"
#include "tests/operator/random/run/run_fixture.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

class RandomFaults : public Faults<RigRun> {
 protected:
  Result Reach(Phase phase) override {
    if (Result ready = Enter(); !ready) return ready;
    driver_.Click("RrunRunBut");
    return phase == Phase::kStartUp ? WaitForStatus("Pretest Equalize", 60s)
                                    : WaitForStatus("At Full Test", 120s);
  }

  FaultWords Words() const override {
    return {.engine = "/SE 9",
            .unit_silent = "/SN",
            .emergency_stop = "Emerg Stop",
            // The servo's test of its own signal, or the channel's watch: both name the channel.
            .sensor_cut = "Ch1 Sig Low"};
  }

  std::string Shown() const override { return Status() + '\n' + Log(); }

  // Every stage of the way up shows a status of its own; the lost record stays in sight beside
  // each of them.
  void ExpectStillToldOfALostRecord() override {
    const auto whole_status = [this] { return driver_.Text("RrunSysStat"); };
    EXPECT_THAT(whole_status(), testing::HasSubstr("Last Test not kept"));
    if (GetParam().phase == Phase::kStartUp) {
      ASSERT_TRUE(WaitForStatus("At Full Test", 120s));
      EXPECT_THAT(whole_status(), testing::HasSubstr("Last Test not kept"));
    }
  }
  std::filesystem::path LastTestLog() const override { return kRandomRecords.LastTest().log; }
  void PressStop() override { driver_.Click("RrunStopBut"); }
};

TEST_P(RandomFaults, SilenceTheShakerTellTheOperatorWhyAndLeaveReadableRecords) {
  SilenceTellAndKeep();
}

INSTANTIATE_TEST_SUITE_P(, RandomFaults, testing::ValuesIn(FaultCases(0)),
                         [](const auto& test) { return NameOf(test.param); });

}  // namespace
}  // namespace quorvel
