/*
 * Checks how the engine fires shock pulses and what it hands back, on a rig that returns the drive
 * on two channels. The fixture writes drive, equalisation and status words into memory shared with
 * the engine; a test then posts a request, waits for the answer in `EngAck`, and compares the
 * received series with the half sine it asked for. The first transmission brings no data, so the
 * tests that fire on the card begin with `LaunchAndWarmUp`. Other tests disturb the card or the
 * engine and expect a misfire instead of stale data.
 */
#include <csignal>
#include <numbers>

#include "tests/engine/engine_fixture.h"

namespace dravek {
namespace {

using namespace brantle;
using namespace std::chrono_literals;

constexpr double kDriveCountsPerG = 130;

// The marker is found at the end of its first lobe, which starts the series six samples early.
constexpr int kEarlySamples = 6;

// A half sine of 10 g and 11 ms, from sample 200 on.
double Pulse(int sample) {
  // At 44100 samples a second 11 ms are 485 samples, so the phase runs from 0 at sample 200 to 1
  // at sample 685. The crest of 10 × 130 = 1300 counts lies between samples 442 and 443.
  const double phase = (sample - 200) / 485.0;
  return phase > 0 && phase < 1 ? 10 * kDriveCountsPerG * std::sin(std::numbers::pi * phase) : 0;
}

class ShockEngine : public EngineOnRig {
 protected:
  explicit ShockEngine(const rig::Card& card = {})
      : EngineOnRig({.drive_counts_per_g = kDriveCountsPerG, .channels = {{{100}, {50}}}}, card) {
    rig_.SetMarkerFilter(true);
    for (std::size_t i = 0; i < drive_.size(); ++i) {
      drive_[i] = Pulse(i);
      // Real and imaginary parts alternate, so 1, 0, 1, 0 is a flat equalisation that leaves the
      // response as it is.
      equalisation_[i] = i % 2 == 0 ? 1 : 0;
    }
    // A test that still finds this value in the first element knows that no response has been
    // written there.
    std::ranges::fill(channel1_, kUntouched);
    Stats(ShokThresh) = 1368;
    Stats(previousPolarity) = 1;
    Stats(endPostPulse) = -2000;
  }

  bool LaunchAndWarmUp(const std::string& mode = "ShockShort") {
    // Waiting for the output to stop keeps the warm-up pulse out of what a test records or times
    // afterwards.
    return screen_.Launch(mode) && screen_.Ask(TransmitFirstPulse) == AckDone &&
           support::Eventually([&] { return !rig_.Playing(); });
  }

  // Returns while a pulse that lasts the whole frame is playing.
  bool StartLongPulse() {
    std::ranges::fill(drive_, 100);
    // The request below goes out without `Ask`, so the answer word is reset by hand. The answer is
    // still outstanding on return, and `AwaitAnswer` can collect it.
    Stats(EngAck) = AckPending;
    return TransmitShockPulse() && rig_.WaitForSound();
  }

  static constexpr float kUntouched = 777;
  View drive_{ViewCode::AttachOutTs};
  View equalisation_{ViewCode::AttachEq};
  View channel1_{ViewCode::AttachRcvTs1};
  View channel2_{ViewCode::AttachRcvTs2};
};

class ShockFrames : public ShockEngine, public testing::WithParamInterface<const char*> {};
INSTANTIATE_TEST_SUITE_P(Both, ShockFrames, testing::Values("Shock", "ShockShort"),
                         [](const auto& test) { return test.param; });

TEST_P(ShockFrames, APulseComesBackAlignedAndAMissingMarkerIsAMisfire) {
  ASSERT_TRUE(LaunchAndWarmUp(GetParam()));
  EXPECT_EQ(channel1_[0], kUntouched) << "the first transmission brings no data";
  ASSERT_EQ(screen_.Ask(TransmitFirstPulse), AckDone);
  // The fixture set this to 1. With -1 in force the response is expected upside down, hence the
  // minus sign in `g` below.
  EXPECT_EQ(Stats(previousPolarity), -1);

  for (const float calibration : {1.f, 0.5f}) {
    // The calibration multiplies channel 1 alone: at 0.5 its crest reads -1335 instead of -2670,
    // while channel 2 stays at -1335 in both passes.
    Stats(Ch1Cal) = calibration;
    const rig::Instant fired = std::chrono::steady_clock::now();
    ASSERT_EQ(screen_.Ask(TransmitShockPulse), AckDone);
    EXPECT_NEAR(rig::Peak(rig_.Since(fired).g[0]), 10, 0.02);
    // One sample of misalignment would be 17 counts on the pulse's flanks.
    for (int i = 0; i < 2000; ++i) {
      // The received series starts six samples early, so the pulse that begins at drive sample 200
      // begins at sample 206 here.
      const double g = -Pulse(i - kEarlySamples) / kDriveCountsPerG;
      ASSERT_NEAR(channel1_[i] / calibration, g * 267, 8) << "sample " << i;
      ASSERT_NEAR(channel2_[i], g * 133.5, 8) << "sample " << i;
    }
  }

  rig_.SetMarkerFilter(false);
  // The pulses above have overwritten the sentinel. It is put back to show that a misfire leaves
  // the channel alone.
  channel1_[0] = kUntouched;
  EXPECT_EQ(screen_.Ask(TransmitShockPulse), AckMisfire);
  EXPECT_EQ(channel1_[0], kUntouched);
}

class ShockEngineOnHdAudio : public ShockEngine {
 protected:
  ShockEngineOnHdAudio()
      : ShockEngine({.name = "Speakers High Definition Audio", .period_frames = 1024}) {}
};

TEST_F(ShockEngineOnHdAudio, TheResponseIsScaledForTheCardAndEqualised) {
  ASSERT_TRUE(LaunchAndWarmUp());
  // Halving the equalisation doubles the response, which is the factor 2 in `peak`.
  for (float& part : equalisation_) part /= 2;
  Stats(previousPolarity) = -1;
  ASSERT_EQ(screen_.Ask(TransmitShockPulse), AckDone);

  // This card's response is scaled down by 2.7, which gives -10 × 267 / 2.7 × 2 = -1978 counts.
  const double peak = -10 * 267 / 2.7 * 2;
  const double area = peak * 485 * 2 / std::numbers::pi;
  EXPECT_NEAR(std::ranges::min(channel1_), peak, 5);
  EXPECT_NEAR(View(ViewCode::AttachRcvSp1)[0], area, 0.01 * -area);
  EXPECT_NEAR(View(ViewCode::AttachRcvSp2)[0], area / 2, 0.01 * -area);
}

TEST_F(ShockEngine, TheDefaultSoundsBringTheUsersVolumeAndTakeItAwayAgain) {
  ASSERT_TRUE(LaunchAndWarmUp());
  ASSERT_TRUE(screen_.SetMaster(0));
  ASSERT_EQ(screen_.Ask(EnableSystemDefaultSound), AckDone);
  EXPECT_EQ(screen_.Ask(TransmitFirstPulse), AckDone);
  ASSERT_EQ(screen_.Ask(DisableSystemDefaultSound), AckDone);
  // The master level of 0 set above is back in force, and a pulse played at that level counts as a
  // misfire.
  EXPECT_EQ(screen_.Ask(TransmitFirstPulse), AckMisfire);
}

TEST_F(ShockEngine, DropsRequestsDuringAPulseButAlwaysStops) {
  ASSERT_TRUE(LaunchAndWarmUp("Shock"));
  ASSERT_TRUE(StartLongPulse());
  Stats(MasterVol) = 0;
  Stats(MixerFlags) = MASTER_VOL;
  // Posted without waiting, because a request that is dropped gets no answer.
  callEngine(EngineRequest::SetMixer);
  EXPECT_EQ(screen_.Ask(EngineRequest::StopOutput), AckDone);
  EXPECT_FALSE(rig_.Playing());
  EXPECT_EQ(Stats(MixerFlags), MASTER_VOL) << "SetMixer was not served";

  Stats(EngAck) = AckPending;
  // Long enough for the abandoned frame to have run out, so that a late answer would show in
  // `EngAck`.
  rig_.Record(3s);
  EXPECT_EQ(Stats(EngAck), AckPending) << "the abandoned pulse must not be answered later";
  EXPECT_EQ(channel1_[0], kUntouched);
  EXPECT_EQ(screen_.Ask(TransmitFirstPulse), AckDone);
}

TEST_F(ShockEngine, ClosesWhileItWaitsForTheEndOfAPulse) {
  ASSERT_TRUE(LaunchAndWarmUp("Shock"));
  ASSERT_TRUE(StartLongPulse());
  // A frame of 65536 samples, as `DemoShock` has below, lasts 1.49 s at 44100 a second. After 1.35
  // s the pulse is nearly over but not yet answered.
  rig_.Record(1.35s);
  callEngine(EngineRequest::CloseEngine);
  ExpectEngineGone();
}

TEST_F(ShockEngine, AnOutputThatFailsOrHangsIsAMisfireAndNoPulseIsFiredLater) {
  ASSERT_TRUE(LaunchAndWarmUp());
  for (const rig::Fault fault : {rig::Fault::kFailed, rig::Fault::kFrozen}) {
    const rig::Instant before = rig_.LastSound();
    rig_.SetPlayFault(fault);
    EXPECT_EQ(screen_.Ask(TransmitFirstPulse), AckMisfire);
    EXPECT_EQ(screen_.Ask(TransmitFirstPulse), AckMisfire);
    rig_.SetPlayFault(rig::Fault::kNone);
    // Time for a pulse left waiting by the failed requests to sound, now that the output works
    // again.
    rig_.Record(0.5s);
    EXPECT_EQ(rig_.LastSound(), before);
    EXPECT_EQ(screen_.Ask(TransmitFirstPulse), AckDone);
  }
}

TEST_F(ShockEngine, APulseWithAGapInItIsAMisfire) {
  ASSERT_TRUE(LaunchAndWarmUp("Shock"));
  ASSERT_TRUE(StartLongPulse());
  rig_.Suspend(EngineProcessId());
  EXPECT_TRUE(support::Eventually([&] { return rig_.Underruns() > 0; }));
  ::kill(EngineProcessId(), SIGCONT);

  // This collects the answer to the pulse from `StartLongPulse`, which was still pending when the
  // engine was suspended.
  EXPECT_EQ(screen_.AwaitAnswer(), AckMisfire);
  EXPECT_EQ(channel1_[0], kUntouched);
  EXPECT_EQ(screen_.Ask(TransmitFirstPulse), AckDone);
}

TEST_F(ShockEngine, AFrozenInputNeverPassesAnEarlierPulseOffAsThisOne) {
  ASSERT_TRUE(LaunchAndWarmUp());
  // Gives the input an earlier pulse that could be mistaken for the next one.
  ASSERT_EQ(screen_.Ask(TransmitFirstPulse), AckDone);
  rig_.SetCaptureFault(rig::Fault::kFrozen);
  // A frozen input can also end the whole run, so either answer will do, but not `AckDone`.
  EXPECT_THAT(screen_.Ask(TransmitFirstPulse), testing::AnyOf(AckMisfire, AckEngineGone));
}

TEST_F(ShockEngine, DemonstrationComputesEveryTransformAndLeavesTheCardAlone) {
  using enum ViewCode;
  const struct {
    int32_t (*request)();
    ViewCode series, spectrum;
  } transforms[] = {{GetTargetShockPulseSpectrum, AttachTgtTs, AttachTgtSp},
                    {ComputeReceivedShockPulseSpectrum1, AttachRcvTs1, AttachRcvSp1},
                    {ComputeReceivedShockPulseSpectrum2, AttachRcvTs2, AttachRcvSp2},
                    {ComputeOutputShockPulseSpectrum, AttachOutTs, AttachOutSp}};

  for (const auto& [mode, size] : {std::pair("DemoShock", 65536), {"DemoShockShort", 32768}}) {
    ASSERT_TRUE(screen_.Launch(mode));
    // Each transform gets an impulse of its own height, 1 to 4, so a result taken from the wrong
    // series would not match.
    float height = 0;
    for (const auto& transform : transforms) {
      View series(transform.series);
      std::ranges::fill(series, 0);
      series[size / 4] = ++height;  // A quarter of a turn from each line to the next.
      ASSERT_EQ(screen_.Ask(transform.request), AckDone);
      const View spectrum(transform.spectrum);
      EXPECT_NEAR(spectrum[0], height, 1e-5);
      EXPECT_NEAR(spectrum[2 * 1 + 1], -height, 1e-5);
      EXPECT_NEAR(spectrum[2 * (size - 1) + 1], height, 1e-5);
    }

    View series(AttachOutTs);
    std::ranges::fill(series, kUntouched);
    // Works back from the output spectrum left by the last transform above, so the impulse of
    // height 4 has to return at a quarter of the frame. The element just past the frame must stay
    // untouched.
    ASSERT_EQ(screen_.Ask(ComputeOutputShockPulseTimeSeries), AckDone);
    EXPECT_NEAR(series[size / 4], height, 1e-5);
    EXPECT_NEAR(series[size - 1], 0, 1e-5);
    EXPECT_EQ(series[size], kUntouched);

    EXPECT_EQ(screen_.Ask(EnableSystemDefaultSound), AckDone);
    // A demonstration takes requests as usual, but has no card to fire on.
    EXPECT_EQ(screen_.Ask(TransmitShockPulse), AckMisfire);
    EXPECT_EQ(rig_.CaptureStarts(), 0);
    EXPECT_EQ(rig_.Controls(), rig::CardControls{});
  }
}

}  // namespace
}  // namespace dravek
