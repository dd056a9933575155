#include "tests/operator/run/faults.h"

#include "library/operator_side.h"
#include "operator/sine/records/record.h"
#include "tests/operator/sine/run/run_fixture.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

class SineFaults : public Faults<SineRig> {
 protected:
  Result Reach(Phase phase) override {
    if (Result ready = Enter(); !ready) return ready;
    if (phase == Phase::kFullLevel) return StartToFullTest();
    driver_.Click("SrunServoOnBut");
    // The bring-up, once the amplifier is connected.
    return WaitFor(
        [this] { return bench_.unit.DriveConnected() && TimesLogged("At Full Test") == 0; });
  }

  std::string_view WhyOf(Fault fault) const override {
    switch (fault) {
      case Fault::kOperatorKilled: return {};  // None is left to tell.
      case Fault::kEngineKilled:
      case Fault::kEngineSuspended:
      case Fault::kPlayFailed:
      case Fault::kCaptureFailed: return "Drvr Sht Dn|Software Driver Problem";
      case Fault::kUnitSilent: return "Message 7001";
      case Fault::kEmergencyStop: return "Emerg. Stop";
      case Fault::kSensorCut: return "Svo. Loop Open|Low Loop Gain";
      case Fault::kDiskFull: return "Last Test not kept up to date";
    }
    return {};
  }

  std::filesystem::path LastTestLog() const override { return kSineRecords.LastTest().log; }
  void PressStop() override { driver_.Click("SrunStopBut"); }
};

TEST_P(SineFaults, SilenceTheShakerTellTheOperatorWhyAndLeaveReadableRecords) {
  SilenceTellAndKeep();
}

INSTANTIATE_TEST_SUITE_P(, SineFaults, testing::ValuesIn(FaultCases(1)),
                         [](const auto& test) { return NameOf(test.param); });

}  // namespace
}  // namespace quorvel
