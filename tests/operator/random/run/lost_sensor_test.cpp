// A sensor cable cut at full test. Under any control that the channel takes part in, the servo goes
// on making good what it no longer hears: under the average it drives the table 3 dB or more over
// the test, and under the larger of the two it holds the table alone to the profile, so that a
// resonance under the lost sensor goes over the test by as much as it stands above the table. So
// the run is to stop at once, and say which channel it lost.
//
// CI plays a few cases. Every control, channel and resolution takes some 10 min:
//   QUORVEL_LOOP_MATRIX=1 build/tests/random_lost_sensor_test

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "tests/operator/random/run/run_fixture.h"
#include "tests/operator/random/spectra/spectra.h"
#include "tests/support/loop_cases.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using rig::Rms;
using spectra::Decibels;

/// At 400 Hz under channel 2, inside both profiles; the table's own motion elsewhere.
constexpr rig::Channel kResonance{.resonance_hz = 400, .q = 10, .local_mode = true};

/// Below this the table counts as still, whatever a resonance still rings.
constexpr double kStillGrms = 0.01;

/// Long enough for a drive that is never cut to show how far it takes the table.
constexpr auto kPatienceForTheCut = 30s;

struct LostSensor {
  ControlMode control;
  int channel;  ///< The one whose cable is cut.
  Resolution resolution;

  bool Fine() const { return resolution == Resolution::kFine; }
  bool Controls() const {
    return control == ControlMode::kAverage || control == ControlMode::kExtremal ||
           control == (channel == 1 ? ControlMode::kChannel1 : ControlMode::kChannel2);
  }
  /// From the cut to a still table: a few evaluations of the channel, and the unit's relay.
  rig::Seconds Bound() const { return Fine() ? 5s : 3s; }
};

std::string NameOf(const LostSensor& c) {
  const char* control = "";
  switch (c.control) {
    case ControlMode::kAverage: control = "Average"; break;
    case ControlMode::kChannel1: control = "Channel1"; break;
    case ControlMode::kChannel2: control = "Channel2"; break;
    case ControlMode::kExtremal: control = "Larger"; break;
    case ControlMode::kResonanceDwell: break;
  }
  return std::string(control) + "Control" + (c.Fine() ? "Fine" : "") + "Cut" +
         std::to_string(c.channel);
}

void PrintTo(const LostSensor& c, std::ostream* out) { *out << NameOf(c); }

std::vector<LostSensor> Cases() {
  if (!support::WholeLoopMatrix()) {
    return {{ControlMode::kAverage, 1, Resolution::k2Hz},
            {ControlMode::kExtremal, 2, Resolution::k2Hz},
            {ControlMode::kAverage, 2, Resolution::kFine}};
  }
  std::vector<LostSensor> cases;
  for (const Resolution resolution : {Resolution::k2Hz, Resolution::kFine}) {
    for (const ControlMode control : {ControlMode::kChannel1, ControlMode::kChannel2,
                                      ControlMode::kAverage, ControlMode::kExtremal}) {
      for (const int channel : {1, 2}) cases.push_back({control, channel, resolution});
    }
  }
  return cases;
}

class SensorLost : public RigRun, public testing::WithParamInterface<LostSensor> {
 protected:
  void SetUp() override {
    RigRun::SetUp();
    const LostSensor& c = GetParam();
    CtlChan = c.control;
    ChangeShaker([](rig::Shaker& shaker) { shaker.channels[1] = kResonance; });
    if (c.Fine()) {
      BkptTbl = {};
      std::ranges::copy(spectra::kLowBand, BkptTbl.begin() + 1);
      PgmParm.resolution = Resolution::kFine;
    }
  }

  /// The true level at each sensor's location over the last `length`.
  std::vector<double> TrueLevels(rig::Seconds length) const {
    const rig::Recording recording = bench_.Last(length);
    return {Rms(recording.g[0]), Rms(recording.g[1])};
  }

  /// The true level at each sensor's location over the last 10 s before `end`, or since `start`.
  std::vector<double> TrueLevelsUntil(rig::Instant start, rig::Instant end) const {
    const rig::Instant from = std::max(start, end - std::chrono::seconds(10));
    const rig::Recording recording = bench_.Since(from);
    const auto samples =
        static_cast<std::size_t>(rig::Seconds(end - from).count() * recording.rate);
    std::vector<double> levels;
    for (const std::vector<double>& g : recording.g) {
      levels.push_back(Rms(std::span(g).first(std::min(samples, g.size()))));
    }
    return levels;
  }

  static void Report(const std::string& figure, const auto& value) {
    std::cout << "[ measured ] " << figure << ": " << value << std::endl;
  }
};

TEST_P(SensorLost, StopsTheTestAndCutsTheDriveWithinSeconds) {
  const LostSensor& c = GetParam();
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest(c.Fine() ? 120s : 75s));
  const std::vector<double> before = TrueLevels(2s);

  const rig::Instant cut = std::chrono::steady_clock::now();
  ChangeShaker([&](rig::Shaker& shaker) { shaker.channels[c.channel - 1].connected = false; });

  if (!c.Controls()) {
    // A channel that only watches is no reason to stop, and the other one holds the test.
    const rig::Recording after = Record(std::chrono::ceil<Seconds>(c.Bound()) * 2);
    EXPECT_EQ(Status(), "At Full Test") << Log();
    const int controlling = c.channel == 1 ? 1 : 0;
    const double profile = c.Fine() ? 1 : kProfileGrms;  // g rms of the two profiles
    EXPECT_NEAR(Decibels(Rms(after.g[controlling]) / profile), 0, 1.5);
    return;
  }

  const bool cut_in_time = WaitForStillTable(kPatienceForTheCut);
  const rig::Seconds to_cut = bench_.LastDrive() - cut;
  const std::vector<double> driven = TrueLevelsUntil(cut, bench_.LastDrive());
  for (const int location : {0, 1}) {
    Report("location " + std::to_string(location + 1) + " over its level before the cut, dB",
           Decibels(driven[location] / before[location]));
  }
  ASSERT_TRUE(cut_in_time) << "The drive was not cut in " << kPatienceForTheCut.count() << " s.";
  Report("cut to still table, s", to_cut.count());
  EXPECT_LT(to_cut, c.Bound());
  // From then on neither location moves.
  const rig::Instant bound = cut + std::chrono::duration_cast<rig::Instant::duration>(c.Bound());
  forms::Wait(std::max(bound + 1s - std::chrono::steady_clock::now(), rig::Instant::duration{}));
  const rig::Recording since = bench_.Since(bound);
  EXPECT_LT(Rms(since.g[0]), kStillGrms);
  EXPECT_LT(Rms(since.g[1]), kStillGrms);

  const std::string channel = "Ch" + std::to_string(c.channel);
  const std::string status = Status();
  Report("told", status);
  ASSERT_TRUE(WaitForEndOfStop());
  // Under one channel alone the servo's own test of its signal may be first; it names the channel
  // all the same.
  EXPECT_EQ(status, channel + " Signal Low") << Log();
  EXPECT_EQ(TimesLogged(channel + " Sig Low"), 1) << Log();
  EXPECT_EQ(TimesLogged(channel + " Abort"), 0) << Log();
  EXPECT_FALSE(bench_.unit.DriveConnected());
}

INSTANTIATE_TEST_SUITE_P(, SensorLost, testing::ValuesIn(Cases()),
                         [](const auto& test) { return NameOf(test.param); });

/// Under the average both channels take part in the control, so each is watched for its loss.
class LevelChange : public RigRun {
 protected:
  void SetUp() override {
    RigRun::SetUp();
    CtlChan = ControlMode::kAverage;
  }

  /// Waits until the table is within 1 dB of the profile's level shifted by `decibels`.
  Result ReachesLevel(double decibels) {
    return WaitFor(
               [&] {
                 return std::abs(Decibels(Rms(bench_.Last(3s).g[0]) / kProfileGrms) - decibels) < 1;
               },
               60s)
           << Status();
  }

  /// No evaluation since the start has taken a change of level for a lost sensor.
  void ExpectNoLoss() {
    EXPECT_EQ(RanPhase, RandomPhase::kFullTest) << Status();
    EXPECT_EQ(TimesLogged("Ch1 Sig Low") + TimesLogged("Ch2 Sig Low"), 0) << Log();
  }
};

TEST_F(LevelChange, IsNoLostSensor) {
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest(75s));

  // Down 6 dB as fast as the keys allow.
  for (int step = 0; step < 6; ++step) {
    ASSERT_TRUE(WaitFor([this] { return Works("RrunDnBut"); }, 30s)) << Status();
    driver_.Click("RrunDnBut");
  }
  ASSERT_TRUE(ReachesLevel(-6));
  ExpectNoLoss();

  // A hold, and STOP and Resume, which goes back to the full level.
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(WaitForStatus("Servo Hold"));
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(WaitForLog("Servo Active"));
  ASSERT_TRUE(Stop());
  driver_.Click("RrunResumeBut");
  ASSERT_TRUE(WaitForLog("Man. Resume"));
  ASSERT_TRUE(ReachesLevel(0));
  // Until both channels have been judged a few times at the level.
  Record(5s);
  ExpectNoLoss();
}

}  // namespace
}  // namespace quorvel
