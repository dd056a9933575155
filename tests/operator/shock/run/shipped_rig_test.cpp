#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "library/arrays.h"
#include "operator/common/program_files.h"
#include "operator/common/run_state.h"
#include "operator/common/test_state.h"
#include "operator/graphs/contract.h"
#include "operator/graphs/panel/time_history.h"
#include "operator/shock/analysis/pulse_series.h"
#include "operator/shock/pulse/target.h"
#include "platform/text/numbers.h"
#include "platform/text/strings.h"
#include "tests/operator/shock/run/run_fixture.h"
#include "tests/support/loop_cases.h"

// The shock program and shaker that a first start ships, run as shipped, with the shaker abort on:
// on a drive path that turns the drive over and on one that does not, and in both polarities, it
// fires its full pulses at its level with the sign it asks for, as the table feels them, and the
// screen, its time history and the log's summary show the pulse with the table's sign.
//
// After the equalisation panel's calibration, made as an operator makes it on the drooping input,
// the meter and the channel's label show the peak that the table felt, for every pre- and
// post-pulse option and for a terminal-peak sawtooth.
//
// CI plays two rows of each table: both paths and both polarities; Minimum Drive Power, which an
// uncalibrated input reads furthest off, and Minimum Displacement, whose main pulse peaks well
// below the programmed rise from its pre-pulse. The whole tables run with
//   QUORVEL_LOOP_MATRIX=1 build/tests/shock_shipped_rig_test

namespace quorvel {
namespace {

using testing::Each;
using testing::SizeIs;

struct ShippedCase {
  const char* name;
  double counts_per_g;  ///< Of the drive path: negative turns the drive over.
  bool polarity_a;
  bool ci;
};

std::ostream& operator<<(std::ostream& out, const ShippedCase& c) { return out << c.name; }

const ShippedCase kShippedCases[] = {
    {"InvertingPathPolarityA", -130, true, true},
    {"StraightPathPolarityB", 130, false, true},
    {"InvertingPathPolarityB", -130, false, false},
    {"StraightPathPolarityA", 130, true, false},
};

std::vector<ShippedCase> ShippedCases() {
  return support::LoopCases(kShippedCases, &ShippedCase::ci);
}

class ShockShipped : public ShockRig, public testing::WithParamInterface<ShippedCase> {
 protected:
  ShockShipped()
      : ShockRig({.drive_counts_per_g = GetParam().counts_per_g,
                  .input_droop = true,
                  .suspension_hz = kArmatureSuspensionHz}) {}

  /// The pixels of trace A on the time history around the middle of the main pulse, between two
  /// levels in g as its labels read them: the range it keeps, turned round for a pulse of polarity
  /// B, which goes down. The time axis starts a division early.
  int PeakPixelsBetween(double low, double high) const {
    const GraphSettings& graph = GphTbl[kShockTimeGraph];
    const double top = Pulse.polarity_a ? graph.plotted_to : -graph.plotted_from;
    const double bottom = Pulse.polarity_a ? graph.plotted_from : -graph.plotted_to;
    const auto y = [&](double g) { return 5800 * (top - g) / (top - bottom); };
    const double left = graph.x_from - ShokTStep;
    const auto x = [&](double ms) { return 8000 * (ms - left) / (graph.x_to - left); };
    const double middle = ShokSegDur.pre_pulse + ShokSegDur.pulse / 2;
    const double from = x(middle - ShokSegDur.pulse / 4);
    return driver_.Pixels("ShokGph").Count(
        kTrace1Color, {from, y(high), x(middle + ShokSegDur.pulse / 4) - from, y(low) - y(high)});
  }
};

/// The average peak of a channel that the log's summary shows, in g; NaN when it shows none.
double LoggedAverage(const std::string& log, int channel) {
  const std::string label = "Avg. Ch" + std::to_string(channel) + " pk Accel: ";
  const size_t at = log.find(label);
  if (at == std::string::npos) return std::nan("");
  return text::LeadingNumber(std::string_view(log).substr(at + label.size()));
}

/// The largest magnitude of the reference that the program makes: what the table must feel.
double ReferencePeak() {
  std::vector<float> reference(brantle::kShockViewElements);
  const std::optional<Target> made = SynthesizeTarget(Pulse, reference);
  if (!made) return 0;
  const auto end = reference.begin() + made->indices.length;
  return std::abs(*std::max_element(reference.begin(), end,
                                    [](float a, float b) { return std::abs(a) < std::abs(b); }));
}

TEST_P(ShockShipped, FiresItsFullPulsesAtItsLevelWithTheSignItAsksFor) {
  const ShippedCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(OpenAsShipped([c] { Pulse.polarity_a = c.polarity_a; }));
  ASSERT_TRUE(Vsys.abort_on_limit);
  const double level = ReferencePeak();
  ASSERT_GT(level, 0);
  const double sign = c.polarity_a ? 1 : -1;
  ASSERT_TRUE(PressTest());
  const rig::Instant started = std::chrono::steady_clock::now();
  ASSERT_TRUE(RunToCompletion(Seconds(200))) << Log();
  const rig::Recording record = bench_.Since(started);

  // The ramp ends at the equalisation level, 0.71 of the full one.
  std::vector<double> full = PulsePeaks(record, 0.85 * level);
  std::cout << "[ measured ] " << Pulse.peak << " g program, " << level
            << " g reference; full pulses, g:";
  for (const double peak : full) std::cout << ' ' << peak;
  const double logged = LoggedAverage(Log(), 1);
  std::cout << "; meter " << driver_.Text("ShokAccelMeter") << " g; log " << logged << " g"
            << std::endl;
  EXPECT_THAT(full, SizeIs(PgmParm.total_pulses)) << Log();
  for (double& peak : full) peak *= sign;
  EXPECT_THAT(full, Each(testing::DoubleNear(level, 0.03 * level))) << Log();
  EXPECT_GT(sign * Reading("ShokAccelMeter"), 0) << Log();
  EXPECT_GT(sign * Reading("DetCh1Acc"), 0) << Log();
  // A test of the wrong sign must not be logged as correct: the summary's average is the table's.
  EXPECT_NEAR(logged, sign * level, 0.03 * level) << Log();
  // The README's picture of the shock screen is this one: the summary in the log box, as a test
  // leaves it.
  if (const char* folder = std::getenv("SHOCK_GRAPH_PICTURES")) {
    driver_.Click("ShokTstLog", {.modifiers = forms::kCtrl});
    driver_.Screenshot(std::filesystem::path(folder) / (std::string(c.name) + ".png"));
  }
  // The shipped program opens on the time history, where the last pulse shows its control trace.
  ASSERT_EQ(GphNum, kShockTimeGraph);
  ASSERT_EQ(GphTbl[kShockTimeGraph].trace1, DataSrc::kControl);
  EXPECT_GT(PeakPixelsBetween(std::min(0.6 * sign * level, 1.1 * sign * level),
                              std::max(0.6 * sign * level, 1.1 * sign * level)),
            0);
}

INSTANTIATE_TEST_SUITE_P(, ShockShipped, testing::ValuesIn(ShippedCases()),
                         [](const auto& test) { return std::string(test.param.name); });

struct MeterCase {
  const char* name;
  PulseShape shape;
  PrePostOpt option;
  bool ci;
};

std::ostream& operator<<(std::ostream& out, const MeterCase& c) { return out << c.name; }

const MeterCase kMeterCases[] = {
    {"MinimumDisplacement", PulseShape::kHalfSine, PrePostOpt::kMinimumDisplacement, true},
    {"BestShockResponse", PulseShape::kHalfSine, PrePostOpt::kBestShockResponse, false},
    {"MinimumDrivePower", PulseShape::kHalfSine, PrePostOpt::kMinimumDrivePower, true},
    {"MilStd810", PulseShape::kHalfSine, PrePostOpt::kMilStd810, false},
    {"SawtoothMilStd810", PulseShape::kTerminalPeakSawtooth, PrePostOpt::kMilStd810, false},
};

std::vector<MeterCase> MeterCases() { return support::LoopCases(kMeterCases, &MeterCase::ci); }

/// The equalisation panel's calibration loops the output back into channel 1 and into a
/// peak-reading instrument. The rig stands a wire in for the shaker, through the same drooping
/// input: the table's motion is the wire's voltage at 100 mV a g, so the instrument reads a tenth
/// of its g in volts. The card's output is AC coupled with the corner that the calibration pulse's
/// ramp and tail make up for: 1088 counts rising by 0.26 a sample is a time constant of 95 ms.
constexpr rig::Shaker kLoopBackWire{
    .drive_counts_per_g = 130, .input_droop = true, .output_coupling_hz = 1.68};
constexpr double kInstrumentGPerVolt = 10;

/// What the instrument shows of the calibration pulse: its volts 0.5 ms after the step.
std::optional<double> InstrumentVolts(const rig::Recording& record) {
  const std::vector<double>& wire = record.g[0];
  const double peak = rig::Peak(wire);
  const auto step =
      std::find_if(wire.begin(), wire.end(), [peak](double g) { return std::abs(g) > peak / 2; });
  const auto read = static_cast<std::ptrdiff_t>(std::lround(0.0005 * record.rate));
  if (peak == 0 || wire.end() - step <= read) return std::nullopt;
  return std::abs(step[read]) / kInstrumentGPerVolt;
}

/// After the calibration, a shaker whose input reads 267 counts a g at 100 mV/g, not the 259 that
/// the screen takes until it is calibrated, with the input's droop.
class ShockCalibratedMeters : public ShockRig, public testing::WithParamInterface<MeterCase> {
 protected:
  ShockCalibratedMeters() : ShockRig(kLoopBackWire) {}

  /// As the operator calibrates: arms it with Ctrl on the run button, brings the unit up, fires
  /// the calibration pulse, types the peak volts the instrument shows, captures and saves.
  void Calibrate() {
    ASSERT_TRUE(PressTest());
    driver_.Click("ShokRunBut", {.modifiers = forms::kCtrl});
    ASSERT_TRUE(driver_.Find("EqPanel").Visible());
    driver_.Click("ShokRunBut");
    ASSERT_TRUE(WaitForRunButton("Calibration Pu&lse", Seconds(90))) << Log();
    const rig::Instant fired = std::chrono::steady_clock::now();
    driver_.Click("ShokRunBut");
    ASSERT_TRUE(
        WaitFor([this] { return driver_.Find("OutputLite").BackColor() == forms::Bgr(0x00FF00); }));
    const std::optional<double> volts = InstrumentVolts(bench_.Since(fired));
    ASSERT_TRUE(volts);
    driver_.TypeInto("EqRecPk", text::Format(*volts, "0.000"));
    driver_.Click("EqCapBut");
    ASSERT_EQ(text::ReplaceAll(driver_.Text("EqCapStatLite"), "\r\n", " / "),
              "Eq Good / OK to Save");
    driver_.Click("EqSaveBut");
    ASSERT_TRUE(WaitFor([this] { return driver_.Text("ShokTestBut") == "&Test"; }, Seconds(60)));
  }
};

TEST_P(ShockCalibratedMeters, ShowThePeakThatTheTableFelt) {
  const MeterCase& c = GetParam();
  // The shaker's abort is off: some options need more stroke than the shaker has. The program is
  // kept as the preferences, which the calibration loads again when it is done.
  ASSERT_NO_FATAL_FAILURE(OpenAsShipped([c] {
    Pulse.shape = c.shape;
    Pulse.pre_post = c.option;
    Vsys.abort_on_limit = false;
    PgmPath = PreferenceFile(TestKind::kShock);
    ASSERT_FALSE(SavePgm(TestKind::kShock));
  }));
  ASSERT_NO_FATAL_FAILURE(Calibrate());
  ASSERT_EQ(Pulse.shape, c.shape);
  ASSERT_EQ(Pulse.pre_post, c.option);
  bench_.SetShaker(kShockShaker);

  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(RunToCompletion(Seconds(200))) << Log();
  // The last pulse, and only it: it came a second or so before the test completed, and the one
  // before it over 2 s earlier.
  const std::vector<double> table = bench_.Last(std::chrono::seconds(2)).g[0];
  ASSERT_FALSE(table.empty());
  const double felt = *std::max_element(
      table.begin(), table.end(), [](double a, double b) { return std::abs(a) < std::abs(b); });
  const double shown = Reading("ShokAccelMeter");
  std::cout << "[ measured ] " << c.name << ": meter " << shown << " g, label "
            << Reading("DetCh1Acc") << " g, table " << felt << " g, "
            << 100 * (shown - felt) / std::abs(felt) << " %" << std::endl;
  EXPECT_NEAR(shown, felt, 0.03 * std::abs(felt)) << Log();
  EXPECT_NEAR(Reading("DetCh1Acc"), felt, 0.03 * std::abs(felt)) << Log();
}

INSTANTIATE_TEST_SUITE_P(, ShockCalibratedMeters, testing::ValuesIn(MeterCases()),
                         [](const auto& test) { return std::string(test.param.name); });

class ShockStraightPath : public ShockRig {
 protected:
  ShockStraightPath()
      : ShockRig({.drive_counts_per_g = 130,
                  .input_droop = true,
                  .suspension_hz = kArmatureSuspensionHz}) {}
};

TEST_F(ShockStraightPath, TheLoopCheckOfALongMilStdPulseDoesNotStopForItsUpsideDownLobe) {
  // On a path that does not turn the drive over, the first loop-check pulses come upside down.
  // Measured by their positive peak, the small lobe, this pulse's travel would project to over
  // the shaker's stroke at the first equalisation pulse. Scaled by the main lobe it does not; the
  // first correction then turns the drive the right way.
  ASSERT_NO_FATAL_FAILURE(OpenAsShipped([] { Pulse.duration = 11; }));
  ASSERT_EQ(Pulse.pre_post, PrePostOpt::kMilStd810);
  ASSERT_TRUE(Vsys.abort_on_limit);
  ASSERT_TRUE(PressTest());
  driver_.Click("ShokRunBut");
  ASSERT_TRUE(WaitForLog("Equalize Pulse  1", 1, Seconds(90))) << Log();
  const rig::Instant sent = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitForLog("Equalize Pulse  2", 1, Seconds(30))) << Log();
  const std::vector<double> first = PulsePeaks(bench_.Since(sent), 1);
  ASSERT_THAT(first, SizeIs(1)) << Log();
  EXPECT_GT(first[0], 0) << Log();

  driver_.Click("ShokRunBut");
  EXPECT_TRUE(WaitForStillTable());
}

}  // namespace
}  // namespace quorvel
