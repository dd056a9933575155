// The closed loop through the real screen, engine and rig, judged by what the table really did.

#include <algorithm>
#include <cmath>
#include <iostream>
#include <regex>

#include "platform/text/times.h"
#include "tests/operator/random/run/run_fixture.h"
#include "tests/operator/random/spectra/spectra.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using rig::Rms;
using spectra::Decibels;
using spectra::Welch;

constexpr rig::Channel kResonance{.resonance_hz = 400, .q = 10, .local_mode = true};

/// Seconds into the day of a time of day as the log gives it, h:mm:ss.
int SecondOfDay(const std::string& time) {
  std::smatch parts;
  if (!std::regex_search(time, parts, std::regex("(\\d+):(\\d\\d):(\\d\\d)"))) return -1;
  return (std::stoi(parts[1]) * 60 + std::stoi(parts[2])) * 60 + std::stoi(parts[3]);
}

/// The time of the newest row of the log that tells `comment`; empty with none.
std::string LoggedTime(const std::string& log, const std::string& comment) {
  std::smatch row;
  if (!std::regex_search(log, row, std::regex("(\\d+:\\d\\d:\\d\\d)[^\\n]*" + comment))) return {};
  return row[1];
}

class Shaking : public RigRun {
 protected:
  void PutOnResonance(int channel) {
    ChangeShaker([&](rig::Shaker& shaker) { shaker.channels[channel - 1] = kResonance; });
  }

  /// Waits for a status that is due within `limit`.
  Result Reaches(std::string_view status, Seconds limit) {
    const host::Instant start = host::Now();
    const Result result = WaitForStatus(status, limit);
    Report(std::string(status) + ", s", rig::Seconds(host::Now() - start).count());
    return result;
  }

  Result RunUp(Seconds limit) {
    if (const Result ready = PressTest(); !ready) return ready;
    driver_.Click("RrunRunBut");
    return Reaches("At Full Test", limit);
  }

  /// The full test from a minute after it began.
  rig::Recording Settled(Seconds length = 60s) {
    forms::Wait(60s);
    rig::Recording recording = Record(length);
    EXPECT_EQ(Status(), "At Full Test") << Log();
    return recording;
  }

  /// The shaker is to fall silent, for good, with this cause in the log.
  void ExpectAbort(std::string_view cause) {
    EXPECT_TRUE(WaitForStillTable(4s));
    ASSERT_TRUE(WaitForEndOfStop());
    EXPECT_EQ(TimesLogged(cause), 1) << Log();
    EXPECT_FALSE(bench_.unit.DriveConnected());
    EXPECT_FALSE(Works("RrunResumeBut"));
  }

  static void ExpectLevel(double grms, double wanted) {
    Report("g rms", grms);
    EXPECT_NEAR(Decibels(grms / wanted), 0, 0.5);
  }

  static void ExpectProfile(const spectra::Density& density,
                            const spectra::Profile& profile = spectra::kStandard) {
    const spectra::Fit fit = spectra::FitOf(density, profile);
    Report("lines", fit);
    EXPECT_GE(fit.percent_within_2db, 95);
    EXPECT_GE(fit.percent_within_3db, 99);
  }

  static void Report(const std::string& figure, const auto& value) {
    std::cout << "[ measured ] " << figure << ": " << value << std::endl;
  }
};

TEST_F(Shaking, HoldsTheProfileThroughAResonanceAndStopsWhenTheSensorIsCut) {
  PutOnResonance(1);
  ASSERT_TRUE(RunUp(40s));
  const rig::Recording recording = Settled();
  const double grms = Rms(recording.g[0]);
  EXPECT_NEAR(Decibels(Reading("RrunAccelMeter") / grms), 0, 0.3);
  EXPECT_NEAR(Decibels(DatCh1Grms / grms), 0, 0.3);
  EXPECT_NEAR(Decibels(DatCh2Grms / Rms(recording.g[1])), 0, 0.3);

  const int cut_at = SecondOfDay(text::TimeOfDay(host::WallNow()));
  ChangeShaker([](rig::Shaker& shaker) { shaker.channels[0].connected = false; });
  // The servo's test of its own signal and the channel's watch both see it, and either names it.
  ASSERT_TRUE(WaitFor([this] { return Status() == "Ch1 Signal Low"; }, 3s)) << Status();
  const int told_at = SecondOfDay(text::TimeOfDay(host::WallNow()));
  EXPECT_LT(Decibels(Rms(bench_.Last(1s).g[0]) / kProfileGrms), 1);
  ExpectAbort("Ch1 Sig Low");
  // The row is written once the drive is down, seconds later, but gives the time of the loss.
  constexpr int kSecondsADay = 24 * 60 * 60;
  const auto since_the_cut = [&](int second) {
    return (second - cut_at + kSecondsADay) % kSecondsADay;
  };
  EXPECT_LE(since_the_cut(SecondOfDay(LoggedTime(Log(), "Ch1 Sig Low"))), since_the_cut(told_at))
      << Log();

  ExpectLevel(grms, kProfileGrms);
  ExpectProfile(Welch(recording.g[0]));
}

TEST_F(Shaking, StaysWithinItsLimitsAndAbortsOnAGainStep) {
  PutOnResonance(1);
  SwitchLimitsOn();
  ASSERT_TRUE(RunUp(75s));
  const rig::Recording recording = Settled();
  EXPECT_TRUE(Ch1LoArm);
  EXPECT_EQ(bench_.unit.Status()[1], 'L') << "The alarm output is on.";

  ChangeShaker([](rig::Shaker& shaker) { shaker.drive_counts_per_g /= 10; });
  ASSERT_TRUE(Reaches("Ch1 Abort", 3s));
  EXPECT_EQ(driver_.Find("RrunCh1UAbLite").BackColor(), forms::kRed);
  ExpectAbort("Ch1 Abort");

  ExpectLevel(Rms(recording.g[0]), kProfileGrms);
  ExpectProfile(Welch(recording.g[0]));
}

TEST_F(Shaking, ConvergesInTheFineRange) {
  BkptTbl = {};
  std::ranges::copy(spectra::kLowBand, BkptTbl.begin() + 1);
  PgmParm.resolution = Resolution::kFine;
  ASSERT_TRUE(RunUp(75s));
  const rig::Recording recording = Settled(85s);
  ASSERT_TRUE(Stop());

  ExpectLevel(Rms(recording.g[0]), 1);
  ExpectProfile(Welch(recording.g[0]), spectra::kLowBand);
}

class TwoChannels : public Shaking, public testing::WithParamInterface<ControlMode> {};

TEST_P(TwoChannels, HoldTheirMeanOrTheLargerToTheProfile) {
  PutOnResonance(2);
  CtlChan = GetParam();
  ASSERT_TRUE(RunUp(40s));
  const rig::Recording recording = Settled();
  ASSERT_TRUE(Stop());

  // At the resonance channel 2 has nearly all the power, which tells the two modes 3 dB apart.
  const spectra::Density second = Welch(recording.g[1]);
  spectra::Density control = Welch(recording.g[0]);
  std::ranges::transform(control, second, control.begin(), [](double a, double b) {
    return GetParam() == ControlMode::kAverage ? (a + b) / 2 : std::max(a, b);
  });
  ExpectProfile(control);
}

INSTANTIATE_TEST_SUITE_P(Shaking, TwoChannels,
                         testing::Values(ControlMode::kAverage, ControlMode::kExtremal),
                         [](const auto& mode) { return mode.index == 0 ? "Average" : "Extremal"; });

TEST_F(Shaking, GivesWayToTheForceLimit) {
  // A load of 10 lbs on a force sensor of 10 mV/lb gives the rig's 100 mV/g.
  constexpr double kLoad = 10;
  ChanTbl[2].sensitivity = 10;
  Program.random_force = {.on = true, .limit = 40};
  ASSERT_TRUE(RunUp(40s));
  const rig::Recording recording = Settled(30s);
  EXPECT_EQ(driver_.Text("RrunAccMtrLbl"), "Force Limited");
  EXPECT_EQ(driver_.Text("RrunDmdAcc"), "40.00");
  // The meter shows the force of its last seconds; the loop holds the limit over the half minute.
  const double force = Rms(bench_.Last(4s).g[1]) * kLoad;
  Report("force meter against the true force, dB", Decibels(Reading("RrunAccelMeter") / force));
  EXPECT_NEAR(Decibels(Reading("RrunAccelMeter") / force), 0, 0.5);
  ExpectLevel(Rms(recording.g[1]), 40 / kLoad);

  ASSERT_TRUE(Stop());
  EXPECT_EQ(driver_.Text("RrunAccMtrLbl"), "Acceleration");
}

TEST_F(Shaking, RaisesTheKurtosisAndKeepsTheSpectrum) {
  Vsys.kurtosis_control = true;
  Vsys.clip_or_kurtosis = 5;
  ASSERT_TRUE(RunUp(40s));
  const rig::Recording recording = Settled();
  EXPECT_EQ(driver_.Text("KurtStat"), "PGM 5.0");
  EXPECT_NEAR(Reading("KurtDisplay"), 5, 0.5);
  ASSERT_TRUE(Stop());

  Report("kurtosis", rig::Kurtosis(recording.g[0]));
  EXPECT_NEAR(rig::Kurtosis(recording.g[0]), 5, 0.5);
  ExpectLevel(Rms(recording.g[0]), kProfileGrms);
  ExpectProfile(Welch(recording.g[0]));
}

TEST_F(Shaking, AnOpenLoopIsGivenUpFarBelowTheTestLevel) {
  ChangeShaker([](rig::Shaker& shaker) { shaker.channels[0].connected = false; });
  ASSERT_TRUE(PressTest());
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(Reaches("Low Servo Gain", 40s));
  const double grms = Rms(bench_.Last(1s).g[0]);
  Report("g rms", grms);
  EXPECT_GT(grms, 1);
  EXPECT_LT(grms, kProfileGrms / 2);
  ExpectAbort("Lo Loop Gain");
}

TEST_F(Shaking, AnArmedHoldKeepsTheTopOfTheLoopTestForFindingAFault) {
  ChangeShaker([](rig::Shaker& shaker) { shaker.channels[0].connected = false; });
  ASSERT_TRUE(PressTest());
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(WaitForStatus("Servo Loop Test"));
  driver_.Click("RrunRunBut", {.modifiers = forms::kShift});
  // Eight steps, each heard before the next: some 20 s.
  ASSERT_TRUE(WaitForStatus("Servo Hold", 45s));
  forms::Wait(5s);
  // Where eight steps of 4 dB from a table of rms 10 end, however the loop test climbs there. The
  // engine scatters each line's amplitude evenly over up to 1.8 times its table value, which plays
  // 1.8 / sqrt(3) counts per unit of the table.
  const double top_counts = 10 * std::pow(10, 32.0 / 20) * 1.8 / std::sqrt(3.0);
  ExpectLevel(TrueGrms(3s), top_counts / 200);

  ChangeShaker([](rig::Shaker& shaker) { shaker.channels[0].connected = true; });
  forms::Wait(2s);
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(WaitForStatus("Pretest Equalize"));
}

TEST_F(Shaking, AnAlarmReachesTheUnitAndAStopFadesOut) {
  ChanTbl[2].alarm = PgmTbl.alarm_high = PgmParm.alarms_on = true;
  PgmTbl.alarm_offset = 6;
  ASSERT_TRUE(RunUp(75s));
  const auto alarm_output_is = [this](char letter) {
    return WaitFor([&] { return bench_.unit.Status()[1] == letter; });
  };
  ChangeShaker([](rig::Shaker& shaker) { shaker.channels[1].mv_per_g *= 4; });
  ASSERT_TRUE(alarm_output_is('H'));
  driver_.Click("RrunAlmOffBut");
  ASSERT_TRUE(alarm_output_is('L'));
  EXPECT_EQ(TimesLogged("Ch2 Alarm"), 1);

  ASSERT_TRUE(Stop());
  std::vector<double> drive = bench_.Last(20s).left;
  drive.erase(std::find_if(drive.rbegin(), drive.rend(), [](double x) { return x != 0; }).base(),
              drive.end());
  EXPECT_GT(Rms(drive), 500);
  EXPECT_LT(rig::Peak(std::span(drive).last(spectra::kRate / 10)), 20);
}

TEST_F(Shaking, TheSystemAbortKeepsAShakerFromATestThatIsTooMuchForIt) {
  // It is good for 4.5 g.
  Vsys = {.payload_weight = 6,
          .armature_weight = 4,
          .max_random_force = 45,
          .abort_on_limit = true,
          .clip_or_kurtosis = 4};
  ASSERT_TRUE(PressTest());
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(Reaches("System Abort", 60s));
  const double grms = Rms(bench_.Last(1s).g[0]);
  Report("g rms", grms);
  EXPECT_GT(grms, 4);
  EXPECT_EQ(TimesLogged("At Full Test"), 0);
  EXPECT_TRUE(driver_.Find("RrunSysMtrAbt").Visible());
  ExpectAbort("System Abort");
}

}  // namespace
}  // namespace quorvel
