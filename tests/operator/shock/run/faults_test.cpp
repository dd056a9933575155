#include "tests/operator/run/faults.h"

#include "operator/shock/records/record.h"
#include "tests/operator/shock/run/run_fixture.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

class ShockFaults : public Faults<ShockRig> {
 protected:
  /// The fault comes in the middle of the run's pulses: those that equalise, or the full ones.
  Result Enter() override {
    Open();
    return PressTest();
  }

  Result Reach(Phase phase) override {
    if (Result ready = Enter(); !ready) return ready;
    driver_.Click("ShokRunBut");
    return WaitForLog(phase == Phase::kStartUp ? ", Equalize Pulse" : "Status: Full Test Pulse", 1,
                      90s);
  }

  FaultWords Words() const override {
    return {.engine = "Software Driver Problem|DSP engine stopped",
            .unit_silent = "Message 7001",
            .emergency_stop = "Ext Emergency stop",
            .sensor_cut = "Accel Sig Low"};
  }

  /// Pulses come at most 3 s apart.
  rig::Seconds StillFor() const override { return rig::Seconds(4); }

  std::filesystem::path LastTestLog() const override { return kShockRecords.LastTest().log; }
  // Its last test is written when the test ends.
  bool KeepsRecordWhileRunning() const override { return false; }
  void PressStop() override {
    driver_.Click("ShokRunBut");
    if (WaitFor([this] { return Works("ShokStopBut"); })) driver_.Click("ShokStopBut");
  }
};

TEST_P(ShockFaults, SilenceTheShakerTellTheOperatorWhyAndLeaveReadableRecords) {
  SilenceTellAndKeep();
}

INSTANTIATE_TEST_SUITE_P(, ShockFaults, testing::ValuesIn(FaultCases(1)),
                         [](const auto& test) { return NameOf(test.param); });

}  // namespace
}  // namespace quorvel
