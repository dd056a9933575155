#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <utility>

#include "operator/sine/mode/sine_mode.h"
#include "tests/operator/sine/run/run_fixture.h"
#include "tests/operator/sine/run/tones.h"
#include "tests/support/loop_cases.h"

// The sine program and shaker that a first start ships, run as shipped: from the main menu to the
// full level, up its sweep with the arrow, and STOP, with nothing changed on the way. The table
// follows the profile, and the screen shows the level that the table felt.
//
// CI sweeps the first half octave; the whole sweep, which takes eight minutes, runs with
//   QUORVEL_LOOP_MATRIX=1 build/tests/sine_shipped_rig_test

namespace quorvel {
namespace {

using namespace std::chrono_literals;

/// The shipped profile, worked out here: 0.25 in peak-to-peak from 5 Hz until that is 10 g, and 10
/// g from there to 1000 Hz. In g peak.
constexpr double kInchesPeakToPeak = 0.25, kTopG = 10;
// Peak acceleration of a displacement: (2 pi f)² times half the excursion, over g in in/s².
constexpr double kGPerInchHzSquared = 2 * M_PI * M_PI / 386.0886;
double ShippedLevel(double hz) {
  return std::min(kInchesPeakToPeak * kGPerInchHzSquared * hz * hz, kTopG);
}
/// Where the displacement reaches 10 g: 27.97 Hz.
const double kCrossoverHz = std::sqrt(kTopG / (kInchesPeakToPeak * kGPerInchHzSquared));

double Decibels(double ratio) { return 20 * std::log10(ratio); }

struct ShippedCase {
  const char* name;
  double sweep_to_hz;
  bool ci;
};

std::ostream& operator<<(std::ostream& out, const ShippedCase& c) { return out << c.name; }

const ShippedCase kShippedCases[] = {
    {"HalfAnOctave", 7, true},
    {"WholeSweep", 1000, false},
};

std::vector<ShippedCase> ShippedCases() {
  return support::LoopCases(kShippedCases, &ShippedCase::ci);
}

constexpr double kPictureHz = 14;

/// The sweep's accuracy; the meter may be off by half its last digit besides.
constexpr double kToleranceDb = 0.25, kMeterDigit = 0.01;

class SineShipped : public SineRig, public testing::WithParamInterface<ShippedCase> {
 protected:
  /// From the main menu of a first start, with the program it loads and nothing changed.
  void SetUp() override {
    ScrnRunState = RunState::kIdle;
    ASSERT_NO_FATAL_FAILURE(EnterEditor(TestKind::kSine, OpenSineMode, "IntroSinBut"));
  }

  /// The table's last whole tone, and what the meter shows meanwhile.
  struct Sample {
    Tone felt;
    double shown;
  };
  std::optional<Sample> Now() const {
    const double shown = Reading("SrunAccelMeter");
    const std::vector<Tone> tones = TonesOf(bench_.Last(1s), 1, 0.2);
    if (tones.empty()) return std::nullopt;
    return Sample{tones.back(), shown};
  }

  static void Report(const std::string& figure, double value) {
    std::cout << "[ measured ] " << GetParam().name << ", " << figure << ": " << value << std::endl;
  }
};

TEST_P(SineShipped, FollowsItsProfileAndShowsTheLevelTheTableFelt) {
  ASSERT_EQ(PgmName, "Standard sine");
  ASSERT_TRUE(Vsys.abort_on_limit);
  ASSERT_TRUE(PressTest());
  const rig::Instant started = std::chrono::steady_clock::now();
  driver_.Click("SrunServoOnBut");
  ASSERT_TRUE(WaitForLog("At Full Test", 1, 60s));
  Report("Start to \"At Full Test\", s",
         rig::Seconds(std::chrono::steady_clock::now() - started).count());
  ASSERT_EQ(Frequency(), 5);

  // Let the servo settle at the first point before the sweep.
  forms::Wait(10s);
  std::vector<Sample> samples;
  if (const auto sample = Now()) samples.push_back(*sample);
  driver_.Click("FrqRightAroBut(0)");
  // The README's picture of the sine screen is this one, as the sweep passes 14 Hz.
  const char* picture = std::getenv("SINE_RUN_PICTURE");
  // Up to that frequency, or to the top of the profile, where the sweep turns.
  double highest = Frequency();
  while (Frequency() < GetParam().sweep_to_hz && Frequency() >= highest) {
    highest = Frequency();
    ASSERT_TRUE(ScrnRunState == RunState::kRunning) << Log();
    if (picture && Frequency() >= kPictureHz) {
      driver_.Screenshot(std::exchange(picture, nullptr));
    }
    forms::Wait(2s);
    if (const auto sample = Now()) samples.push_back(*sample);
  }
  ASSERT_TRUE(Stop());

  ASSERT_FALSE(samples.empty());
  // Of the displacement, and of the 10 g.
  double worst_table[2] = {}, worst_meter[2] = {};
  for (const auto& [felt, shown] : samples) {
    const double table_db = Decibels(felt.g / ShippedLevel(felt.hz));
    const double meter_db = Decibels(shown / felt.g);
    const int segment = felt.hz < kCrossoverHz ? 0 : 1;
    worst_table[segment] = std::max(worst_table[segment], std::abs(table_db));
    worst_meter[segment] = std::max(worst_meter[segment], std::abs(meter_db));
    EXPECT_NEAR(table_db, 0, kToleranceDb) << felt.hz << " Hz";
    EXPECT_NEAR(shown, felt.g, felt.g * (std::pow(10, kToleranceDb / 20) - 1) + kMeterDigit / 2)
        << felt.hz << " Hz";
  }
  Report("highest frequency sampled, Hz", highest);
  for (const int segment : {0, 1}) {
    const std::string where = segment == 0 ? "below " : "from ";
    Report("worst true level against the profile " + where + "the crossover, dB",
           worst_table[segment]);
    Report("worst meter against the true level " + where + "the crossover, dB",
           worst_meter[segment]);
  }
  EXPECT_EQ(TimesLogged("Abort") + TimesLogged("Alarm"), 0) << Log();
  EXPECT_EQ(TimesLogged("Man. Sht Dn"), 1) << Log();
}

INSTANTIATE_TEST_SUITE_P(, SineShipped, testing::ValuesIn(ShippedCases()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace quorvel
