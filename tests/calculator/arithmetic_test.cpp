/*
 * Checks the calculator's formulas and its handling of entries without opening a window. The
 * closed formulas of SolveSine and Integrate are held against slow numerical integration done
 * here, which shares no code with them; shock pulses and one random profile are held against fixed
 * figures. The later tests cover how a table of break points is sorted and floored before it is
 * integrated, and how typed text becomes a stored value and is shown again.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "calculator/motion.h"
#include "calculator/spectrum.h"
#include "calculator/units.h"

namespace tansolv {
namespace {

using enum Quantity;
using std::numbers::pi;
using testing::ElementsAreArray;
using Table = std::vector<BreakPoint>;

constexpr double kStandardGravity = 9.80665 / 0.0254;  // in/s²

// The tolerance is relative, so an expected 0 must be met exactly, and a negative expectation
// would give a negative tolerance, which FloatNear refuses.
auto Close(double expected) { return testing::FloatNear(expected, expected * 1e-5); }

/// Steps through half a period from the lowest point, where the table is at rest.
Motion IntegrateSine(float g, float hertz) {
  constexpr int kSteps = 20000;
  // At 100 Hz half a period is 5 ms, so a step is 0.25 µs.
  const double step = 0.5 / hertz / kSteps;
  double velocity = 0;
  double fastest = 0;
  double travel = 0;
  for (int i = 0; i < kSteps; ++i) {
    // The cosine starts at its peak because acceleration is greatest where the table turns. The
    // added half takes it at the middle of the step.
    velocity += g * kStandardGravity * std::cos(2 * pi * hertz * (i + 0.5) * step) * step;
    travel += velocity * step;
    fastest = std::max(fastest, velocity);
  }
  // Velocity does not change sign within this half period, so `travel` ends as the full
  // peak-to-peak displacement.
  return {g, static_cast<float>(fastest), static_cast<float>(travel), hertz};
}

/// The midpoint rule along a logarithmic frequency axis.
OverallLevels IntegrateNumerically(const Table& table) {
  constexpr int kSteps = 20000;
  double sums[3] = {};
  for (size_t i = 1; i < table.size(); ++i) {
    const auto [f1, p1] = table[i - 1];
    const auto [f2, p2] = table[i];
    for (int step = 0; step < kSteps; ++step) {
      const double along = (step + 0.5) / kSteps;
      // Frequency and density are both interpolated by ratio with the same `along`, which makes a
      // segment a straight line on log-log axes.
      const double f = f1 * std::pow(double{f2} / f1, along);
      // The width of a step is df = f · d(ln f), so steps grow with the frequency.
      const double band = f * std::log(double{f2} / f1) / kSteps;
      const double power = p1 * std::pow(double{p2} / p1, along) * band;
      sums[0] += power;
      // Dividing an acceleration by 2πf gives velocity, and doing so twice gives displacement. The
      // factors are squared because the sums are mean squares.
      sums[1] += power * std::pow(kStandardGravity / (2 * pi * f), 2);
      sums[2] += power * std::pow(kStandardGravity / std::pow(2 * pi * f, 2), 2);
    }
  }
  // Acceleration is reported as its rms, velocity as three times and displacement as six times its
  // rms.
  return {static_cast<float>(std::sqrt(sums[0])), static_cast<float>(3 * std::sqrt(sums[1])),
          static_cast<float>(6 * std::sqrt(sums[2]))};
}

void ExpectAnyTwoGiveTheRest(Motion whole, const auto& solve) {
  for (const Quantity one : kQuantities) {
    for (const Quantity other : kQuantities) {
      if (one == other) continue;
      Motion given;
      // Just two fields are filled in, so the solver cannot hand back an answer it was given. The
      // loops try both orders of each pair.
      given[one] = whole[one];
      given[other] = whole[other];
      Motion solved = solve(given, one, other);
      for (const Quantity quantity : kQuantities) {
        EXPECT_THAT(solved[quantity], Close(whole[quantity]))
            << "from " << static_cast<int>(one) << " and " << static_cast<int>(other);
      }
    }
  }
}

TEST(Sine, AnyTwoQuantitiesGiveWhatIntegrationGives) {
  ExpectAnyTwoGiveTheRest({10, 6.1447816f, 0.019559447f, 100}, SolveSine);
  // The last two pairs strain the range of a float: their travel is about 5e-10 in and 2e8 in.
  for (const auto& [g, hertz] : {std::pair{10.f, 100.f}, {0.01f, 20000.f}, {1000.f, 0.01f}}) {
    ExpectAnyTwoGiveTheRest(IntegrateSine(g, hertz), SolveSine);
  }
}

TEST(Shock, AnyTwoQuantitiesGiveTheCompensatedPulse) {
  // bind_front fixes the shape and leaves the call that the helper makes. The same 20 g and 11
  // msec give the terminal peak below a lower velocity and a shorter travel.
  ExpectAnyTwoGiveTheRest({20, 22.50314f, 0.3025f, 11},
                          std::bind_front(SolveShock, PulseShape::kHalfSine));
  ExpectAnyTwoGiveTheRest({20, 17.6968f, 0.16698f, 11},
                          std::bind_front(SolveShock, PulseShape::kTerminalPeak));
}

TEST(Random, TheScreeningProfileHasItsKnownLevels) {
  const OverallLevels levels = Integrate(Table{{20, .01f}, {80, .04f}, {350, .04f}, {2000, .007f}});
  EXPECT_THAT(levels.GrmsVal, Close(6.05818));
  EXPECT_THAT(levels.RanVelVal, Close(6.2085));
  EXPECT_THAT(levels.RanDispVal, Close(0.045901));
}

TEST(Random, LevelsAreWhatIntegrationGives) {
  // With density rising as f^m, the integrals for acceleration, velocity and displacement divide
  // by m+1, m-1 and m-3. Slopes of -1, +1 and +3 make one of these zero and need a logarithm
  // instead; just beside -1 the quotient is nearly 0/0. The flanks of the narrow peak have slopes
  // of about ±142 and ±148.
  const std::pair<const char*, Table> cases[] = {
      {"screening", {{20, .01f}, {80, .04f}, {350, .04f}, {2000, .007f}}},
      {"slope -1", {{10, 1}, {20, .5f}}},
      {"slope +1", {{20, .01f}, {40, .02f}}},
      {"slope +3", {{10, 1}, {20, 8}}},
      {"just beside slope -1", {{10, 1}, {20, .500001f}}},
      {"narrow peak", {{20, .001f}, {1000, .001f}, {1050, 1}, {1100, .001f}, {2000, .001f}}},
  };
  for (const auto& [name, table] : cases) {
    SCOPED_TRACE(name);
    const OverallLevels expected = IntegrateNumerically(table);
    const OverallLevels levels = Integrate(table);
    EXPECT_THAT(levels.GrmsVal, Close(expected.GrmsVal));
    EXPECT_THAT(levels.RanVelVal, Close(expected.RanVelVal));
    EXPECT_THAT(levels.RanDispVal, Close(expected.RanDispVal));
  }
}

TEST(Random, SegmentsThatCannotBeIntegratedAddNothingAndTheRestStillCounts) {
  struct Case {
    const char* name;
    Table table;
    double mean_square;
  };
  // The sums count the flat segments that remain. In "all but upright" the sliver of 0.005 Hz is
  // left out: with it the mean square would be 80.105, which the tolerance tells from 80.1. The
  // rise from 100 to 101 Hz has a slope of about 463. Between 40 and 900 Hz both densities are
  // negative, so their ratio alone would look valid.
  const Case cases[] = {
      {"one point", {{20, 1}, {}, {}}, 0},
      {"upright step", {{20, 1}, {100, 1}, {100, 2}, {200, 2}}, 80 + 200},
      {"all but upright", {{20, 1}, {100, 1}, {100.005f, 1}, {100.105f, 1}}, 80.1},
      {"slope above 300", {{20, 1}, {100, 1}, {101, 100}, {102, 100}}, 80 + 100},
      {"negative densities", {{20, 1}, {30, 1}, {40, -5}, {900, -5}, {950, 1}, {960, 1}}, 20},
  };
  for (const auto& [name, table, mean_square] : cases) {
    EXPECT_THAT(Integrate(table).GrmsVal, Close(std::sqrt(mean_square))) << name;
  }
}

TEST(Random, SortingClosesGapsAndKeepsADensityThatWaitsForItsFrequency) {
  // The two points at 100 Hz must keep their order, since they form an upright step. Of the
  // densities without a frequency, the 9 in the middle is dropped and the 7 in the last row stays
  // there.
  Table table = {{}, {2000, 1}, {0, 9}, {100, 3}, {20, 2}, {100, 1}, {0, 7}};
  SortAndCompact(table);
  EXPECT_THAT(table,
              ElementsAreArray(Table{{20, 2}, {100, 3}, {100, 1}, {2000, 1}, {}, {}, {0, 7}}));
}

TEST(Random, AZeroDensityIsASteepFlankAndNotAHole) {
  Table table = {{20, 1}, {200, 0}, {}};
  FloorZeroDensities(table);
  EXPECT_THAT(Integrate(table).GrmsVal,
              Close(IntegrateNumerically({{20, 1}, {200, 1e-9f}}).GrmsVal));
}

TEST(Entries, AreLimitedAsTypedThenConvertedThenRounded) {
  struct Case {
    Quantity quantity;
    Units units;
    const char* typed;
    const char* shown;  // Null where nothing is entered.
  };
  using enum Units;
  // The metric velocity of 2000 is cut to 1000 before conversion; afterwards, the English limit of
  // 1000 in/s would apply to a far larger number. A displacement is kept in inches with three
  // decimals: 10 mm is 0.3937 in, kept as 0.394, which shows as 10.01 mm, while 0.01 mm rounds to
  // 0.000 in and counts as no entry.
  const Case cases[] = {
      {kAcceleration, kEnglish, "-250", "250.00"}, {kAcceleration, kEnglish, "-1500", "1000.00"},
      {kAcceleration, kMetric, "2.5 g", "2.50"},   {kVelocity, kEnglish, "1E999", "1000.0"},
      {kVelocity, kMetric, "2000", "1000.00"},     {kDisplacement, kMetric, "10", "10.01"},
      {kDisplacement, kMetric, "150", "100.00"},   {kFrequency, kEnglish, "12.345", "12.35"},
      {kFrequency, kEnglish, "25000", "20000.00"}, {kFrequency, kEnglish, "", nullptr},
      {kFrequency, kEnglish, "nan", nullptr},      {kAcceleration, kEnglish, "0.004", nullptr},
      {kDisplacement, kMetric, "0.01", nullptr},
  };
  for (const auto& [quantity, units, typed, shown] : cases) {
    const std::optional<float> value = EnteredValue(quantity, typed, units);
    ASSERT_EQ(value.has_value(), shown != nullptr) << typed;
    if (value) {
      EXPECT_EQ(ShownValue(quantity, *value, units), shown);
    }
  }
}

TEST(Entries, AGridCellBeyondItsLimitTakesTheLimitsText) {
  const std::pair<const char*, float> frequencies[] = {{"-35", 35}, {"-25000", 20000}, {"x", 0}};
  for (const auto& [typed, stored] : frequencies)
    EXPECT_EQ(EnteredFrequency(typed), stored) << typed;
  // Unlike a frequency, a density keeps its sign up to a magnitude of 1000. Beyond that the limit
  // replaces the whole entry, sign included.
  const std::pair<const char*, float> densities[] = {
      {"-0.5", -0.5f}, {"-1000", -1000}, {"-1500", 1000}, {"1e999", 1000}};
  for (const auto& [typed, stored] : densities) EXPECT_EQ(EnteredDensity(typed), stored) << typed;
}

}  // namespace
}  // namespace tansolv
