#include <cmath>
#include <cstdlib>
#include <iostream>

#include "operator/random/mode/random_mode.h"
#include "tests/operator/random/run/run_fixture.h"
#include "tests/operator/random/spectra/spectra.h"
#include "tests/support/loop_cases.h"

// The random program and shaker that a first start ships, run as shipped: from the main menu to
// the full test and a STOP, with nothing changed on the way. The table holds the profile, and the
// screen shows the level that the table felt.
//
// CI plays the plain shaker; the whole table runs with
//   QUORVEL_LOOP_MATRIX=1 build/tests/random_shipped_rig_test

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using spectra::Decibels;

struct ShippedCase {
  const char* name;
  rig::Channel sensor;  ///< Where channel 1's accelerometer sits.
  bool ci;
};

std::ostream& operator<<(std::ostream& out, const ShippedCase& c) { return out << c.name; }

const ShippedCase kShippedCases[] = {
    {"RigidFixture", {}, true},
    {"FixtureResonance", {.resonance_hz = 400, .q = 10, .local_mode = true}, false},
};

std::vector<ShippedCase> ShippedCases() {
  return support::LoopCases(kShippedCases, &ShippedCase::ci);
}

class RandomShipped : public RigRun, public testing::WithParamInterface<ShippedCase> {
 protected:
  RandomShipped()
      : RigRun(rig::Shaker{.channels = {{GetParam().sensor, {}}}, .input_droop = true}) {}

  /// From the main menu of a first start, with the program it loads and nothing changed.
  void SetUp() override {
    RanPhase = RandomPhase::kStopped;
    ASSERT_NO_FATAL_FAILURE(EnterEditor(TestKind::kRandom, OpenRandomMode, "IntroRanBut"));
  }

  static void Report(const std::string& figure, const auto& value) {
    std::cout << "[ measured ] " << GetParam().name << ", " << figure << ": " << value << std::endl;
  }
};

TEST_P(RandomShipped, HoldsItsProfileAndShowsTheLevelTheTableFelt) {
  ASSERT_EQ(PgmName, "Standard random");
  // The shipped profile is the usual screening profile, whose level the judge knows. Row 0 is the
  // table's floor below the first break point.
  spectra::Profile shipped;
  for (size_t row = 1; row < BkptTbl.size(); ++row) {
    if (!BkptTbl[row].IsEmpty()) shipped.push_back(BkptTbl[row]);
  }
  ASSERT_EQ(shipped.size(), spectra::kStandard.size());
  for (size_t i = 0; i < shipped.size(); ++i) {
    EXPECT_EQ(shipped[i].frequency, spectra::kStandard[i].frequency);
    EXPECT_EQ(shipped[i].level, spectra::kStandard[i].level);
  }
  ASSERT_TRUE(PressTest());
  const host::Instant started = host::Now();
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(WaitForStatus("At Full Test", 60s));
  Report("Start to \"At Full Test\", s", rig::Seconds(host::Now() - started).count());

  // A minute for the servo to settle, then a minute to judge.
  forms::Wait(60s);
  const rig::Recording recording = Record(60s);
  const double shown = Reading("RrunAccelMeter");
  EXPECT_EQ(Status(), "At Full Test") << Log();
  ASSERT_TRUE(Stop());

  const double felt = rig::Rms(recording.g[0]);
  const spectra::Fit fit = spectra::FitOf(spectra::Welch(recording.g[0]), spectra::kStandard);
  Report("true g rms", felt);
  Report("screen g rms", shown);
  Report("lines", fit);
  EXPECT_NEAR(Decibels(felt / spectra::kStandardGrms), 0, 0.5);
  EXPECT_NEAR(Decibels(shown / felt), 0, 0.5);
  EXPECT_GE(fit.percent_within_2db, 95);
  EXPECT_GE(fit.percent_within_3db, 99);
  EXPECT_EQ(TimesLogged("Abort"), 0) << Log();
  EXPECT_EQ(TimesLogged("Manual Stop"), 1) << Log();
}

INSTANTIATE_TEST_SUITE_P(, RandomShipped, testing::ValuesIn(ShippedCases()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace quorvel
