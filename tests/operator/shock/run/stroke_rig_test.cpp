#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "operator/common/test_state.h"
#include "operator/shock/analysis/pulse_series.h"
#include "tests/operator/shock/run/run_fixture.h"
#include "tests/support/loop_cases.h"

// A shaker with a suspension of its own at 8 Hz, and the shipped 30 g, 6 ms program: the pulse's
// slow pre- and post-pulses come out shallow, and the table goes on moving after the reference
// until the suspension brings it back. The displacement that the meter shows, and that the stroke
// check takes, is the table's whole excursion; with a Max. displacement that the full pulse would
// pass, the run stops before the first full pulse is fired, with Message 8023.
//
// On the softer suspension of 3 Hz a 30 g, 11 ms pulse with "Best Shock Response" is still moving
// at the frame's end, and the zero of its input is taken while the long pre-pulse has begun. The
// meter then shows the least travel that the signal allows: more than the reference's, and never
// more than the table went, as the input reads it (its nominal calibration reads 3 % high).
//
// CI plays the stop; QUORVEL_LOOP_MATRIX=1 plays the full tests as well.

namespace quorvel {
namespace {

struct StrokeCase {
  const char* name;
  double suspension_hz;
  bool shipped;             ///< The shipped program, else the 11 ms "Best Shock Response" one.
  double max_displacement;  ///< in peak to peak
  bool stops;               ///< before the first full pulse
  bool in_ci;
};

std::ostream& operator<<(std::ostream& out, const StrokeCase& c) { return out << c.name; }

// The full pulse takes about 0.35 in of the table's stroke.
const StrokeCase kStrokeCases[] = {
    {"StopsBeforeAFullPulseThatWouldPassTheStroke", 8, true, 0.33, true, true},
    {"ShowsTheWholeExcursionOfTheFullPulses", 8, true, 1, false, false},
    // It takes about 5.3 in at the full level.
    {"ShowsNoMoreThanATableStillMovingWent", kArmatureSuspensionHz, false, 6, false, false},
};

// Over the input's reading of the true travel: its nominal calibration of 259.07 counts per g on
// an input of 267, and the meter's rounding.
constexpr double kReadHigh = 1.04;

std::vector<StrokeCase> StrokeCases() {
  return support::LoopCases(kStrokeCases, &StrokeCase::in_ci);
}

/// The table's excursion in the last pulse that `record` holds, in inches peak to peak: its true
/// acceleration integrated twice from rest before the pulse, over the frame of 750 ms.
double LastExcursion(const rig::Recording& record) {
  const std::vector<double>& g = record.g[0];
  constexpr double kMoving = 0.01;
  const auto quiet = static_cast<size_t>(0.3 * record.rate);
  size_t start = 0, last = 0;
  for (size_t i = 0; i < g.size(); ++i) {
    if (std::abs(g[i]) <= kMoving) continue;
    if (i - last > quiet || start == 0) start = i;
    last = i;
  }
  const size_t from = start > 0 ? start - 1 : 0;
  const size_t to = std::min(g.size(), from + static_cast<size_t>(0.75 * record.rate));
  double v = 0, d = 0, highest = 0, lowest = 0;
  for (size_t i = from; i < to; ++i) {
    v += g[i] * kInPerS2PerG / record.rate;
    d += v / record.rate;
    highest = std::max(highest, d);
    lowest = std::min(lowest, d);
  }
  return highest - lowest;
}

class ShockStroke : public ShockRig, public testing::WithParamInterface<StrokeCase> {
 protected:
  ShockStroke()
      : ShockRig({.drive_counts_per_g = -130,
                  .input_droop = true,
                  .suspension_hz = GetParam().suspension_hz}) {}
};

TEST_P(ShockStroke, TheStrokeCheckTakesTheTablesWholeExcursion) {
  const StrokeCase& c = GetParam();
  const auto stroke = [&c] {
    Vsys.max_displacement = c.max_displacement;
    Vsys.abort_on_limit = true;
  };
  if (c.shipped) {
    ASSERT_NO_FATAL_FAILURE(OpenAsShipped(stroke));
  } else {
    ASSERT_NO_FATAL_FAILURE(Open(stroke));
  }
  const double level = Pulse.peak;
  ASSERT_TRUE(PressTest());
  if (c.stops) driver_.ExpectBox("Next pulse would be over the System Abort Level");
  const rig::Instant started = std::chrono::steady_clock::now();
  driver_.Click("ShokRunBut");
  ASSERT_TRUE(WaitFor(
      [this] {
        return TimesLogged("Vibe Sys Target Abort") > 0 || TimesLogged("Test Complete") > 0;
      },
      Seconds(200)))
      << Log();
  ASSERT_TRUE(WaitForStillTable());
  const rig::Recording record = bench_.Since(started);
  const double table = LastExcursion(record);
  const double shown = Reading("ShokDispMeter");
  const std::vector<double> full = PulsePeaks(record, 0.85 * level);
  std::cout << "[ measured ] " << c.name << ": last pulse " << table << " in, meter " << shown
            << " in, " << 100 * (shown - table) / table << " %, over its reference "
            << TravelOverReference() << " in; " << full.size() << " full pulses" << std::endl;

  if (c.shipped) {
    EXPECT_NEAR(shown, table, 0.05 * table) << Log();
  } else {
    EXPECT_GT(shown, 1.05 * TravelOverReference()) << Log();
    EXPECT_LE(shown, kReadHigh * table) << Log();
  }
  if (c.stops) {
    EXPECT_GT(TimesLogged("Vibe Sys Target Abort"), 0) << Log();
    EXPECT_TRUE(full.empty()) << Log();
  } else {
    EXPECT_EQ(static_cast<int>(full.size()), PgmParm.total_pulses) << Log();
  }
}

INSTANTIATE_TEST_SUITE_P(, ShockStroke, testing::ValuesIn(StrokeCases()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace quorvel
