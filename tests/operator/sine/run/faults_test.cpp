#include "tests/operator/run/faults.h"

#include "library/operator_side.h"
#include "operator/common/interface_unit.h"
#include "operator/common/run_state.h"
#include "operator/sine/records/record.h"
#include "tests/operator/sine/run/run_fixture.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

class SineFaults : public Faults<SineRig> {
 protected:
  Result Reach(Phase phase) override {
    if (Result ready = Enter(); !ready) return ready;
    if (phase == Phase::kFullLevel) {
      Result reached = StartToFullTest();
      TakeNotes();
      return reached;
    }
    driver_.Click("SrunServoOnBut");
    // The bring-up, once the unit has told the screen that the amplifier is connected.
    Result reached =
        WaitFor([this] { return AmplifierConnected() && TimesLogged("At Full Test") == 0; });
    TakeNotes();
    return reached;
  }

  static bool AmplifierConnected() {
    const std::optional<UnitStatus> unit = ParseStatus(UnitReply);
    return unit && unit->OutEnable && !unit->OutCut;
  }

  FaultWords Words() const override {
    return {.engine = "Drvr Sht Dn|Software Driver Problem",
            .unit_silent = "Message 7001",
            .emergency_stop = "Emerg. Stop",
            .sensor_cut = "Svo. Loop Open|Low Loop Gain"};
  }

  /// With the notes in the log's place, as while the operator writes one.
  void TakeNotes() {
    if (GetParam().fault == Fault::kDiskFull) driver_.Click("SrunTstAnoBut");
  }
  /// Where the notes take away the mark, a data set is logged.
  void WriteALogLine() override {
    if (Works("LogMarkBut")) return driver_.Click("LogMarkBut");
    Choose(driver_, "SrunPrtGphBut", {"Log Data"});
  }
  void ExpectStillToldOfALostRecord() override {
    EXPECT_TRUE(Works("SrunTstLog")) << "The notes hide the log that tells it.";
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
