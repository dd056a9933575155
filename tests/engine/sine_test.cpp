/*
 * Checks the engine's sine mode on a rig that feeds the drive back, and once on a real PulseAudio
 * server. A test writes frequency, drive and lead into the shared status words, which the engine
 * picks up while it plays, and asks for measurements that come back the same way. A change has to
 * travel round the loop before it can be read, so most readings are taken through `SettlesAt`. The
 * recordings of the rig show separately what was played, and are searched for clicks and gaps.
 */
#include <csignal>
#include <numbers>
#include <thread>

#include "tests/engine/engine_fixture.h"
#include "tests/rig/freeze_watch.h"
#include "tests/rig/pulse_server.h"
#include "tests/support/sandbox.h"

namespace dravek {
namespace {

using namespace brantle;
using namespace std::chrono_literals;
using rig::Seconds;

// What a sine of 1000 counts reads: 1000 × the analysis window's mean / 2 / √2.
constexpr double kReading = 150.04;

// Measures until the reading has held `expected` for a while, as it does once a change has come
// round the loop.
testing::AssertionResult SettlesAt(Operator& screen, Word word, double expected, double tolerance) {
  // Fifteen good readings in a row, at least 25 ms apart, make about 0.4 s of steady signal. One
  // bad reading or a request that is not answered as done starts the count again.
  int in_a_row = 0;
  const bool settled = support::Eventually([&] {
    std::this_thread::sleep_for(25ms);
    const bool near = screen.Ask(EngineRequest::Measure) == AckDone &&
                      std::abs(Stats(word) - expected) <= tolerance;
    in_a_row = near ? in_a_row + 1 : 0;
    return in_a_row == 15;
  });
  // The key holds just the frequency, so a later reading at the same frequency replaces the
  // earlier one in the report.
  testing::Test::RecordProperty("reading at " + std::to_string(int(Stats(SineFreq))),
                                std::to_string(float{Stats(word)}));
  return testing::AssertionResult(settled) << "reads " << float{Stats(word)};
}

// A tenth of the drive comes back on channel 1, and a twentieth on channel 2.
class SineEngine : public EngineOnRig {
 protected:
  // A drive of 10000 counts is 10000 / 2670 = 3.75 g, which channel 1 reads at 267 counts per g as
  // 1000 and channel 2 as 500.
  SineEngine() : EngineOnRig({.drive_counts_per_g = 2670, .channels = {{{100}, {50}}}}) {}
};

TEST_F(SineEngine, MeasuresWhatComesBackAcrossTheRange) {
  ASSERT_TRUE(screen_.Launch("Sine"));
  ASSERT_TRUE(screen_.StartSine(20, 10000));
  EXPECT_TRUE(SettlesAt(screen_, SineMeasCh1, 149.4, 0.2));
  for (const float hz : {100, 1000, 10000}) {
    Stats(SineFreq) = hz;
    EXPECT_TRUE(SettlesAt(screen_, SineMeasCh1, kReading, 0.15)) << hz << " Hz";
    const rig::Recording played = rig_.Last(Seconds(0.2));
    EXPECT_NEAR(rig::ToneAmplitude(played.left, played.rate, hz), 10000, 5);
    EXPECT_EQ(rig::Peak(played.right), 0);
  }

  Stats(Ch2Cal) = 4;
  Stats(ChanMode) = 0;
  // A single measurement is enough here: the calibration applies to the reading, and nothing has
  // to come round the loop.
  ASSERT_EQ(screen_.Ask(EngineRequest::Measure), AckDone);
  // Channel 2 gets half the signal of channel 1 and is multiplied by 4, which makes 2 × 150.04 =
  // 300. The control value is the mean of both channels, (1 + 2) / 2 = 1.5 readings.
  EXPECT_NEAR(Stats(SineMeasCh2), 2 * kReading, 1);
  EXPECT_NEAR(Stats(SineMeasCtl), 1.5 * kReading, 1);

  Stats(SineFreq) = 0;
  ASSERT_EQ(screen_.Ask(EngineRequest::Measure), AckDone);
  EXPECT_EQ(Stats(SineMeasCtl), 0) << "an old reading must not pass for a new one";
}

TEST_F(SineEngine, ChangesOfFrequencyAndAmplitudeLeaveNoClick) {
  // Has to exist before the recording starts, since it tells afterwards which stretches were free
  // of freezes of the machine itself.
  const rig::FreezeWatch machine;
  ASSERT_TRUE(PlaySine());
  const rig::Instant start = std::chrono::steady_clock::now();
  for (const auto& [hz, counts] : {std::pair(47.f, 10000.f),
                                   {83.f, 500.f},
                                   {61.f, 9000.f},
                                   {100.f, 9000.f},
                                   {100.f, 0.f},
                                   {29.f, 10000.f}}) {
    Stats(SineFreq) = hz;
    Stats(SineDrvL) = counts;
    ASSERT_TRUE(SettlesAt(screen_, SineMeasCh1, kReading * counts / 10000, 1));
  }

  // The steepest slope of the fastest tone, plus that of the largest ramp.
  const double steepest = 10000 * 2 * std::numbers::pi * 100 / 44100 + 10000 / 100;
  const rig::Recording played = rig_.Since(start);
  std::size_t judged = 0;
  for (const auto calm : machine.CalmStretches(played.left, played.rate, start)) {
    for (std::size_t i = 1; i < calm.size(); ++i) ASSERT_NEAR(calm[i], calm[i - 1], steepest + 2);
    judged += calm.size();
  }
  // Without this the test would pass on a machine so busy that nothing was left to judge.
  EXPECT_GT(judged, played.left.size() / 2);
}

TEST_F(SineEngine, PlaysAMinuteWithoutAGapWhileItMeasures) {
  const rig::FreezeWatch machine;
  ASSERT_TRUE(PlaySine());
  ASSERT_TRUE(SettlesAt(screen_, SineMeasCh1, kReading / 10, 0.2));
  const rig::Instant start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < start + 70s) {
    ASSERT_EQ(screen_.Ask(EngineRequest::Measure), AckDone);
    std::this_thread::sleep_for(25ms);
  }

  const rig::Recording played = rig_.Since(start);
  std::size_t judged = 0;
  for (const auto calm : machine.CalmStretches(played.left, played.rate, start)) {
    EXPECT_NEAR(rig::ToneAmplitude(calm, played.rate, 100), 1000, 1.4);
    // One lost sample would shift this tone by up to 1000 × 2π × 100 / 44100 = 14 counts.
    EXPECT_LE(rig::WorstToneBreak(calm, played.rate, 100), 4);
    judged += calm.size();
  }
  // Of the 70 s played, up to 10 s may be left out as disturbed.
  EXPECT_GE(judged, 60u * 44100);
}

TEST_F(SineEngine, NeverUndoesWhatTheOperatorHasJustWritten) {
  ASSERT_TRUE(PlaySine());
  // Once the counter passes 1000, the drive asked for is above the clip level, and the engine must
  // not write a limited value back.
  Stats(OutClip) = 1000;
  const rig::Instant end = std::chrono::steady_clock::now() + 3s;
  float counter = 0;
  for (int pass = 0; std::chrono::steady_clock::now() < end; ++pass) {
    Stats(SineDrvL) = ++counter;
    Stats(SineLead) = 20 + pass % 20;
    if (pass % 1000 == 0) callEngine(EngineRequest::Measure);
    for (int look = 0; look < 20; ++look) {
      ASSERT_EQ(Stats(SineDrvL), counter);
      // The engine confirms a lead by turning its sign, so either sign is right but the size must
      // not change.
      ASSERT_EQ(std::abs(Stats(SineLead)), 20 + pass % 20);
    }
  }
}

TEST_F(SineEngine, ConfirmsItsLeadAndDelaysAChangeByThatMuch) {
  ASSERT_TRUE(PlaySine());
  // A lead below 1 is raised to 1 and one above 49 is cut to 49, while 0 and NaN give 5. The list
  // ends with 40, the lead that the delay below is measured with.
  for (const auto& [asked, confirmed] :
       {std::pair(0.4f, -1.f), {0.f, -5.f}, {50.f, -49.f}, {NAN, -5.f}, {40.f, -40.f}}) {
    Stats(SineLead) = asked;
    ASSERT_TRUE(support::Eventually([] { return Stats(SineLead) < 0; }));
    EXPECT_EQ(Stats(SineLead), confirmed);
  }

  rig_.Record(0.5s);  // What was written under the lead of 49 has to play out.
  Stats(SineDrvL) = 0;
  const rig::Instant lowered = std::chrono::steady_clock::now();
  ASSERT_TRUE(rig_.WaitForSilence(1.5s));
  // A lead counts in thousands of samples: 40 × 1000 / 44100 = 0.91 s pass before the last of the
  // old tone has played.
  EXPECT_NEAR(Seconds(rig_.LastSound() - lowered).count(), 40 * 1000 / 44100.0, 0.15);
}

TEST_F(SineEngine, GoesOnAtOnceAfterBeingHeldUp) {
  ASSERT_TRUE(PlaySine());
  rig_.Suspend(EngineProcessId());
  EXPECT_TRUE(rig_.WaitForSilence(0.1s));
  ::kill(EngineProcessId(), SIGCONT);
  EXPECT_TRUE(rig_.WaitForSound(0.7s)) << "the rest of the ring's lap would take over 0.9 s";
  EXPECT_TRUE(SettlesAt(screen_, SineMeasCh1, kReading / 10, 0.2));
}

TEST_F(SineEngine, MeasuresOnAfterACaptureResetAndAfterAStopAndStart) {
  ASSERT_TRUE(PlaySine());
  const int starts = rig_.CaptureStarts();
  ASSERT_EQ(screen_.Ask(resetCaptureDevice), AckDone);
  EXPECT_EQ(rig_.CaptureStarts(), starts + 1);
  EXPECT_TRUE(SettlesAt(screen_, SineMeasCh1, kReading / 10, 0.2));

  ASSERT_EQ(screen_.Ask(EngineRequest::StopOutput), AckDone);
  EXPECT_FALSE(rig_.Playing());
  // Measuring goes on while the output is stopped, and reads the silence.
  EXPECT_TRUE(SettlesAt(screen_, SineMeasCh1, 0, 0.2));
  // No settings are sent again, so the tone has to resume from those still in the status words.
  ASSERT_EQ(screen_.Ask(EngineRequest::StartOutput), AckDone);
  EXPECT_TRUE(SettlesAt(screen_, SineMeasCh1, kReading / 10, 0.2));
}

class SineEngineOnAPlainCard : public EngineOnRig {
 protected:
  // At 267 drive counts per g the drive comes back undiminished, so the same tone reads ten times
  // what it does on `SineEngine`.
  SineEngineOnAPlainCard()
      : EngineOnRig({.drive_counts_per_g = 267}, {.period_frames = 1024, .has_controls = false}) {}
};

TEST_F(SineEngineOnAPlainCard, NeedsNeitherControlsNorAFineClock) {
  ASSERT_TRUE(PlaySine());
  EXPECT_TRUE(SettlesAt(screen_, SineMeasCh1, kReading, 0.3));
  // 13107 of 65535 is a fifth, and the level has to follow although this card has no controls to
  // set.
  ASSERT_TRUE(screen_.SetMaster(65535 / 5));
  EXPECT_TRUE(SettlesAt(screen_, SineMeasCh1, kReading / 5, 0.3));
}

TEST(EngineOnPulseAudio, PlaysAndMeasuresAToneSaysItsDriveIsSharedAndEndsWhenTheServerDies) {
  EngineLog log;
  // Declared before the operator, so that the server is still there when the operator's destructor
  // closes the engine.
  rig::PulseServer server(support::Sandbox());
  Operator screen;
  ASSERT_TRUE(screen.Launch("Sine"));
  // Whatever else plays on this computer is mixed into the drive.
  EXPECT_EQ(Stats(SharedDrive), 1);
  ASSERT_TRUE(screen.StartSine(1000, 10000));
  // The full drive of 10000 counts comes back on channel 1, not a tenth of it, and reads 1500.4.
  EXPECT_TRUE(SettlesAt(screen, SineMeasCh1, 10 * kReading, 1.5));
  EXPECT_NEAR(Stats(SineMeasCh2), 0, 0.1);

  server.Kill();
  EXPECT_TRUE(screen.WaitForEngineExit());
  EXPECT_EQ(Stats(EngAck), AckEngineGone);
}

}  // namespace
}  // namespace dravek
