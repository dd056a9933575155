/*
 * Draws received pulses over the time history with PlotChannelAccel() and reads the traces and
 * their peak figures back from the recording page. The constructor derives both channels and the
 * drive from the synthesized reference, so the expected levels follow from its 30 g peak. Tests
 * then change the setup, the graph table or the series and call Draw(), which passes them on as
 * they stand at that moment. PeakX() depends on the graph table as well and is asked anew after
 * each change.
 */
#include "tests/operator/shock/results/shock_graphs_fixture.h"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class TimeTraces : public ShockGraphTest {
 protected:
  TimeTraces() {
    const size_t frame = target.size();
    channel1.assign(frame, 0);
    channel2.assign(frame, 0);
    drive.assign(frame, 0);
    // Each channel stands on an offset that its first samples show.
    for (size_t i = 0; i < frame; ++i) {
      // The offset of 120 counts is about 0.46 g, far outside the tolerance of 0.05 g, so a trace
      // that kept it would be noticed.
      channel1[i] = kOffset + Counts(target[i]);
      channel2[i] = kOffset + Counts(target[i] / 2);
      drive[i] = 400 * target[i];
    }
    setup = {.frame_length = kShortFrameLen,
             .reference_length = reference.length,
             .durations = reference.durations,
             .received = true,
             .time_step = divisions.time_step,
             .peak1 = 30.12,
             .peak2 = 15.004};
  }

  void Draw() {
    // TimeLevelAt() returns the first line that it finds, so lines of an earlier pulse must be
    // gone.
    page.Erase();
    PlotChannelAccel({channel1, channel2, target}, drive, setup);
  }

  double PeakX() const {
    return TimeAt(reference.durations.pre_pulse + reference.durations.pulse / 2, 0).x;
  }

  static constexpr float kOffset = 120;
  std::vector<float> channel1, channel2, drive;
  ReceivedSetup setup;
};

TEST_F(TimeTraces, ChannelsAreDrawnInGLessTheirOffsetWithTheirPeaks) {
  Draw();
  EXPECT_NEAR(*TimeLevelAt(kTrace1Color, PeakX()), 30, 0.05);
  EXPECT_NEAR(*TimeLevelAt(kTrace2Color, PeakX()), 15, 0.05);
  EXPECT_THAT(page.Texts(kTrace1Color), ElementsAre("30.12 gpk"));
  EXPECT_THAT(page.Texts(kTrace2Color), ElementsAre("15.00 gpk"));
  GphTbl[kShockTimeGraph].x_from = 0;
  Draw();
  EXPECT_NEAR(*TimeLevelAt(kTrace1Color, TimeAt(-2.5, 0).x), 0, 1e-9);  // Flat before the frame.
  // Puts back the time range that was changed above.
  Synthesize();

  // A trace is the table's motion, whichever way the pulse was asked for: the shaker's polarity
  // alone says which way the table went. A pulse of polarity B turns the axis round with it.
  Pulse.polarity_a = setup.polarity_a = false;
  Draw();
  EXPECT_NEAR(*TimeLevelAt(kTrace2Color, PeakX()), 15, 0.05);
  // Only this flag turns the trace over: 15 g becomes -15 g while the series stays the same.
  setup.negative_shaker_sign = true;
  Draw();
  EXPECT_NEAR(*TimeLevelAt(kTrace2Color, PeakX()), -15, 0.05);
}

TEST_F(TimeTraces, EachSourceAndControlModeShowsItsOwnSignal) {
  using enum ControlMode;
  // Control follows the mode: the average of 30 and 15 g is 22.5 g, the extremal is 30 g. The
  // drive is not shown in counts but at a height that depends on the target ratio; a ratio of 0
  // still gives it 3 g, a tenth of the peak.
  const struct {
    DataSrc source;
    ControlMode control;
    double target_ratio;
    double at_peak;
  } cases[] = {
      {DataSrc::kControl, kChannel1, 1, 30},  {DataSrc::kControl, kChannel2, 1, 15},
      {DataSrc::kControl, kAverage, 1, 22.5}, {DataSrc::kControl, kExtremal, 1, 30},
      {DataSrc::kDrive, kAverage, 0.5, 7.5},  {DataSrc::kDrive, kAverage, 0, 3},
      {DataSrc::kChannel2, kExtremal, 1, 15},
  };
  for (const auto& [source, control, target_ratio, at_peak] : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(source) << " " << static_cast<int>(control)
                                    << " " << target_ratio);
    GphTbl[kShockTimeGraph].trace1 = source;
    setup.control = control;
    setup.target_ratio = target_ratio;
    Draw();
    EXPECT_NEAR(*TimeLevelAt(kTrace1Color, PeakX()), at_peak, 0.05);
  }
  // A drive of zeros has no height to scale by and must come out as a line at 0.
  std::ranges::fill(drive, 0.0f);
  GphTbl[kShockTimeGraph].trace1 = DataSrc::kDrive;
  Draw();
  EXPECT_NEAR(*TimeLevelAt(kTrace1Color, PeakX()), 0, 1e-9);
}

TEST_F(TimeTraces, NothingIsDrawnOfAPulseNotReceivedButItsPeaksStay) {
  setup.received = false;
  Draw();
  EXPECT_THAT(page.Lines(kTrace1Color), IsEmpty());
  EXPECT_THAT(page.Lines(kTrace2Color), IsEmpty());
  EXPECT_THAT(page.Texts(kTrace1Color), ElementsAre("30.12 gpk"));

  // A calibration run writes no peaks, and channel 1 keeps its offset.
  setup.received = setup.calibration_run = true;
  Draw();
  EXPECT_THAT(page.Texts(kTrace1Color), IsEmpty());
  // The offset that channel 1 keeps is 120 * 0.00386 = 0.46 g, so it peaks at 29.54 g. Channel 2
  // still loses its own and peaks at 15 g.
  EXPECT_NEAR(*TimeLevelAt(kTrace1Color, PeakX()), 30 - kOffset * 0.00386, 0.05);
  EXPECT_NEAR(*TimeLevelAt(kTrace2Color, PeakX()), 15, 0.05);
}

TEST_F(TimeTraces, HiddenPulsesShowTheMainPulseFromTheLevelBeforeIt) {
  GphTbl[kShockTimeGraph].show_abort_or_displacement = true;
  // A received pulse that stands 2 g up where the main pulse begins.
  const auto pre_end = static_cast<size_t>(reference.durations.pre_pulse * 44.1);
  for (size_t i = 0; i < channel1.size(); ++i) {
    // The first three samples hold the bare offset, then the level climbs to 2 g and the main
    // pulse rides on it. The raw peak is 32 g; less the level before the pulse, 30 g must be
    // drawn.
    channel1[i] = kOffset + Counts(i < 3 ? 0 : i < pre_end ? 2.0 * i / pre_end : 2 + target[i]);
  }
  Draw();
  EXPECT_NEAR(*TimeLevelAt(kTrace1Color, TimeAt(reference.durations.pre_pulse - 5, 0).x), 0, 0.05);
  EXPECT_NEAR(*TimeLevelAt(kTrace1Color, PeakX()), 30, 0.1);

  // A post-pulse shorter than one sample has nothing to ramp out: no spike, and no gap.
  for (const float post_pulse : {0.0f, 0.00001f}) {
    setup.durations = {reference.durations.pre_pulse, 11, post_pulse};
    // The reference ends 2 ms after the last pulse, so a trace must still be found 1 ms after it.
    setup.reference_length = static_cast<int32_t>((setup.durations.Total() + 2) * 44.1);
    Draw();
    EXPECT_TRUE(TimeLevelAt(kTrace1Color, TimeAt(setup.durations.Total() + 1, 0).x));
    for (const auto& [from, to, pen] : page.Lines(kTrace1Color)) {
      ASSERT_GT(std::min(from.y, to.y), 1) << post_pulse << " at " << from.x;
      ASSERT_LT(std::max(from.y, to.y), 5799) << post_pulse << " at " << from.x;
    }
  }
}

TEST_F(TimeTraces, NoTraceReadsPastTheSeriesItIsGiven) {
  Pulse.duration = 1.5;  // Every sample of the long frame is drawn.
  // The setup speaks of a long frame while the series hold a short one, so the frame length alone
  // would lead past their end.
  setup.frame_length = kLongFrameLen;
  GphTbl[kShockTimeGraph].x_to = 1500;
  divisions.time_step = setup.time_step = 150;
  const size_t given = channel1.size();
  // Resizing may move the vectors, so the views are taken only afterwards, with the size noted
  // before.
  for (auto* series : {&channel1, &channel2, &drive}) series->resize(given + 40000, 1e7f);
  const PulseSeries received{std::span(channel1).first(given), std::span(channel2).first(given)};
  for (const DataSrc source : {DataSrc::kChannel1, DataSrc::kControl, DataSrc::kDrive}) {
    GphTbl[kShockTimeGraph].trace1 = source;
    page.Erase();
    PlotChannelAccel(received, std::span(drive).first(given), setup);
    ASSERT_FALSE(page.Lines(kTrace1Color).empty());
    for (const auto& [from, to, pen] : page.Lines(kTrace1Color)) {
      ASSERT_GT(std::min(from.y, to.y), 1) << static_cast<int>(source) << " at " << from.x;
    }
  }
}

}  // namespace
}  // namespace quorvel
