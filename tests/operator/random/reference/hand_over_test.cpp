/*
 * Checks RanRefSpec, which turns the break point table and settings into what a run reads: the
 * line spectrum, its overall level and displacement, the limits of the shaker and the control
 * mode. It also fills in missing settings and returns false for a profile that cannot be run. The
 * fixture clears Program, and Define writes a profile into the table, so a test changes only what
 * it is about before it calls RanRefSpec.
 */
#include "operator/random/reference/hand_over.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "operator/common/run_state.h"
#include "operator/common/shaker_limits.h"
#include "operator/common/test_state.h"
#include "operator/random/reference/profile.h"

namespace quorvel {
namespace {

using Points = std::vector<BreakPoint>;

const Points kStandard = {{20, 0, 0.01F}, {80, 0, 0.04F}, {350, 0, 0.04F}, {2000, 0, 0.007F}};

class HandOver : public testing::Test {
 protected:
  HandOver() {
    Program = {};
    DemoMode = true;
    Define(kStandard);
  }

  static void Define(const Points& points) {
    // Clearing first matters, as a frequency of 0 ends the table and rows of a longer profile
    // would otherwise follow. Row 0 is left for the start row, which RanRefSpec works out.
    BkptTbl = {};
    std::ranges::copy(points, BkptTbl.begin() + 1);
  }
};

TEST_F(HandOver, GivesTheRunTheStandardProfile) {
  Vsys = {.name = "Shaker", .payload_weight = 10, .armature_weight = 5, .max_random_force = 300};
  PgmName = "Name";
  PgmMemo = "Memo";
  ASSERT_TRUE(RanRefSpec());

  EXPECT_FLOAT_EQ(LineDf, 1.953F);
  EXPECT_EQ(RefLineSum, 1014);
  EXPECT_NEAR(RefGrms, 6.058, 0.002);
  EXPECT_EQ(PgmParm.reference_grms, RefGrms);
  EXPECT_EQ(DmdGrmsTxt, "6.06");
  EXPECT_EQ(RefFLo, 20);
  EXPECT_EQ(RefFHi, 2000);
  // 300 of force on 10 + 5 of weight gives 20 g. No displacement limit was set, and 1000 stands in
  // for it.
  EXPECT_EQ(VsysMaxG, 20);
  EXPECT_EQ(VsysMaxDisp, 1000);
  EXPECT_EQ(HdrText, "Name\r\nMemo\r\nShaker");

  for (int line = 1; line <= kLastLine; ++line) {
    const double f = line * 1.953;
    // The three terms are the rise from 0.01 to 0.04, the flat part and the fall from 0.04 to
    // 0.007. Where they cross, at 80 and 350 Hz, the smallest is the profile.
    const double level = f < 20 || f > 2000 ? 9.9e-7 : std::min({f / 2000, 0.04, 14 / f});
    ASSERT_NEAR(RefSpec[line], level, level * 1e-5) << "line " << line;
  }
  // A level proportional to frequency doubles with each octave, which is 10 * log10(2) = 3.0103
  // dB.
  EXPECT_NEAR(BkptTbl[2].slope, 3.0103, 1e-4);
  EXPECT_NEAR(BkptTbl[4].slope, -3.0103, 1e-4);
}

TEST_F(HandOver, DisplacementIsThatOfThreeSigmaPeakToPeak) {
  // A flat band from edge to edge of lines 10 to 200, whose integral is known.
  const double low = 9.5 * 1.953;
  const double high = 200.5 * 1.953;
  Define({{static_cast<float>(low), 0, 0.1F}, {static_cast<float>(high), 0, 0.1F}});
  ASSERT_TRUE(RanRefSpec());
  // Displacement density falls with the fourth power of frequency, so the integral over the flat
  // band is (low^-3 - high^-3) / 3. The 6 spans three sigma to either side.
  EXPECT_NEAR(RefDispPP, 6 * 9.78 * std::sqrt(0.1 * (std::pow(low, -3) - std::pow(high, -3)) / 3),
              1e-4);
}

TEST_F(HandOver, OverallLevelAgreesWithTheLinesThatTheServoControls) {
  const Points profiles[] = {
      {{100, 0, 1}, {103, 0, 1}},
      {{4, 3, 0.5F}, {12, 0, 0.5F}},
      {{50, 6, 0.04F}, {100, 0, 0.04F}, {100.01F, 0, 2}, {110, 0, 2}, {500, 0, 0.001F}},
  };
  for (const Points& profile : profiles) {
    for (const Resolution resolution : {Resolution::kFine, Resolution::k10Hz}) {
      Define(profile);
      PgmParm.resolution = resolution;
      ASSERT_TRUE(RanRefSpec());
      for (const int trim : {390, 400, 410}) {
        InFreqCal = trim;
        RebuildRefSpec();
        EXPECT_NEAR(LineDf, (resolution == Resolution::kFine ? 0.4883 : 1.953) * trim / 400, 1e-6);
        const double sum = std::accumulate(RefSpec.begin(), RefSpec.end(), 0.0);
        EXPECT_NEAR(RefGrms, std::sqrt(sum * LineDf), RefGrms * 1e-3);
        EXPECT_EQ(RefSpec[1], kFloorLevel);
      }
    }
  }
}

TEST_F(HandOver, StartRowLiesOnTheFirstSlopeWhoseLinesAreNotCounted) {
  // 6.0206 dB per octave means a level that grows with the square of frequency. It meets the floor
  // of 9.9e-7 at about 0.2 Hz, where row 0 is expected.
  BkptTbl[1].slope = 6.0206F;
  PgmTbl.log_bandwidth = true;
  ASSERT_TRUE(RanRefSpec());
  EXPECT_NEAR(BkptTbl[0].frequency, 20 * std::sqrt(9.9e-7 / 0.01), 1e-4);
  EXPECT_NEAR(RefSpec[5], 0.01 * std::pow(5 * 1.953 / 20, 2), 1e-7);
  double weights = 0;
  for (int line = 11; line <= 1024; ++line) weights += 1 / std::log(line);
  EXPECT_NEAR(RefLineSum, weights, 1e-3);

  // Slopes that are negative, zero, tiny or huge count as none. The profile then starts with a
  // vertical edge just below 20 Hz.
  for (const float no_start_slope : {-1000.0F, 0.0F, 0.01F, 2000.0F}) {
    BkptTbl[1].slope = no_start_slope;
    ASSERT_TRUE(RanRefSpec());
    EXPECT_NEAR(BkptTbl[0].frequency, 19.99, 0.005);
    EXPECT_EQ(BkptTbl[0].level, kFloorLevel);
    EXPECT_GT(BkptTbl[1].slope, kVerticalSlope);
  }
}

TEST_F(HandOver, RefusesAProfileThatCannotBeRun) {
  const Points profiles[] = {
      {},
      {{20, 0, 1}},
      {{20, 0, 1}, {80, 0, -1}},
      {{20, 0, 1}, {20, 0, 2}},
      {{80, 0, 1}, {20, 0, 1}, {100, 0, 1}},
      {{3, 0, 1}, {80, 0, 1}},
      {{20, 0, 1}, {2100, 0, 1}},
      {{20, 0, 1e-7F}, {80, 0, 1}},
      {{20, 0, 1}, {80, 0, 3e38F}},
      {{20, 0, 1}, {21, 0, 1}},  // Between two lines.
  };
  for (const Points& profile : profiles) {
    Define(profile);
    EXPECT_FALSE(RanRefSpec()) << &profile - profiles;
    // Even a refused profile must leave a finite overall level behind, as with the 3e38 that could
    // overflow it.
    EXPECT_TRUE(std::isfinite(RefGrms)) << &profile - profiles;
  }
}

TEST_F(HandOver, FillsInWhatAnOldFileLeftEmpty) {
  PgmTbl.alarm_high = true;
  PgmParm.cycling = true;
  PgmParm.run_time = "1:2:3";
  PgmParm.pretest_level = 6;
  ASSERT_TRUE(RanRefSpec());
  EXPECT_EQ(ClipLvl, 3);
  EXPECT_EQ(Vsys.clip_or_kurtosis, 3);
  EXPECT_EQ(PgmTbl.detect_bandwidth, 10);
  EXPECT_FALSE(PgmTbl.alarm_high);
  EXPECT_FALSE(PgmParm.cycling);
  EXPECT_EQ(PgmParm.run_time, "01:02:03");
  EXPECT_EQ(PgmParm.on_time, "00:01:00");
  EXPECT_EQ(PgmParm.pretest_level, 0);
  EXPECT_EQ(VsysMaxG, 1000000);
}

TEST_F(HandOver, ControlsOnLiveAccelerometersOnly) {
  using enum ControlMode;
  const struct {
    double first, second;
    bool force;
    ControlMode wanted, given;
  } cases[] = {
      {100, 100, false, kAverage, kAverage},    {100, 0.001, false, kAverage, kChannel1},
      {0.001, 10, false, kExtremal, kChannel2}, {0, 0, false, kChannel2, kChannel1},
      {100, 10, true, kAverage, kChannel1},     {100, 10, false, kResonanceDwell, kChannel1},
  };
  for (const auto& c : cases) {
    ChanTbl[1].sensitivity = c.first;
    ChanTbl[2].sensitivity = c.second;
    Program.random_force = {c.force, 50};
    CtlChan = c.wanted;
    ASSERT_TRUE(RanRefSpec());
    EXPECT_EQ(CtlChan, c.given) << &c - cases;
    // With both sensitivities 0, channel 1 is chosen and must come out switched on.
    EXPECT_TRUE(ChanTbl[c.given == kChannel2 ? 2 : 1].IsOn());
  }
}

}  // namespace
}  // namespace quorvel
