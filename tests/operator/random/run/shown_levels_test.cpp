#include <array>
#include <cmath>
#include <iostream>
#include <sstream>
#include <string>

#include "tests/operator/random/run/run_fixture.h"
#include "tests/operator/random/spectra/spectra.h"
#include "tests/support/loop_cases.h"

// The level that the meter shows and the log writes, against the table's, from the arrival at the
// full test on. The servo's and the channels' own averages hold the way up for a minute; what the
// operator reads must not. A channel that does not control is measured seldom, and its column is
// judged at the arrival as well. CI plays two rows; the whole table runs with
//   QUORVEL_LOOP_MATRIX=1 build/tests/random_levels_test

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using spectra::Decibels;

// As the table's level is judged, over the last few seconds.
constexpr auto kTrueSpan = 4s;
constexpr double kMostErrorDb = 0.5;

struct LevelCase {
  const char* name;
  Resolution resolution;
  const spectra::Profile* profile;
  bool in_ci;
};

std::ostream& operator<<(std::ostream& out, const LevelCase& c) { return out << c.name; }

const LevelCase kLevelCases[] = {
    {"Fine", Resolution::kFine, &spectra::kLowBand, true},
    {"TwoHz", Resolution::k2Hz, &spectra::kStandard, true},
    {"SixHz", Resolution::k6Hz, &spectra::kStandard, false},
    {"TenHz", Resolution::k10Hz, &spectra::kStandard, false},
};

class LevelsOnTheRig : public RigRun {
 protected:
  void Load(const LevelCase& level) {
    BkptTbl = {};
    std::ranges::copy(*level.profile, BkptTbl.begin() + 1);
    PgmParm.resolution = level.resolution;
  }

  /// Control, channel 1 and channel 2, of the newest line of the log with this comment.
  std::array<double, 3> Logged(std::string_view comment) const {
    const std::string log = Log();
    const size_t at = log.find(comment);
    EXPECT_NE(at, std::string::npos) << log;
    std::istringstream line(log.substr(log.rfind('\n', at) + 1));
    std::string time;
    std::array<double, 3> levels{};
    line >> time >> levels[0];
    line.ignore(1);  // A commanded level ends in "c".
    line >> levels[1] >> levels[2];
    return levels;
  }

  /// Each of the table's channels over the last `span`, as its sensor reads it (`sensed` times the
  /// true level), against what the log wrote of it.
  void ExpectLogged(std::string_view comment, bool control_measured, rig::Seconds span = kTrueSpan,
                    std::array<double, 2> sensed = {1, 1}) {
    const rig::Recording recording = bench_.Last(span);
    const std::array<double, 3> logged = Logged(comment);
    const double channel1 = sensed[0] * rig::Rms(recording.g[0]);
    const double channel2 = sensed[1] * rig::Rms(recording.g[1]);
    std::cout << "[ measured ] " << comment << ": logged " << logged[0] << ' ' << logged[1] << ' '
              << logged[2] << ", true " << channel1 << ' ' << channel2 << std::endl;
    if (control_measured) {
      EXPECT_NEAR(Decibels(logged[0] / channel1), 0, kMostErrorDb) << comment;
    }
    EXPECT_NEAR(Decibels(logged[1] / channel1), 0, kMostErrorDb) << comment;
    EXPECT_NEAR(Decibels(logged[2] / channel2), 0, kMostErrorDb) << comment;
  }
};

class ShownLevels : public LevelsOnTheRig, public testing::WithParamInterface<LevelCase> {};

TEST_P(ShownLevels, FollowTheTableFromTheArrivalAtFullTest) {
  Load(GetParam());
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest(150s));
  // Written at the arrival, with the levels of the table then.
  ASSERT_EQ(TimesLogged("At Full Test"), 1) << Log();
  ExpectLogged("At Full Test", false);

  // From 10 s on, while the long averages would still be a dB or more under the table.
  forms::Wait(10s);
  double worst_db = 0;
  for (int second = 0; second <= 20; ++second) {
    const double error =
        Decibels(Reading("RrunAccelMeter") / rig::Rms(bench_.Last(kTrueSpan).g[0]));
    if (std::abs(error) > std::abs(worst_db)) worst_db = error;
    if (second % 10 == 0) {
      driver_.Click("LogMarkBut");
      ExpectLogged("Mark Log", true);
    }
    forms::Wait(1s);
  }
  std::cout << "[ measured ] meter against the table, worst dB: " << worst_db << std::endl;
  EXPECT_LE(std::abs(worst_db), kMostErrorDb);
  EXPECT_EQ(Status(), "At Full Test") << Log();
  ASSERT_TRUE(Stop());
}

// A resumed test brings its drive back up and claims the full test again a few seconds later. The
// readings held the silence and the ramp; the row written then must not. The table has been at its
// level for less than the usual span, so it is judged over the last two seconds.
TEST_F(LevelsOnTheRig, FollowTheTableFromTheArrivalAfterAResume) {
  Load(kLevelCases[1]);
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest(150s));
  forms::Wait(5s);
  ASSERT_TRUE(Stop());
  driver_.Click("RrunResumeBut");
  ASSERT_TRUE(WaitForLog("Man. Resume"));
  ASSERT_TRUE(WaitForLog("At Full Test", 2, 60s));
  ExpectLogged("At Full Test", false, 2s);
  ASSERT_TRUE(Stop());
}

// A channel that does not control is shown through its share of the control's level. Here its
// sensor reads twice what the program takes it for, and is then lost, and the column follows each.
TEST_F(LevelsOnTheRig, FollowAWatchingChannelThroughItsOwnShareAndItsLoss) {
  Load(kLevelCases[1]);
  ChangeShaker([](rig::Shaker& shaker) { shaker.channels[1].mv_per_g = 200; });
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest(150s));
  ExpectLogged("At Full Test", false, kTrueSpan, {1, 2});

  ChangeShaker([](rig::Shaker& shaker) { shaker.channels[1].connected = false; });
  forms::Wait(5s);
  driver_.Click("LogMarkBut");
  const double lost = Logged("Mark Log")[2];
  std::cout << "[ measured ] channel 2 lost 5 s before: logged " << lost << std::endl;
  EXPECT_LT(lost, 0.1 * 2 * rig::Rms(bench_.Last(kTrueSpan).g[1]));
  EXPECT_EQ(Status(), "At Full Test") << Log();
  ASSERT_TRUE(Stop());
}

// Under average control, one sensor that changes moves both channels' shares of the control.
TEST_F(LevelsOnTheRig, FollowBothChannelsOfAnAverageWhenOneSensorChanges) {
  Load(kLevelCases[1]);
  CtlChan = ControlMode::kAverage;
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest(150s));
  forms::Wait(5s);
  ChangeShaker([](rig::Shaker& shaker) { shaker.channels[1].mv_per_g = 50; });
  forms::Wait(10s);
  driver_.Click("LogMarkBut");
  ExpectLogged("Mark Log", false, kTrueSpan, {1, 0.5});
  ASSERT_TRUE(Stop());
}

INSTANTIATE_TEST_SUITE_P(RandomRun, ShownLevels,
                         testing::ValuesIn(support::LoopCases(kLevelCases, &LevelCase::in_ci)),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace quorvel
