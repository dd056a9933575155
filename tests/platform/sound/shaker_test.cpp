// Every control loop is judged by the rig, so the rig is judged here against physics.

#include <gmock/gmock.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "duplex.h"
#include "platform/host/paths.h"
#include "platform/sound/mixer.h"
#include "tests/rig/bench.h"

namespace sound {
namespace {

using namespace std::chrono_literals;

// With the default shaker 200 counts drive 1 g, and the default sensor returns 1 g as 267 counts,
// so 400 counts out give 2 g and 534 counts in.
constexpr double kLeftCounts = 400;  // 2 g
constexpr double kRightCounts = 3000;

struct Case {
  const char* name;
  int rate;
  double hz;
  std::function<void(rig::Rig&)> arrange;
  std::array<double, 2> g;
  std::array<double, 2> counts;
  rig::Card card = {};
};

// Holds a copy of the shaker, because the table of cases outlives the temporary that each entry
// passes in.
auto With(rig::Shaker shaker) {
  return [shaker](rig::Rig& rig) { rig.SetShaker(shaker); };
}

class Shaker : public testing::TestWithParam<Case> {};

// Expected counts follow from g times sensitivity at 2.67 counts per mV. In GainAndSensitivity 400
// counts drive 4 g, so 10 mV per g gives 106.8 and 50 mV per g gives 534. At resonance a Q of 10
// multiplies by sqrt(1 + 10 * 10), and 2 g becomes 20.1 g at that sensor only.
const Case kCases[] = {
    {"Nominal", 44100, 1000, With({}), {2, 2}, {534, 534}},
    {"GainAndSensitivity", 8000, 500, With({100, {{{10}, {50}}}}), {4, 4}, {106.8, 534}},
    {"Resonance", 8000, 500, With({200, {{{}, {100, 500, 10}}}}), {2, 20.1}, {534, 5367}},
    {"CutSensor", 8000, 500, With({200, {{{.connected = false}}}}), {2, 2}, {0, 534}},
    {"DroopInRandom", 8000, 1300, With({.input_droop = true}), {2, 2}, {441, 441}},
    {"DroopInSine", 44100, 5, With({.input_droop = true}), {2, 2}, {491, 491}},
    // At its corner a coupled output passes 1 / sqrt(2).
    {"CoupledOutput", 44100, 5, With({.output_coupling_hz = 5}), {1.414, 1.414}, {377.6, 377.6}},
    // Two modes of Q 20 at 300 and 330 Hz multiply: 87.08 times the table between them.
    {"TwoModesUnderOneSensor",
     44100,
     315,
     With({200,
           {{{},
             {.mv_per_g = 1,
              .resonance_hz = 300,
              .q = 20,
              .local_mode = true,
              .second_hz = 330,
              .second_q = 20}}}}),
     {2, 174.16},
     {534, 465.0}},
    // A suspension passes 1 / sqrt(2) of the drive's acceleration at its corner.
    {"ShakersOwnSuspension", 44100, 8, With({.suspension_hz = 8}), {1.414, 1.414}, {377.6, 377.6}},
    {"MarkerAroundACutDrive",
     44100,
     1000,
     [](rig::Rig& rig) {
       rig.SetDriveConnected(false);
       rig.SetMarkerFilter(true);
     },
     {0, 0},
     {1500, 0}},
    {"LineInTurnedDown",
     44100,
     1000,
     [](rig::Rig& rig) {
       // Centibels here are hundredths of a decibel: -6.02 dB halves 534 to 267, while the table
       // still moves by 2 g.
       rig.SetControls({0, true, -602});
     },
     {2, 2},
     {267, 267}},
    {"CardOfAnotherRate", 8000, 200, With({}), {2, 2}, {534, 534}, {"rig", 960, 48000}},
};

INSTANTIATE_TEST_SUITE_P(, Shaker, testing::ValuesIn(kCases),
                         [](const auto& test) { return test.param.name; });

TEST_P(Shaker, AnswersAToneAsItsSettingsSay) {
  const Case& c = GetParam();
  rig::Rig rig({}, c.card);
  // Comes before the case is arranged, so that a case can still turn the input down.
  rig.SetControls({.capture_centibels = 0});
  Duplex duplex(c.rate);
  const auto mixer = OpenMixer("default", "default", duplex.gain);
  c.arrange(rig);
  duplex.Stream([&](std::int64_t at) {
    const double wave = std::sin(2 * std::numbers::pi * c.hz * static_cast<double>(at) / c.rate);
    return Frame{static_cast<std::int16_t>(std::lround(kLeftCounts * wave)),
                 static_cast<std::int16_t>(std::lround(kRightCounts * wave))};
  });

  rig::Recording truth;
  std::vector<Frame> input;
  // The input is taken first and the longer recording after it, so the 1.3 s checked for breaks
  // reach back over the second of input. Playing for more than 1.4 s keeps the start of the stream
  // out of that window.
  ASSERT_TRUE(support::Eventually([&] {
    input = duplex.Input(1);
    truth = rig.Last(1.3s);
    return duplex.Played() > 1.4 * c.rate && rig::WorstToneBreak(truth.left, truth.rate, c.hz) < 20;
  }));
  // One second holds a whole number of cycles of every frequency in the table.
  truth = rig.Last(1s);
  for (int channel : {0, 1}) {
    std::vector<double> counts;
    // The bound is purely relative, so a cut drive, expected at 0 g, must leave exactly 0.
    for (Frame frame : input) counts.push_back(channel == 0 ? frame.left : frame.right);
    EXPECT_NEAR(rig::ToneAmplitude(truth.g[channel], truth.rate, c.hz), c.g[channel],
                0.005 * c.g[channel]);
    // The extra 0.2 count leaves room for the input's noise where no tone is expected.
    EXPECT_NEAR(rig::ToneAmplitude(counts, c.rate, c.hz), c.counts[channel],
                0.005 * c.counts[channel] + 0.2);
    // A channel without signal still carries the card's own noise of about 1 count RMS, not
    // digital zeros.
    if (c.counts[channel] == 0) {
      EXPECT_NEAR(rig::Rms(counts), 1, 0.1);
    }
  }
}

int Shell(const std::string& command) {
  // The result of system() is a wait status, from which the exit code has to be extracted.
  const int status = std::system(command.c_str());
  return WEXITSTATUS(status);
}

TEST(Bench, TheUnitSwitchesTheDriveAndTheMarker) {
  // Input noise is off, so that whole frames can be compared for equality.
  rig::Bench bench({.noise_counts_rms = 0}, {.has_controls = false}, {}, 2);
  Duplex duplex;
  duplex.Stream([](std::int64_t) { return Frame{200, 1000}; });
  const auto hears = [&](Frame frame) {
    return support::Eventually([&] { return duplex.Input(0.1).back() == frame; });
  };
  ASSERT_TRUE(bench.WaitForSound());
  // The card already plays, yet the table rests until the unit is told to connect the drive.
  EXPECT_EQ(rig::Peak(bench.Last(1s).g[0]), 0);

  ASSERT_EQ(Shell("printf PHFH > $QUORVEL_COM2"), 0);
  // 200 counts drive 1 g, heard as 267 on both channels. The marker adds half of the right output,
  // 1000 / 2 = 500, to the left.
  EXPECT_TRUE(hears({267 + 500, 267}));
  EXPECT_FALSE(bench.WaitForStillTable(0.3s, 0s));

  bench.unit.SetEmergencyStop(true);
  EXPECT_TRUE(bench.WaitForStillTable());
  // The stop cuts the drive but not the marker, so its 500 counts stay on the left.
  EXPECT_TRUE(hears({500, 0}));
}

TEST(Bench, ItsRunnerPlugsACommandInAndPassesItsStatusOn) {
  const rig::ScopedVariable runner("RUNNER", host::ProgramFolder() / "rig_run");
  // The outer shell expands only RUNNER; the single quotes leave the other variables to the inner
  // shell, which sees the environment the runner sets up. The steps are chained, so 7 comes back
  // only if each of them succeeds.
  EXPECT_EQ(Shell(R"("$RUNNER" --droop sh -c '
      grep -q "type rig" $ALSA_CONFIG_PATH && stty -F $QUORVEL_COM1 raw -echo &&
      printf S > $QUORVEL_COM1 && [ $(head -c 8 $QUORVEL_COM1) = SLLLLHHH ] && exit 7')"),
            7);
}

}  // namespace
}  // namespace sound
