// The closed loop through the real screens, engine and rig, judged by what the table really did.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <regex>
#include <span>
#include <sstream>

#include "operator/sine/records/compensation.h"
#include "operator/sine/records/record.h"
#include "platform/host/files.h"
#include "tests/operator/sine/programs/programs.h"
#include "tests/operator/sine/run/run_fixture.h"
#include "tests/operator/sine/run/tones.h"
#include "tests/support/loop_cases.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using namespace sine_programs;
using Tones = std::vector<Tone>;

/// Prints a figure, so that a test that passes still tells by how much.
double Report(std::string_view what, double value) {
  std::cout << "  " << what << ": " << value << std::endl;
  return value;
}

/// The first of `tones` at or past that frequency, on the way from where they begin.
Tone Passing(std::span<const Tone> tones, double hz) {
  const bool up = tones.front().hz < hz;
  const auto found = std::ranges::find_if(tones, [&](const Tone& t) { return (t.hz >= hz) == up; });
  return found == tones.end() ? Tone{NAN, NAN, NAN} : *found;
}

/// A stretch for which the table kept its frequency, at the level of 1 g.
struct Dwell {
  double hz;
  double seconds;
};

std::vector<Dwell> DwellsOf(const Tones& tones) {
  std::vector<Dwell> dwells;
  for (auto first = tones.begin(); first != tones.end();) {
    const auto end = std::find_if(first + 1, tones.end(), [&](const Tone& tone) {
      return std::abs(tone.hz - first->hz) > 0.1 || std::abs(tone.g - 1) > 0.25;
    });
    const double seconds = end[-1].seconds - first->seconds;
    if (seconds > 1) dwells.push_back({first[(end - first) / 2].hz, seconds});
    first = end;
  }
  return dwells;
}

/// The stretches for which the table kept its frequency and stood above a tenth of `level` for more
/// than a second. Below that, a resonance rings with the noise at its own frequency; and where a
/// step cuts the drive, the table rings down from the level for a moment at the resonance, where a
/// step onto it goes on.
std::vector<std::span<const Tone>> StretchesOf(const Tones& tones, double level) {
  // A tone read from a few cycles of a level rising by a third in them is off by up to a per
  // cent; the break points lie a quarter apart.
  constexpr double kSameFrequency = 0.02;  // of it
  std::vector<std::span<const Tone>> stretches;
  for (auto first = tones.begin(); first != tones.end();) {
    const auto last = std::adjacent_find(first, tones.end(), [](const Tone& a, const Tone& b) {
      return std::abs(b.hz / a.hz - 1) > kSameFrequency;
    });
    const auto end = last == tones.end() ? last : last + 1;
    const auto over = [&](const Tone& tone) { return tone.g > level / 10; };
    const auto rose = std::find_if(first, end, over);
    const auto fell =
        std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first), over);
    if (rose != end && fell->seconds - rose->seconds > 1) stretches.emplace_back(first, end);
    first = end;
  }
  return stretches;
}

std::string Described(std::span<const std::span<const Tone>> stretches) {
  std::ostringstream out;
  for (const std::span<const Tone> stretch : stretches) {
    const Tone& highest = std::ranges::max(stretch, {}, &Tone::g);
    out << stretch.front().hz << " Hz from " << stretch.front().seconds << " s to "
        << stretch.back().seconds << " s, up to " << highest.g << " g\n";
  }
  return out.str();
}

class SineShaking : public SineRig {
 protected:
  void SetChannel(int channel, const rig::Channel& sensor) {
    rig::Shaker shaker = bench_.GetShaker();
    shaker.channels[channel - 1] = sensor;
    bench_.SetShaker(shaker);
  }

  Result Open(const TestProgram& program) {
    LoadInto(Program, program);
    return PressTest();
  }

  /// Presses Start and waits for the sweep, from which on `Elapsed` and `Recorded` count.
  Result StartSweep() {
    driver_.Click("SrunServoOnBut");
    const Result result = WaitFor([this] { return Sweeping(); }, 30s);
    Mark();
    return result;
  }

  bool Sweeping() const { return Works("FrqRightAroBut(1)") || Works("FrqLeftAroBut(1)"); }

  /// Runs a program that starts its sweep and ends by itself, and returns the sweep.
  rig::Recording SweepOf(const TestProgram& program) {
    EXPECT_TRUE(Open(program));
    EXPECT_TRUE(StartSweep());
    return RestOfSweep();
  }

  rig::Recording RestOfSweep() {
    EXPECT_TRUE(WaitFor([this] { return TimesLogged("Sht Dn") > 0 || !Running(); }, 85s));
    const double seconds = Elapsed();
    EXPECT_EQ(TimesLogged("Man. Sht Dn"), 1) << Log();
    EXPECT_TRUE(WaitForStillTable(2s));
    EXPECT_TRUE(WaitForEndOfStop());
    return RecordedFor(seconds);
  }

  static bool Running() { return ScrnRunState == RunState::kRunning; }
  void Mark() { mark_ = std::chrono::steady_clock::now(); }
  double Elapsed() const { return rig::Seconds(std::chrono::steady_clock::now() - mark_).count(); }
  /// Fetching a long one holds the screen up, so that is left until the run is over.
  rig::Recording Recorded() const { return bench_.Since(mark_); }
  rig::Recording RecordedFor(double seconds) const {
    rig::Recording recording = Recorded();
    for (std::vector<double>& g : recording.g)
      g.resize(static_cast<size_t>(seconds * recording.rate));
    return recording;
  }

  /// The numbers that the first group of `pattern` finds in the log, newest first.
  std::vector<double> Logged(const char* pattern) const {
    const std::string log = Log();
    const std::regex expression(pattern);
    std::vector<double> numbers;
    for (std::sregex_iterator match(log.begin(), log.end(), expression), end; match != end;
         ++match) {
      numbers.push_back(std::stod((*match)[1]));
    }
    return numbers;
  }

  /// Watches, from a timer that runs inside the screen's own waits, for the unit to cut the drive
  /// and for the log to show `cause` in sight. The stop sequence goes on to wait seconds for the
  /// engine and the unit, and none of the test's own waits looks at the screen until that is over.
  void WatchTheStop(std::string cause) {
    stop_seen_ = {.cause = std::move(cause)};
    const rig::Instant from = std::chrono::steady_clock::now();
    stop_watch_.OnTimer = [this, from] {
      const double now = rig::Seconds(std::chrono::steady_clock::now() - from).count();
      const bool connected = bench_.unit.DriveConnected();
      stop_seen_.connected = stop_seen_.connected || connected;
      if (!stop_seen_.cut && stop_seen_.connected && !connected) stop_seen_.cut = now;
      const bool shown = Works("SrunTstLog") && Log().find(stop_seen_.cause) != std::string::npos;
      if (!stop_seen_.shown && shown) {
        stop_seen_.shown = now;
      }
      const bool still = driver_.Text("SrunAccelMeter") == "0.00";
      if (!stop_seen_.still && stop_seen_.connected && !connected && still) stop_seen_.still = now;
    };
    stop_watch_.SetEnabled(true);
  }

  /// Before the cause the screen waits for the unit's answer to the cut, to tell a loop that the
  /// unit's interlock opened, but for no longer than its patience of a second. A busy machine
  /// takes the rest. The meter reads the still table at once.
  void ExpectTheCauseShownWithTheCut() {
    ASSERT_TRUE(WaitFor([this] { return stop_seen_.cut && stop_seen_.shown && stop_seen_.still; }))
        << stop_seen_.cause << " never shown after a cut, or the meter never read 0.00";
    stop_watch_.SetEnabled(false);
    EXPECT_LT(Report("cause shown after the drive's cut, s", *stop_seen_.shown - *stop_seen_.cut),
              1.25)
        << stop_seen_.cause;
    EXPECT_LT(Report("meter at 0.00 after the drive's cut, s", *stop_seen_.still - *stop_seen_.cut),
              0.25)
        << stop_seen_.cause;
  }

  void ExpectCutOff(std::string_view cause, int cuts_before) {
    ASSERT_TRUE(WaitForEndOfStop());
    EXPECT_EQ(TimesLogged(cause), 1) << Log();
    EXPECT_GT(TimesSent("PL"), cuts_before);
    EXPECT_FALSE(bench_.unit.DriveConnected());
  }

 private:
  rig::Instant mark_;
  struct StopSeen {
    std::string cause;
    bool connected = false;
    std::optional<double> cut, shown, still;  ///< Seconds from the start of the watch.
  } stop_seen_;
  forms::Timer stop_watch_{std::chrono::milliseconds(5)};
};

TEST_F(SineShaking, HoldsOneGAndStopsWhenTheSensorIsCutOrDead) {
  ASSERT_TRUE(Open(Steady({{100, 1}, {200, 1}})));
  Mark();
  driver_.Click("SrunServoOnBut");
  forms::Wait(13s);
  const Tones tones = TonesOf(Recorded(), 1);
  ASSERT_FALSE(tones.empty()) << Log();
  const auto last_off = std::ranges::find_if(
      tones.rbegin(), tones.rend(), [](const Tone& tone) { return std::abs(tone.g - 1) > 0.01; });
  EXPECT_LT(Report("within 1 % after, s", last_off->seconds), 10);
  EXPECT_LT(Report("highest, g", std::ranges::max(tones, {}, &Tone::g).g), 1.05);
  const Tone settled = TonesOf(bench_.Last(2s), 1, 1.5).at(0);
  EXPECT_NEAR(Report("Hz", settled.hz), 100, 0.005);
  EXPECT_NEAR(Report("g", settled.g), 1, 0.01);
  EXPECT_EQ(TimesLogged("At Full Test"), 1);

  int cuts = TimesSent("PL");
  WatchTheStop("Svo. Loop Open");
  SetChannel(1, {.connected = false});
  Mark();
  ASSERT_TRUE(WaitForStillTable());
  const Tones dying = TonesOf(Recorded(), 1, 0);
  EXPECT_LT(Report("still after the cut, s", dying.empty() ? 0 : dying.back().seconds), 1);
  EXPECT_LT(Report("highest after the cut, g", rig::Peak(Recorded().g[0])), 2);
  ExpectCutOff("Svo. Loop Open", cuts);
  ExpectTheCauseShownWithTheCut();

  cuts = TimesSent("PL");
  Mark();
  WatchTheStop("Low Loop Gain");
  driver_.Click("SrunServoOnBut");
  ASSERT_TRUE(WaitForLog("Low Loop Gain"));
  ExpectCutOff("Low Loop Gain", cuts);
  ExpectTheCauseShownWithTheCut();
  EXPECT_LE(Report("highest drive, counts", rig::Peak(Recorded().left)), 300);
}

/// A control sensor cut in a dwell on an input with heavy noise, which reads a good share of the
/// demand after the cut whatever the drive.
struct NoisyCut {
  const char* name;
  float hz;
  float g;
  double noise;         ///< Counts rms.
  double still_within;  ///< Seconds from the cut.
  bool in_ci;
};

void PrintTo(const NoisyCut& cut, std::ostream* out) { *out << cut.name; }

class SineNoisyCut : public SineShaking, public testing::WithParamInterface<NoisyCut> {};

TEST_P(SineNoisyCut, StopsTheTestLongBeforeFullOutput) {
  const auto& [name, hz, g, noise, still_within, in_ci] = GetParam();
  rig::Shaker shaker = bench_.GetShaker();
  shaker.noise_counts_rms = noise;
  bench_.SetShaker(shaker);
  ASSERT_TRUE(Open(Steady({{hz, g}})));
  ASSERT_TRUE(StartToFullTest());
  forms::Wait(3s);
  const int cuts = TimesSent("PL");
  Mark();
  SetChannel(1, {.connected = false});
  // Full output moves the table by some 160 g; the loop lets the drive rise by fourfold and more
  // unanswered from the tick of the cut, before it believes it.
  ASSERT_TRUE(WaitForStillTable(20s));
  const rig::Recording recording = Recorded();
  const Tones dying = TonesOf(recording, 1, 0);
  EXPECT_LT(Report("still after the cut, s", dying.empty() ? 0 : dying.back().seconds),
            still_within);
  EXPECT_LT(Report("highest after the cut, g", rig::Peak(recording.g[0])), 100 * g);
  EXPECT_LT(Report("highest drive after the cut, counts", rig::Peak(recording.left)), 32767 / 5.0);
  ExpectCutOff("Svo. Loop Open", cuts);
  const auto kept = [] { return host::ReadFile(kSineRecords.LastTest().log).value_or(""); };
  EXPECT_TRUE(WaitFor([&] { return kept().find("Svo. Loop Open") != std::string::npos; }))
      << kept();
}

INSTANTIATE_TEST_SUITE_P(, SineNoisyCut,
                         testing::ValuesIn(support::LoopCases<NoisyCut>(
                             {
                                 {"At30Hz", 30, 0.2F, 100, 2, true},
                                 {"At10Hz", 10, 0.2F, 100, 8, false},
                                 // Told within 1.1 s, but in one run of six the drive rose
                                 // to 7,700 counts before that, the table to 28 g.
                                 {"At60HzOnAOneGDemand", 60, 1, 300, 8, false},
                             },
                             &NoisyCut::in_ci)),
                         [](const auto& cut) { return cut.param.name; });

/// A control sensor cut on the way to the level of a dwell near a sharp low mode, once the input
/// has answered the drive. There the level needs a small share of the drive that a structure yet to
/// answer is allowed, and a loop that waited for that ceiling took the table many times over its
/// demand before the stop.
struct LostOnTheWay {
  const char* name;
  float hz;  ///< The dwell's, at 1 g.
  rig::Channel sensor;
  bool in_ci;
};

void PrintTo(const LostOnTheWay& lost, std::ostream* out) { *out << lost.name; }

class SineLostOnTheWay : public SineShaking, public testing::WithParamInterface<LostOnTheWay> {};

TEST_P(SineLostOnTheWay, StopsTheRunBeforeTheTableGoesOverTheDemand) {
  const auto& [name, hz, sensor, in_ci] = GetParam();
  constexpr float kDemand = 1;
  // The level shown first climbs to about half the demand and waits there while the mode rings
  // up. A third of the way the drive stands clear of the few counts under which a fall goes
  // unjudged, and the input has read the share of the demand that counts as an answer for longer
  // than that takes.
  constexpr double kCutAt = 0.3;
  SetChannel(1, sensor);
  ASSERT_TRUE(Open(Steady({{hz, kDemand}})));
  driver_.Click("SrunServoOnBut");
  ASSERT_TRUE(WaitFor([&] { return Reading("SrunAccelMeter") >= kCutAt * kDemand; }, 30s));
  const int cuts = TimesSent("PL");
  Mark();
  rig::Channel cut = sensor;
  cut.connected = false;
  WatchTheStop("Svo. Loop Open");
  SetChannel(1, cut);
  ASSERT_EQ(TimesLogged("At Full Test"), 0) << "The start reached the level before the cut.\n"
                                            << Log();
  ASSERT_TRUE(WaitForStillTable());
  const rig::Recording recording = Recorded();
  // Channel 2 sits on the table itself. Under the control sensor the mode rings on under the
  // drive that stood at the cut, but stopped at once it stays under the demand, as in the servo's
  // model (0.7 times, 0.53 s after a cut 2 s into the start); waiting for the drive's ceiling took
  // it to 9 times, the table still only 1.3 to 1.7 s after the cut.
  const Tones dying = TonesOf(recording, 2, 0);
  EXPECT_LT(Report("still after the cut, s", dying.empty() ? 0 : dying.back().seconds), 1);
  EXPECT_LT(Report("highest after the cut, g", rig::Peak(recording.g[0])), kDemand);
  ExpectCutOff("Svo. Loop Open", cuts);
  ExpectTheCauseShownWithTheCut();
  EXPECT_EQ(rig::Peak(bench_.Last(1s).left), 0) << "The card still plays a drive.";
  const auto kept = [] { return host::ReadFile(kSineRecords.LastTest().log).value_or(""); };
  EXPECT_TRUE(WaitFor([&] { return kept().find("Svo. Loop Open") != std::string::npos; }))
      << kept();
}

// An eighth of an octave below each mode.
INSTANTIATE_TEST_SUITE_P(
    , SineLostOnTheWay,
    testing::ValuesIn(support::LoopCases<LostOnTheWay>(
        {
            {"NearAModeOfQ25At10Hz", 9.17F, {.resonance_hz = 10, .q = 25}, true},
            {"NearAFixtureModeOfQ25At10Hz",
             9.17F,
             {.resonance_hz = 10, .q = 25, .local_mode = true},
             false},
            {"NearAModeOfQ50At20Hz", 18.34F, {.resonance_hz = 20, .q = 50}, false},
        },
        &LostOnTheWay::in_ci)),
    [](const auto& lost) { return lost.param.name; });

struct Tracking {
  const char* name;
  rig::Channel sensor;
  double tolerance_db;
};

void PrintTo(const Tracking& tracking, std::ostream* out) { *out << tracking.name; }

class SineTracking : public SineShaking, public testing::WithParamInterface<Tracking> {};

TEST_P(SineTracking, KeepsTheLevelAtAnOctaveAMinute) {
  SetChannel(1, GetParam().sensor);
  const Tones tones = TonesOf(SweepOf(Swept({{70, 2}, {140, 2}}, SwpMode::kLog, 1, 0.5)), 1);
  ASSERT_FALSE(tones.empty());
  EXPECT_GT(tones.back().hz, 139);
  double worst = 0;
  for (const Tone& tone : tones) {
    if (tone.seconds > 3) worst = std::max(worst, std::abs(20 * std::log10(tone.g / 2)));
  }
  EXPECT_LT(Report("worst, dB", worst), GetParam().tolerance_db);
}

INSTANTIATE_TEST_SUITE_P(, SineTracking,
                         testing::Values(Tracking{"Flat", {}, 0.25},
                                         Tracking{"Resonance", {.resonance_hz = 100, .q = 10}, 1}),
                         [](const auto& tracking) { return tracking.param.name; });

TEST_F(SineShaking, SweepsOneCycleOnTime) {
  const Tones tones = TonesOf(SweepOf(Swept({{20, 1}, {80, 1}}, SwpMode::kLog, 4, 1)), 1);
  ASSERT_FALSE(tones.empty());
  const Tone top = std::ranges::max(tones, {}, &Tone::hz);
  EXPECT_NEAR(Report("40 Hz at, s", Passing(tones, 40).seconds), 15, 1);
  EXPECT_NEAR(Report("top, Hz", top.hz), 80, 0.5);
  EXPECT_NEAR(Report("top at, s", top.seconds), 30, 1);
  EXPECT_NEAR(Report("stop at, s", tones.back().seconds), 60, 1);
  EXPECT_NEAR(tones.back().hz, 20, 0.5);
}

TEST_F(SineShaking, FollowsTheBreakPointsDownFromTheLastAndUpAgain) {
  TestProgram program = Swept({{20, 1}, {100, 5}}, SwpMode::kLog, 4, 1);
  program.parameters.auto_sweep_start = false;
  ASSERT_TRUE(Open(program));
  driver_.Click("FrqRightAroBut(2)");
  ASSERT_TRUE(StartToFullTest());
  const Tone start = TonesOf(Record(4s), 1, 0.5).back();
  EXPECT_NEAR(start.hz, 100, 0.01);
  EXPECT_NEAR(Report("at the start, g", start.g), 5, 0.05);

  driver_.Click("FrqLeftAroBut(0)");
  Mark();
  const Tones tones = TonesOf(RestOfSweep(), 1);
  ASSERT_FALSE(tones.empty());
  const auto bottom = std::ranges::min_element(tones, {}, &Tone::hz);
  EXPECT_NEAR(Report("at 44.72 Hz down, g", Passing(tones, 44.72).g), 2.236, 0.045);
  EXPECT_NEAR(Report("at 44.72 Hz up, g", Passing({bottom, tones.end()}, 44.72).g), 2.236, 0.045);
}

TEST_F(SineShaking, SweepsLinearly) {
  const Tones tones = TonesOf(SweepOf(Swept({{100, 1}, {200, 1}}, SwpMode::kLinear, 10, 0.5)), 1);
  ASSERT_FALSE(tones.empty());
  for (const double hz : {125, 150, 190}) {
    EXPECT_NEAR(Report("s", Passing(tones, hz).seconds), (hz - 100) / 10, 0.4);
  }
  EXPECT_NEAR(Passing(tones, 150).g, 1, 0.02);
}

struct Stepping {
  const char* name;
  TestProgram program;
  std::vector<double> hz;
};

void PrintTo(const Stepping& stepping, std::ostream* out) { *out << stepping.name; }

class SineStepping : public SineShaking, public testing::WithParamInterface<Stepping> {};

TEST_P(SineStepping, DwellsAtEachStepOfACycle) {
  const rig::Recording recording = SweepOf(GetParam().program);
  const std::vector<Dwell> dwells = DwellsOf(TonesOf(recording, 1));
  ASSERT_EQ(dwells.size(), GetParam().hz.size());
  for (size_t step = 0; step < dwells.size(); ++step) {
    EXPECT_NEAR(dwells[step].hz, GetParam().hz[step], 0.05);
    EXPECT_NEAR(Report("dwell, s", dwells[step].seconds), 3, 0.6);
  }
  EXPECT_LT(Report("highest, g", rig::Peak(recording.g[0])), 1.05);
}

INSTANTIATE_TEST_SUITE_P(
    , SineStepping,
    testing::Values(Stepping{"BreakPoints",
                             Swept({{50, 1}, {100, 1}, {200, 1}}, SwpMode::kStepBreakPoint, 3, 1),
                             {50, 100, 200, 100}},
                    Stepping{"WholeHertz",
                             Swept({{50, 1}, {52, 1}}, SwpMode::kStep1Hz, 3, 1),
                             {50, 51, 52, 51}}),
    [](const auto& stepping) { return stepping.param.name; });

/// How the level is brought to a new value.
enum class Move {
  kStart,            ///< From Start to the level.
  kGainArrowHeld,    ///< At the level, the up arrow held for three of its repeats.
  kBreakPointSteps,  ///< Onto each break point of a stepped sweep, ramped up after each step.
};

struct Arrival {
  const char* name;
  Move move;
  float hz, g;
  rig::Channel sensor;
  double most_over;  ///< Share of the level by which the table may go over it.
  bool in_ci = false;
};

void PrintTo(const Arrival& arrival, std::ostream* out) { *out << arrival.name; }

constexpr double kFlatOver = 0.05, kResonantOver = 0.1;
constexpr rig::Channel kQ25(double hz) { return {.resonance_hz = hz, .q = 25}; }

/// CI plays a row of each move; the whole table runs with QUORVEL_LOOP_MATRIX=1, in some three
/// minutes three at a time.
std::vector<Arrival> Arrivals() {
  using enum Move;
  const Arrival all[] = {
      {"StartOntoAResonanceAt87Hz", kStart, 87, 20, kQ25(87), kResonantOver, true},
      {"StartOntoAResonanceAt87HzAt1g", kStart, 87, 1, kQ25(87), kResonantOver},
      {"StartOntoAResonanceAt20Hz", kStart, 20, 20, kQ25(20), kResonantOver},
      {"StartOntoAResonanceAt700Hz", kStart, 700, 20, kQ25(700), kResonantOver},
      {"StartOntoAResonanceAt6Hz", kStart, 6, 1, kQ25(6), kResonantOver, true},
      {"StartOntoAResonanceAt5Hz", kStart, 5, 1, kQ25(5), kResonantOver},
      {"StartOnAFlatShakerAt6Hz", kStart, 6, 1, {}, kFlatOver},
      {"StartOnAFlatShakerAt1000Hz", kStart, 1000, 1, {}, kFlatOver},
      {"GainHeldOnAFlatShaker", kGainArrowHeld, 100, 1, {}, kFlatOver, true},
      {"GainHeldOnAResonance", kGainArrowHeld, 87, 20, kQ25(87), kResonantOver},
      {"BreakPointStepsOntoAResonance", kBreakPointSteps, 87, 20, kQ25(87), kResonantOver, true},
      {"BreakPointStepsOnAFlatShaker", kBreakPointSteps, 100, 1, {}, kFlatOver},
      {"BreakPointStepsOntoAResonanceAt700Hz", kBreakPointSteps, 700, 20, kQ25(700),
       kResonantOver}};
  return support::LoopCases(all, &Arrival::in_ci);
}

class SineArriving : public SineShaking, public testing::WithParamInterface<Arrival> {
 protected:
  static constexpr double kTolerance = 0.015;
  static constexpr double kSettledWithin = 10;  // s

  /// Seconds from the mark to the last tone that lay outside the tolerance around `level`.
  static double SettledAfter(std::span<const Tone> tones, double level) {
    const auto last_off = std::ranges::find_if(tones.rbegin(), tones.rend(), [&](const Tone& tone) {
      return std::abs(tone.g / level - 1) > kTolerance;
    });
    return last_off == tones.rend() ? 0 : last_off->seconds;
  }

  void ExpectArrival(const Tones& tones, double level) {
    ExpectNoFurtherOver(tones, level);
    EXPECT_LT(Report("within 1.5 % after, s", SettledAfter(tones, level)), kSettledWithin);
  }

  void ExpectNoFurtherOver(const Tones& tones, double level) {
    ASSERT_FALSE(tones.empty()) << Log();
    const double highest = std::ranges::max(tones, {}, &Tone::g).g;
    EXPECT_LT(Report("over, %", 100 * (highest / level - 1)), 100 * GetParam().most_over);
  }

  /// Each dwell of a stepped sweep, from its step on, settles within the bound. It ends when the
  /// level leaves for the next step, which does not happen before the dwell has been counted
  /// after the level came within a tenth; ending sooner, it never held the level near its end.
  void ExpectEachStepSettled(const Tones& tones, double level, double dwell_seconds, size_t steps) {
    const std::vector<std::span<const Tone>> dwells = StretchesOf(tones, level);
    ASSERT_EQ(dwells.size(), steps) << Described(dwells) << Log();
    for (const std::span<const Tone> dwell : dwells) {
      const auto held = std::ranges::find_if(dwell.rbegin(), dwell.rend(), [&](const Tone& tone) {
        return tone.g >= (1 - kTolerance) * level;
      });
      ASSERT_NE(held, dwell.rend()) << "never reached the level at " << dwell.front().hz << " Hz";
      const std::span<const Tone> before_leaving(dwell.begin(), held.base());
      const double from = dwell.front().seconds;
      EXPECT_GT(before_leaving.back().seconds - from, dwell_seconds) << dwell.front().hz << " Hz";
      EXPECT_LT(Report("within 1.5 % after the step, s",
                       std::max(SettledAfter(before_leaving, level) - from, 0.0)),
                kSettledWithin)
          << dwell.front().hz << " Hz";
    }
  }

  /// From Start to some time after the level should have settled.
  Result StartAndSettle() {
    Mark();
    driver_.Click("SrunServoOnBut");
    if (Result reached = WaitForLog("At Full Test"); !reached) return reached;
    return WaitFor([this] { return Elapsed() > kSettledWithin + 2; }, 30s);
  }
};

TEST_P(SineArriving, GoesNoFurtherOverTheLevelThanItsShakerAllows) {
  const auto& [name, move, hz, g, sensor, most_over, in_ci] = GetParam();
  SetChannel(1, sensor);
  switch (move) {
    case Move::kStart: {
      ASSERT_TRUE(Open(Steady({{hz, g}, {2 * hz, g}})));
      ASSERT_TRUE(StartAndSettle());
      ExpectArrival(TonesOf(Recorded(), 1), g);
      break;
    }
    case Move::kGainArrowHeld: {
      constexpr double kThreeRepeats = 1.06 * 1.06 * 1.06;
      ASSERT_TRUE(Open(Steady({{hz, g}, {2 * hz, g}})));
      ASSERT_TRUE(StartAndSettle());
      Mark();
      driver_.MouseDown("SrunServoUpAro");
      ASSERT_TRUE(WaitFor([&] { return Reading("SrunDmdAcc") >= kThreeRepeats * g; }));
      driver_.MouseUp("SrunServoUpAro");
      ASSERT_TRUE(WaitFor([this] { return Elapsed() > kSettledWithin + 2; }, 30s));
      ExpectArrival(TonesOf(Recorded(), 1), Reading("SrunDmdAcc"));
      break;
    }
    case Move::kBreakPointSteps: {
      // Long enough to judge the settling after each step.
      constexpr double kDwell = kSettledWithin + 2;  // s
      ASSERT_TRUE(Open(
          Swept({{0.8F * hz, g}, {hz, g}, {1.25F * hz, g}}, SwpMode::kStepBreakPoint, kDwell, 1)));
      Mark();
      driver_.Click("SrunServoOnBut");
      ASSERT_TRUE(WaitFor([this] { return Sweeping(); }, 30s));
      const Tones tones = TonesOf(RestOfSweep(), 1);
      ExpectNoFurtherOver(tones, g);
      // The start and three steps, up and back; the step that ends the cycle stops the run.
      constexpr size_t kDwells = 4;
      ExpectEachStepSettled(tones, g, kDwell, kDwells);
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, SineArriving, testing::ValuesIn(Arrivals()),
                         [](const auto& arrival) { return arrival.param.name; });

TEST_F(SineShaking, LimitsTheForceOnAResonantLoad) {
  constexpr double kLoad = 20, kMvPerLbf = 10;
  SetChannel(2, {.mv_per_g = kLoad * kMvPerLbf, .resonance_hz = 200});
  ASSERT_TRUE(
      Open(ForceLimited(Swept({{150, 1}, {260, 1}}, SwpMode::kLog, 1, 0.5), 100, kMvPerLbf)));
  ASSERT_TRUE(StartSweep());
  EXPECT_EQ(TimesLogged("At Full Test"), 1);
  EXPECT_EQ(driver_.Text("SrunAccMtrLbl"), "Acceleration");

  ASSERT_TRUE(WaitFor([this] { return Frequency() > 200; }, 40s));
  EXPECT_EQ(driver_.Text("SrunAccMtrLbl"), "Force");
  EXPECT_EQ(driver_.Text("SrunDmdAcc"), "100.0");
  EXPECT_FALSE(Works("SrunDispMeter"));
  ASSERT_TRUE(WaitFor([this] { return Frequency() > 250; }, 40s));
  EXPECT_EQ(driver_.Text("SrunAccMtrLbl"), "Acceleration");
  ASSERT_TRUE(Stop());

  const rig::Recording recording = Recorded();
  const Tones load = TonesOf(recording, 2);
  EXPECT_NEAR(Report("at the peak, lbf", kLoad * Passing(load, 200).g), 100, 3);
  EXPECT_LT(Report("highest, lbf", kLoad * std::ranges::max(load, {}, &Tone::g).g), 106);
  const Tones table = TonesOf(recording, 1);
  for (const double hz : {165, 245}) EXPECT_NEAR(Passing(table, hz).g, 1, 0.03);
}

// A load on channel 2 with a resonance at 300 Hz, its force read at 10 mV/lbf.
constexpr double kLoadHz = 300, kLoadQ = 5, kMvPerLbf = 10;

rig::Channel ForceSensor(double lbf_per_g, bool connected = true) {
  return {.mv_per_g = lbf_per_g * kMvPerLbf,
          .resonance_hz = kLoadHz,
          .q = kLoadQ,
          .connected = connected};
}

/// How the frequency goes on once the gain is held.
enum class Travel {
  kByHand,  ///< In Manual, a hertz a click of an arrow.
  kStep,    ///< To the other break point of a stepped sweep, by its arrow.
  kSweep,   ///< Swept by its arrow, which gives the level back to the break points.
  kNone,    ///< A dwell on the load's resonance.
};

/// The gain is held at one end of the profile, and the frequency taken to the other; or, in a
/// dwell, held where the program stays.
struct HeldGain {
  const char* name;
  Travel travel;
  bool from_top;
  bool arrow_held;   ///< Pressed for a second, rather than clicked.
  float g, lbf;      ///< The demand, and the force limit.
  double lbf_per_g;  ///< What the load puts on the force sensor away from its resonance.
  bool in_ci;
};

void PrintTo(const HeldGain& held, std::ostream* out) { *out << held.name; }

class SineHeldGain : public SineShaking, public testing::WithParamInterface<HeldGain> {
 protected:
  static constexpr float kBottomHz = 197, kTopHz = 303;

  TestProgram ProgramOf(const HeldGain& test) {
    const TestProgram stays = Steady({{kLoadHz, test.g}});
    const SwpMode mode = test.travel == Travel::kStep ? SwpMode::kStepBreakPoint : SwpMode::kLog;
    const TestProgram goes = Swept({{kBottomHz, test.g}, {kTopHz, test.g}}, mode, 3, 1);
    TestProgram program =
        ForceLimited(test.travel == Travel::kNone ? stays : goes, test.lbf, kMvPerLbf);
    program.parameters.auto_sweep_start = false;
    program.parameters.schedule = Schedule::kNone;
    return program;
  }

  /// What a held arrow left the table's demand at.
  struct Held {
    double demand;  ///< The highest that the panel showed while acceleration governed.
    /// Seconds from the mark to where force took over from acceleration, if it did. The repeat
    /// that takes the force past its limit shows its demand only until the next servo tick, so from
    /// there on the table is judged by the force.
    std::optional<double> force_from;
  };

  /// Presses the up arrow for a second. Where force governs the panel shows the limit, and that is
  /// no demand; no repeat raises the demand meanwhile.
  Held HoldGainUp(double demand) {
    Held held{demand, std::nullopt};
    bool acceleration_governed = false;
    driver_.MouseDown("SrunServoUpAro");
    const auto until = std::chrono::steady_clock::now() + 1s;
    EXPECT_TRUE(WaitFor([&] {
      if (driver_.Text("SrunAccMtrLbl") == "Acceleration") {
        acceleration_governed = true;
        held.demand = std::max(held.demand, Reading("SrunDmdAcc"));
      } else if (acceleration_governed && !held.force_from) {
        held.force_from = Elapsed();
      }
      return std::chrono::steady_clock::now() > until;
    }));
    driver_.MouseUp("SrunServoUpAro");
    return held;
  }

  /// By whole hertz, slowly enough for the limit to follow.
  void MoveByHand(double to_hz) {
    const char* arrow = to_hz > Frequency() ? "FrqRightAroBut(0)" : "FrqLeftAroBut(0)";
    while (std::abs(Frequency() - to_hz) >= 0.5) {
      driver_.Click(arrow);
      forms::Wait(250ms);
    }
  }

  /// Starts the sweep, which ends the hold, and stops it at the end that it is swept towards.
  Result SweepTo(double to_hz) {
    constexpr double kNearTheEnd = 0.005;  // of it
    driver_.Click(to_hz > Frequency() ? "FrqRightAroBut(0)" : "FrqLeftAroBut(0)");
    const Result reached =
        WaitFor([&] { return std::abs(Frequency() / to_hz - 1) < kNearTheEnd && Sweeping(); }, 40s);
    driver_.Click(Works("FrqRightAroBut(1)") ? "FrqRightAroBut(1)" : "FrqLeftAroBut(1)");
    return reached;
  }
};

TEST_P(SineHeldGain, KeepsTheForceLimitAndHoldsTheTableNoHigher) {
  const HeldGain& test = GetParam();
  SetChannel(2, ForceSensor(test.lbf_per_g));
  ASSERT_TRUE(Open(ProgramOf(test)));
  if (test.from_top) driver_.Click("FrqRightAroBut(2)");
  ASSERT_TRUE(StartToFullTest());
  if (test.travel != Travel::kSweep) driver_.Click("FrqManBut");
  forms::Wait(2s);
  Mark();
  // A row clicks at the top or in the dwell where force governs, and a click there raises no
  // demand, which the panel could not show. Elsewhere a click raises it by a step.
  constexpr double kClickStep = 1.02;
  const bool clicked_at_the_limit = test.from_top || test.travel == Travel::kNone;
  double held = clicked_at_the_limit ? test.g : kClickStep * test.g;
  std::optional<double> force_from;
  if (test.arrow_held) {
    const Held by_the_arrow = HoldGainUp(test.g);
    held = by_the_arrow.demand;
    force_from = by_the_arrow.force_from;
  } else {
    driver_.Click("SrunServoUpAro");
  }
  forms::Wait(2s);

  const double to_hz = test.from_top ? kBottomHz : kTopHz;
  switch (test.travel) {
    case Travel::kByHand: MoveByHand(to_hz); break;
    case Travel::kStep:
      driver_.Click(test.from_top ? "FrqLeftAroBut(0)" : "FrqRightAroBut(0)");
      ASSERT_TRUE(WaitFor([&] { return std::abs(Frequency() - to_hz) < 0.5; }, 30s));
      break;
    case Travel::kSweep:
      ASSERT_TRUE(SweepTo(to_hz));
      // The operator asked for the break points again.
      held = std::max(held, double{test.g});
      break;
    case Travel::kNone: break;
  }
  forms::Wait(5s);
  const bool force_governs = !test.from_top;
  EXPECT_EQ(driver_.Text("SrunAccMtrLbl"), force_governs ? "Force" : "Acceleration");
  const double shown = test.travel == Travel::kSweep ? test.g : std::round(100 * held) / 100;
  EXPECT_EQ(Reading("SrunDmdAcc"), force_governs ? test.lbf : shown);
  ASSERT_TRUE(Stop());

  const rig::Recording recording = Recorded();
  const Tones load = TonesOf(recording, 2);
  const Tones table = TonesOf(recording, 1);
  ASSERT_FALSE(load.empty());
  const double force = test.lbf_per_g * std::ranges::max(load, {}, &Tone::g).g;
  EXPECT_LT(Report("highest force, share of the limit", force / test.lbf), 1.05);
  const auto served = std::ranges::find_if(
      table, [&](const Tone& tone) { return force_from && tone.seconds > *force_from; });
  ASSERT_NE(served, table.begin());
  const double top = std::ranges::max(std::ranges::subrange(table.begin(), served), {}, &Tone::g).g;
  EXPECT_LT(Report("highest table, share of the held demand", top / held), 1.05);
}

INSTANTIATE_TEST_SUITE_P(
    , SineHeldGain,
    testing::ValuesIn(support::LoopCases<HeldGain>(
        {
            {"ByHandOntoTheResonance", Travel::kByHand, false, false, 2, 1, 0.2, true},
            {"ByHandOffTheResonance", Travel::kByHand, true, false, 1, 1.5F, 0.4, true},
            {"ArrowHeldAtTheLimit", Travel::kByHand, true, true, 1, 1.5F, 0.4, false},
            {"StepOntoTheResonance", Travel::kStep, false, false, 2, 1, 0.2, false},
            {"StepOffTheResonance", Travel::kStep, true, false, 1, 1.5F, 0.4, false},
            {"SweptOntoTheResonance", Travel::kSweep, false, false, 2, 1, 0.2, false},
            {"SweptOffTheResonance", Travel::kSweep, true, true, 1, 1.5F, 0.4, false},
            {"ClickedInADwellAtTheLimit", Travel::kNone, false, false, 2, 1, 0.2, false},
            // Acceleration governs until the held arrow takes the force past its limit.
            {"ArrowHeldInADwellIntoTheLimit", Travel::kNone, false, true, 1, 1.5F, 0.2, true},
        },
        &HeldGain::in_ci)),
    [](const auto& held) { return held.param.name; });

struct ForceCut {
  const char* name;
  float hz;
  float lbf;  ///< The limit, against a demand of 2 g.
  bool in_ci;
  bool writing_a_note = false;  ///< The notes in the log's place when the cable is cut.
};

void PrintTo(const ForceCut& cut, std::ostream* out) { *out << cut.name; }

class SineForceCut : public SineShaking, public testing::WithParamInterface<ForceCut> {};

TEST_P(SineForceCut, StopsTheTestAndSaysWhy) {
  const float limit = GetParam().lbf;
  constexpr double kLbfPerG = 0.2;
  SetChannel(2, ForceSensor(kLbfPerG));
  ASSERT_TRUE(Open(ForceLimited(Steady({{GetParam().hz, 2}}), limit, kMvPerLbf)));
  ASSERT_TRUE(StartToFullTest());
  forms::Wait(2s);
  if (GetParam().writing_a_note) {
    driver_.Click("SrunTstAnoBut");
    ASSERT_FALSE(Works("SrunTstLog"));
  }
  const int cuts = TimesSent("PL");
  Mark();
  constexpr std::string_view kCause = "Force Sig. Lost";
  WatchTheStop(std::string(kCause));
  SetChannel(2, ForceSensor(kLbfPerG, false));
  ASSERT_TRUE(WaitForStillTable());
  const rig::Recording recording = Recorded();
  const Tones dying = TonesOf(recording, 1, 0);
  EXPECT_LT(Report("still after the cut, s", dying.empty() ? 0 : dying.back().seconds), 2);
  const Tones load = TonesOf(recording, 2);
  ASSERT_FALSE(load.empty());
  const double force = kLbfPerG * std::ranges::max(load, {}, &Tone::g).g;
  EXPECT_LT(Report("highest force after the cut, share of the limit", force / limit), 1.05);

  // Named as the force sensor's, not taken for a lost accelerometer, on the screen and on disk.
  ExpectCutOff(kCause, cuts);
  ExpectTheCauseShownWithTheCut();
  EXPECT_EQ(TimesLogged("Loop"), 0) << Log();
  EXPECT_TRUE(Works("SrunTstLog")) << "The notes hide the cause.";
  const auto kept = [] { return host::ReadFile(kSineRecords.LastTest().log).value_or(""); };
  EXPECT_TRUE(WaitFor([&] { return kept().find(kCause) != std::string::npos; })) << kept();
}

INSTANTIATE_TEST_SUITE_P(, SineForceCut,
                         testing::ValuesIn(support::LoopCases<ForceCut>(
                             {
                                 {"WhileForceGoverns", 300, 1, true},
                                 // The limit holds the table to a fifteenth of its demand.
                                 {"InADeepNotch", 300, 0.15F, true},
                                 {"WhileANoteIsWritten", 300, 1, true, true},
                                 {"WhileTheTableGoverns", 197, 1, false},
                             },
                             &ForceCut::in_ci)),
                         [](const auto& cut) { return cut.param.name; });

/// A force sensor that comes to read only a share of the force, as on a loose mount or through a
/// failing connector, while force governs; a share of 0 is a cut cable.
struct ForceFall {
  const char* name;
  bool swept;    ///< Up through the load's resonance, rather than a dwell on it.
  double share;  ///< Of the true force that the sensor reads after the fall.
  float g;       ///< The demand, against a limit of 1 lbf.
  bool in_ci;
  double load_hz = kLoadHz;  ///< The load's resonance, at or below the top of the sweep.
  float rate = 3;            ///< oct/min
  /// The true force is held to 1.05 times that before the fall. At 5 Hz the fall is only to be told
  /// within 2 s: the drive chases the reading for as long as its fall is one that the load could
  /// make, and a measurement alone takes a second there.
  bool bounds_force = true;
  /// Of the load's resonance: where a sweep's reading falls, and where the sweep ends.
  double fall_at = 0.833;
  double top = 1.01;
};

void PrintTo(const ForceFall& fall, std::ostream* out) { *out << fall.name; }

class SineForceFall : public SineShaking, public testing::WithParamInterface<ForceFall> {
 protected:
  static constexpr double kLbfPerG = 0.2;
  static constexpr float kLimit = 1;
  // Of the load's resonance.
  static constexpr double kBottom = 0.657;

  /// Runs until force governs, at the resonance or on the way up to it.
  Result RunUntilForceGoverns(const ForceFall& fall) {
    const auto governs = [this] { return driver_.Text("SrunAccMtrLbl") == "Force"; };
    if (!fall.swept) {
      const auto hz = static_cast<float>(fall.load_hz);
      const TestProgram dwell = ForceLimited(Steady({{hz, fall.g}}), kLimit, kMvPerLbf);
      if (Result opened = Open(dwell); !opened) return opened;
      if (Result full = StartToFullTest(); !full) return full;
      forms::Wait(2s);
      return WaitFor(governs, 1s);
    }
    const auto bottom = static_cast<float>(kBottom * fall.load_hz);
    const auto top = static_cast<float>(fall.top * fall.load_hz);
    const TestProgram sweep = ForceLimited(
        Swept({{bottom, fall.g}, {top, fall.g}}, SwpMode::kLog, fall.rate, 0.5), kLimit, kMvPerLbf);
    if (Result opened = Open(sweep); !opened) return opened;
    if (Result sweeping = StartSweep(); !sweeping) return sweeping;
    return WaitFor([&] { return Frequency() > fall.fall_at * fall.load_hz && governs(); }, 30s);
  }
};

TEST_P(SineForceFall, StopsTheTestBeforeTheTrueForceRises) {
  const ForceFall& fall = GetParam();
  rig::Channel sensor = ForceSensor(kLbfPerG);
  sensor.resonance_hz = fall.load_hz;
  SetChannel(2, sensor);
  ASSERT_TRUE(RunUntilForceGoverns(fall));
  // What a sweep itself puts on the load over the limit is the drive law's, not the sensor's.
  const Tones before = TonesOf(bench_.Last(1s), 2);
  ASSERT_FALSE(before.empty());
  const double standing =
      std::max<double>(kLimit, kLbfPerG * std::ranges::max(before, {}, &Tone::g).g);
  const int cuts = TimesSent("PL");
  Mark();
  sensor.connected = fall.share > 0;
  sensor.mv_per_g *= fall.share;
  SetChannel(2, sensor);
  constexpr std::string_view kCause = "Force Sig. Lost";
  // Time enough to show what a reading that is believed does, and for a sweep to run out.
  const bool stopped = WaitFor([&] { return TimesLogged(kCause) > 0 || !Running(); }, 8s);
  if (Running()) {
    ASSERT_TRUE(Stop());
  }
  ASSERT_TRUE(WaitForStillTable());
  const rig::Recording recording = Recorded();
  const Tones load = TonesOf(recording, 2);
  ASSERT_FALSE(load.empty());
  const double force = kLbfPerG * std::ranges::max(load, {}, &Tone::g).g;
  Report("highest true force after the fall, share of the limit", force / kLimit);
  const double rise =
      Report("highest true force after the fall, share of that before", force / standing);
  if (fall.bounds_force) {
    EXPECT_LT(rise, 1.05);
  }
  const Tones dying = TonesOf(recording, 1, 0);
  EXPECT_LT(Report("still after the fall, s", dying.empty() ? 0 : dying.back().seconds), 2);
  EXPECT_TRUE(stopped);
  ExpectCutOff(kCause, cuts);
}

INSTANTIATE_TEST_SUITE_P(
    , SineForceFall,
    testing::ValuesIn(support::LoopCases<ForceFall>(
        {
            {"InADwellToAHalf", false, 0.5, 2, true},
            {"InADwellToAThird", false, 1.0 / 3, 2, false},
            {"InADwellToATenth", false, 0.1, 2, false},
            {"InADwellToAThirdOfTenG", false, 1.0 / 3, 10, false},
            // 2 s after "At Full Test", where the load's ring-up from the start of the run is
            // still allowed for (see the README).
            {"InADwellAt5HzToAHalf", false, 0.5, 2, false, 5},
            {"InASweepToAHalf", true, 0.5, 2, false},
            {"InASweepToAThird", true, 1.0 / 3, 2, true},
            {"InASweepToATenth", true, 0.1, 2, false},
            {"InASweepByACut", true, 0, 2, false},
            {"InASweepAt30HzByACut", true, 0, 2, false, 30},
            {"InASweepAt30HzToAThird", true, 1.0 / 3, 2, false, 30},
            // Where a resonance of Q 50 could ring down by half as it is passed, even at an octave
            // a minute.
            {"InASweepAt30HzToAHalf", true, 0.5, 5, true, 30},
            {"InASlowSweepAt30HzToAHalf", true, 0.5, 5, false, 30, 1},
            // Where such a resonance, swept faster than it rings up, cannot follow its own flank.
            {"InASweepAt10HzToAHalf", true, 0.5, 2, false, 10},
            {"InASweepAt10HzToAThird", true, 1.0 / 3, 2, false, 10, 4},
            // Where a measurement takes most of the time there is.
            {"InASweepAt9HzToAThird", true, 1.0 / 3, 2, true, 9, 4},
            {"InASweepAt7HzToAHalf", true, 0.5, 2, false, 7},
            {"InASweepAt7HzByACut", true, 0, 5, false, 7, 1},
            // Below the peak the rise to the full level at the start is still allowed for: the
            // fall goes untold in some runs (see the README).
            {"InASweepAt5HzToAHalf", true, 0.5, 2, false, 5, 3, false},
            {"InASweepAt5HzToATenth", true, 0.1, 5, false, 5, 4, false},
            {"InASweepAt5HzByACut", true, 0, 2, false, 5, 2, false},
            // Just past the peak, where the limit let the drive climb before the fall, and the
            // table's measurement catches up with it after.
            {"InASweepAt5HzToAHalfJustPastThePeak", true, 0.5, 2, false, 5, 2, false, 1.05, 1.2},
            {"InASweepAt5HzToAHalfPastThePeak", true, 0.5, 2, true, 5, 2, false, 1.1, 1.25},
        },
        &ForceFall::in_ci)),
    [](const auto& fall) { return fall.param.name; });

TEST_F(SineShaking, AForceReadingThatFallsAsALowSweepHeadsIntoASharpModeStopsTheTest) {
  // Not yet within the bounds on the rig (see the README): told after 4.8 s, the true force at 1.11
  // to 1.15 times the limit; before, never told, and 4.5 times.
  if (!support::WholeLoopMatrix()) GTEST_SKIP() << "QUORVEL_LOOP_MATRIX=1 runs it";
  // A mode of Q 100 at 8 Hz that puts 0.05 lbf on the sensor for each g away from it, swept up at
  // 2 oct/min and 2 g: the reading falls to a third at 0.94 times its frequency, where the sweep
  // puts some 0.8 times the limit on the load and the table still governs. Held there, the mode
  // rings on up; were the rising reading taken for the structure's, the sweep would go on into
  // the mode with force governing on a third of the truth, some 4.5 times the limit.
  constexpr float kHz = 8;
  constexpr double kLbfPerG = 0.05;
  constexpr float kLimit = 1;
  rig::Channel sensor{.mv_per_g = kLbfPerG * kMvPerLbf, .resonance_hz = kHz, .q = 100};
  SetChannel(2, sensor);
  ASSERT_TRUE(Open(ForceLimited(Swept({{0.8F * kHz, 2}, {1.2F * kHz, 2}}, SwpMode::kLog, 2, 0.5),
                                kLimit, kMvPerLbf)));
  ASSERT_TRUE(StartSweep());
  ASSERT_TRUE(WaitFor([&] { return Frequency() > 0.94 * kHz; }, 60s));
  EXPECT_EQ(driver_.Text("SrunAccMtrLbl"), "Acceleration");
  const int cuts = TimesSent("PL");
  Mark();
  sensor.mv_per_g /= 3;
  SetChannel(2, sensor);
  constexpr std::string_view kCause = "Force Sig. Lost";
  // Time enough for the sweep to climb onto the mode's peak.
  const bool stopped = WaitFor([&] { return TimesLogged(kCause) > 0 || !Running(); }, 12s);
  const double told = Elapsed();
  if (Running()) {
    ASSERT_TRUE(Stop());
  }
  ASSERT_TRUE(WaitForStillTable());
  const Tones load = TonesOf(Recorded(), 2);
  ASSERT_FALSE(load.empty());
  const double force = kLbfPerG * std::ranges::max(load, {}, &Tone::g).g;
  // Within 2 s of the fall, or with the true force held to its limit.
  EXPECT_TRUE(stopped);
  if (Report("highest true force after the fall, share of the limit", force / kLimit) >= 1.05) {
    EXPECT_LT(Report("told after, s", told), 2);
  }
  ExpectCutOff(kCause, cuts);
}

TEST_F(SineShaking, AForceSensorCutFarBelowItsLimitStopsTheTestBeforeTheLevelNeedsIt) {
  // A load of Q 25 at 300 Hz that puts 0.025 lbf on the sensor for each g away from it: at 180 Hz
  // and 2 g the sensor reads 8 % of the limit, and at the peak the load would take 1.25 times it.
  constexpr double kLbfPerG = 0.025;
  constexpr float kLimit = 1;
  rig::Channel sensor{.mv_per_g = kLbfPerG * kMvPerLbf, .resonance_hz = kLoadHz, .q = 25};
  SetChannel(2, sensor);
  ASSERT_TRUE(
      Open(ForceLimited(Swept({{150, 2}, {330, 2}}, SwpMode::kLog, 3, 0.5), kLimit, kMvPerLbf)));
  ASSERT_TRUE(StartSweep());
  ASSERT_TRUE(WaitFor([this] { return Frequency() > 180; }, 30s));
  EXPECT_EQ(driver_.Text("SrunAccMtrLbl"), "Acceleration");
  const int cuts = TimesSent("PL");
  Mark();
  sensor.connected = false;
  SetChannel(2, sensor);
  constexpr std::string_view kCause = "Force Sig. Lost";
  // Time enough for the sweep to climb over the load's peak, where the limit would be needed.
  const bool stopped = WaitFor([&] { return TimesLogged(kCause) > 0 || !Running(); }, 20s);
  if (Running()) {
    ASSERT_TRUE(Stop());
  }
  ASSERT_TRUE(WaitForStillTable());
  const rig::Recording recording = Recorded();
  const Tones load = TonesOf(recording, 2);
  ASSERT_FALSE(load.empty());
  EXPECT_LT(Report("highest true force after the cut, share of the limit",
                   kLbfPerG * std::ranges::max(load, {}, &Tone::g).g / kLimit),
            1.05);
  const Tones dying = TonesOf(recording, 1, 0);
  EXPECT_LT(Report("still after the cut, s", dying.empty() ? 0 : dying.back().seconds), 2);
  EXPECT_TRUE(stopped);
  ExpectCutOff(kCause, cuts);
}

/// A load of Q 50 swept through on a healthy force sensor.
struct HealthySweep {
  const char* name;
  double hz;   ///< The load's resonance.
  float rate;  ///< oct/min
  bool in_ci;
  double second = 0;  ///< Of `hz`: a second mode of Q 50 under the same sensor; none at 0.
  double from = 0.788, to = 1.212;  ///< Of `hz`: where the sweep runs.
  double lbf_per_g = 0.05;          ///< Away from the modes.
};

void PrintTo(const HealthySweep& sweep, std::ostream* out) { *out << sweep.name; }

class SineHealthyForceSweep : public SineShaking,
                              public testing::WithParamInterface<HealthySweep> {};

TEST_P(SineHealthyForceSweep, SweepsThroughASharpResonanceOfTheLoad) {
  // A single mode puts 2.5 lbf on the sensor for each g at its peak.
  constexpr double kLimit = 1;
  const HealthySweep& sweep = GetParam();
  const double lbf_per_g = sweep.lbf_per_g;
  SetChannel(2, {.mv_per_g = lbf_per_g * kMvPerLbf,
                 .resonance_hz = sweep.hz,
                 .q = 50,
                 .second_hz = sweep.second * sweep.hz,
                 .second_q = 50});
  const auto from = static_cast<float>(sweep.from * sweep.hz);
  const auto to = static_cast<float>(sweep.to * sweep.hz);
  const rig::Recording recording = SweepOf(
      ForceLimited(Swept({{from, 2}, {to, 2}}, SwpMode::kLog, sweep.rate, 0.5), kLimit, kMvPerLbf));
  EXPECT_EQ(TimesLogged("Force Sig. Lost"), 0) << Log();
  EXPECT_EQ(TimesLogged("Loop"), 0) << Log();
  const Tones load = TonesOf(recording, 2);
  ASSERT_FALSE(load.empty());
  Report("highest true force, share of the limit",
         lbf_per_g * std::ranges::max(load, {}, &Tone::g).g / kLimit);
}

INSTANTIATE_TEST_SUITE_P(, SineHealthyForceSweep,
                         testing::ValuesIn(support::LoopCases<HealthySweep>(
                             {
                                 {"At250Hz", 250, 3, true},
                                 // Where a measurement takes most of the time that a fall has.
                                 {"At5Hz", 5, 3, false},
                                 {"At7Hz", 7, 3, false},
                                 {"At7HzAt1OctavePerMinute", 7, 1, false},
                                 {"At10HzAt4OctavesPerMinute", 10, 4, false},
                                 {"At20Hz", 20, 2, false},
                                 // Past two modes 20 % apart their rings beat against the drive,
                                 // and the reading falls for a while as the sweep waits on it.
                                 {"OfTwoModesAt5And6HzAt4OctavesPerMinute", 5, 4, false, 1.2, 0.8,
                                  1.4, 0.005},
                             },
                             &HealthySweep::in_ci)),
                         [](const auto& sweep) { return sweep.param.name; });

TEST_F(SineShaking, FindsAResonanceDwellsOnItAndSweepsOn) {
  SetChannel(2, {.resonance_hz = 200, .q = 10});
  ASSERT_TRUE(Open(Searching(Swept({{150, 1}, {260, 1}}, SwpMode::kLog, 2, 0.5), 30)));
  ASSERT_TRUE(StartSweep());
  ASSERT_TRUE(WaitForLog("g Res", 1, 40s));
  Mark();
  EXPECT_EQ(driver_.Text("FrqAutoBut"), "Hold Dwell");
  EXPECT_NEAR(Report("logged, g", Logged(R"(([0-9.]+) g Res)").at(0)), 10.1, 0.11);

  ASSERT_TRUE(WaitFor([this] { return Sweeping(); }, 40s));
  const double dwell = Elapsed();
  EXPECT_NEAR(Report("dwell, s", dwell), 30, 0.5);

  ASSERT_TRUE(WaitForLog("Man. Sht Dn", 1, 30s));
  EXPECT_GT(TonesOf(bench_.Last(1s), 1).back().hz, 255);
  EXPECT_EQ(TimesLogged("g Res"), 1);
  ASSERT_TRUE(WaitForEndOfStop());

  const Tones tones = TonesOf(RecordedFor(dwell), 2, 0.25);
  const auto [lowest, highest] = std::ranges::minmax(tones, {}, &Tone::hz);
  EXPECT_NEAR(Report("lowest, Hz", lowest.hz), 200, 3);
  EXPECT_NEAR(Report("highest, Hz", highest.hz), 200, 3);
  const auto [weakest, strongest] = std::ranges::minmax(tones, {}, &Tone::g);
  EXPECT_NEAR(Report("weakest, g", weakest.g), 10.1, 0.15);
  EXPECT_NEAR(Report("strongest, g", strongest.g), 10.1, 0.15);
}

TEST_F(SineShaking, CalibratesASensorAtEachPointOfOnePass) {
  constexpr size_t kRowOf1000Hz = 8;
  SetChannel(2, {.mv_per_g = 25});
  CompFact.fill(1);
  CompFact[kRowOf1000Hz] = 1.2F;
  ASSERT_TRUE(Open(Swept({{50, 2}, {160, 2}, {1000, 2}}, SwpMode::kCalibrate, 3, 1)));
  ASSERT_TRUE(StartSweep());
  ASSERT_TRUE(WaitFor([] { return !Running(); }, 40s));
  ASSERT_TRUE(WaitForEndOfStop());
  const std::vector<double> sensitivities = Logged(R"(\d +2\.0\d* +([0-9.]+))");
  ASSERT_EQ(sensitivities.size(), 3) << Log();
  EXPECT_NEAR(Report("at 1000 Hz, compensated, mV/g", sensitivities[0]), 30, 0.15);
  EXPECT_NEAR(Report("at 160 Hz, mV/g", sensitivities[1]), 25, 0.125);
  EXPECT_NEAR(Report("at 50 Hz, mV/g", sensitivities[2]), 25, 0.125);
  EXPECT_FALSE(bench_.unit.DriveConnected());
  EXPECT_EQ(driver_.Text("SrunFreqDisp"), "50.00") << "ready for the next sensor";
}

}  // namespace
}  // namespace quorvel
