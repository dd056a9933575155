/*
 * Draws the frame, the reference and the limits of the shock time history on the recording page,
 * and reads back lines, colours and texts. Each test changes the shared graph table, divisions or
 * pulse first, then calls ShokTsGph(), and looks points up through TimeAt(), which reads the same
 * table. A changed pulse has to be synthesized again before it is drawn, through Enter() or
 * Synthesize(); polarity is the exception, as the graph turns the curve itself. Tests that draw
 * more than once erase the page in between or start again with Enter(), so old lines are not
 * found.
 */
#include "tests/operator/shock/results/shock_graphs_fixture.h"

namespace quorvel {
namespace {

using forms::kBlack;
using forms::kRed;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

constexpr forms::Color kAlarmYellow = forms::Rgb(255, 255, 0);

using TimeHistory = ShockGraphTest;

// The middle of the main pulse in ms from the start of the frame, where a half sine has its peak.
double PeakTime(const DrawnReference& reference) {
  return reference.durations.pre_pulse + reference.durations.pulse / 2;
}

TEST_F(TimeHistory, ReferenceAndItsLimitsStandWhereThePulseIs) {
  ShokTsGph(reference, divisions);
  const double peak = PeakTime(reference);
  EXPECT_NEAR(*TimeLevelAt(kBlack, TimeAt(peak, 0).x), 30, 0.05);
  // The limits lie 10 % and 20 % of the peak away from the reference: 3 g and 6 g on either side
  // of 30 g.
  EXPECT_TRUE(Passes(kAlarmYellow, TimeAt(peak, 33)) && Passes(kAlarmYellow, TimeAt(peak, 27)));
  EXPECT_TRUE(Passes(kRed, TimeAt(peak, 36)) && Passes(kRed, TimeAt(peak, 24)));

  EXPECT_THAT(page.Texts(), Contains("Time History"));
  EXPECT_THAT(page.Texts(), Contains("Reference:  30.00 \u0394gpk"));
  EXPECT_THAT(page.Texts(kTrace1Color), ElementsAre("Channel 1"));
  EXPECT_THAT(page.Texts(kTrace2Color), ElementsAre("Channel 2"));
  EXPECT_TRUE(Passes(kRed, {100, TimeAt(0, 0).y}));  // Zero g is drawn in red.

  // A range from 0 starts one division before the frame, and the lines run in flat to it.
  page.Erase();
  GphTbl[kShockTimeGraph].x_from = 0;
  ShokTsGph(reference, divisions);
  // With a step of 5 ms the plot begins at -5 ms, so -2.5 ms is in the middle of the extra
  // division.
  EXPECT_NEAR(*TimeLevelAt(kBlack, TimeAt(-2.5, 0).x), 0, 1e-9);
  // The distance of a limit does not shrink with the reference: where that is 0, the outer limit
  // still stands at 20 % of the peak, 6 g.
  EXPECT_TRUE(Passes(kRed, TimeAt(-2.5, 6)));
  EXPECT_TRUE(Passes(kRed, {8000.0 / 11, 100}));  // The red zero of time.
}

TEST_F(TimeHistory, APulseOfPolarityBIsDrawnDownAsTheTableIsToFeelIt) {
  // The range that the graph keeps, -40 to 60 g, is the pulse's as the program asks for it; it
  // is shown turned round with the pulse, from -60 up to 40 g.
  Pulse.polarity_a = false;
  ShokTsGph(reference, divisions);
  const double peak = PeakTime(reference);
  EXPECT_NEAR(*TimeLevelAt(kBlack, TimeAt(peak, 0).x), -30, 0.05);
  EXPECT_TRUE(Passes(kAlarmYellow, TimeAt(peak, -33)) && Passes(kAlarmYellow, TimeAt(peak, -27)));
  EXPECT_TRUE(Passes(kRed, TimeAt(peak, -36)) && Passes(kRed, TimeAt(peak, -24)));
  EXPECT_TRUE(Passes(kRed, {100, 5800 * 0.4}));  // Zero g, 40 g below the top.
  EXPECT_THAT(page.Texts(), testing::IsSupersetOf({"-50", "30", "Reference:  -30.00 \u0394gpk"}));
  // "50" would be a label of the range that was not turned round; the range shown ends at 40 g.
  EXPECT_THAT(page.Texts(), Not(Contains("50")));
}

TEST_F(TimeHistory, LabelsTakeTheirDecimalsFromTheStep) {
  // The times begin at 145 ms, which Enter() works out from the pre-pulse, and the levels one step
  // above the bottom: -40 g and a step of 0.5 give "-39.5". The same step of 1 shows no decimals
  // on the time axis and one on the level axis, so the two follow different rules.
  const struct {
    double time_step;
    double level_step;
    std::vector<std::string> first_labels;
  } cases[] = {
      {1, 1, {"145", "146", "-39.0", "-38.0"}},
      {0.5, 0.5, {"145.0", "145.5", "-39.5", "-39.0"}},
      {0.1, 2, {"145.00", "145.10", "-38", "-36"}},
  };
  for (const auto& [time_step, level_step, first_labels] : cases) {
    SCOPED_TRACE(time_step);
    page.Erase();
    divisions.time_step = time_step;
    divisions.level_step = level_step;
    ShokTsGph(reference, divisions);
    const std::vector<std::string> texts = page.Texts();
    for (const std::string& label : first_labels) EXPECT_THAT(texts, Contains(label));
  }
}

TEST_F(TimeHistory, LimitsShowOnTheProgramScreenOrWithAlarmsOn) {
  const double peak = PeakTime(reference);
  // Three things vary separately. The limits need the program screen or the alarms; the curve
  // needs the program screen or `show_reference`; the legend needs `show_reference` alone, so the
  // third case has a curve without a legend and the fourth has limits without a curve.
  const struct {
    ShockScreen screen;
    bool alarms_on;
    bool show_reference;
    bool limits;
    std::vector<std::string> legend;
  } cases[] = {
      {ShockScreen::kRun, true, true, true, {"Reference:  30.00 \u0394gpk"}},
      {ShockScreen::kRun, false, true, false, {"Reference:  30.00 \u0394gpk"}},
      {ShockScreen::kProgram, false, false, true, {}},
      {ShockScreen::kRun, true, false, true, {}},
  };
  for (const auto& [screen, alarms_on, show_reference, limits, legend] : cases) {
    page.Erase();
    ShokMode = screen;
    PgmParm.alarms_on = alarms_on;
    GphTbl[kShockTimeGraph].show_reference = show_reference;
    GphTbl[kShockTimeGraph].trace1 = DataSrc::kNone;
    ShokTsGph(reference, divisions);
    EXPECT_EQ(Passes(kAlarmYellow, TimeAt(peak, 33)), limits);
    EXPECT_EQ(Passes(kBlack, TimeAt(peak, 30)), show_reference || screen == ShockScreen::kProgram);
    std::vector<std::string> texts = page.Texts();
    // Leaves only the reference legend, so that the comparison also notices one that should be
    // absent.
    std::erase_if(texts, [](const std::string& text) { return !text.starts_with("Reference"); });
    EXPECT_EQ(texts, legend);
  }
}

TEST_F(TimeHistory, HiddenRampsOfMinimumDrivePowerAreDrawnFromACopy) {
  Enter({PulseShape::kHalfSine, 30, 11, PrePostOpt::kMinimumDrivePower});
  GphTbl[kShockTimeGraph].show_abort_or_displacement = true;
  // `reference.target` is a view of `target`, so drawing that flattened the ramps in place would
  // change the pulse itself. The copy shows whether it did.
  const std::vector<float> fired = target;
  ShokTsGph(reference, divisions);
  EXPECT_EQ(target, fired);

  // The main pulse rises from the end of its pre-pulse, which is drawn flat: 30 g above it.
  const double peak = PeakTime(reference);
  EXPECT_NEAR(*TimeLevelAt(kBlack, TimeAt(peak, 0).x), 30, 0.05);
  EXPECT_NEAR(*TimeLevelAt(kBlack, TimeAt(reference.durations.pre_pulse - 5, 0).x), 0, 0.01);
  EXPECT_NEAR(*TimeLevelAt(kAlarmYellow, TimeAt(peak, 0).x), 33, 0.05);
  // The end of the main pulse as synthesized, not raised to 0 as the option fires it.
  const double near_end = reference.durations.pre_pulse + 10.9;
  EXPECT_NEAR(*TimeLevelAt(kBlack, TimeAt(near_end, 0).x), 30 * std::sin(3.1415926 * 10.9 / 11),
              0.1);
  EXPECT_THAT(page.Texts(), Contains("(Pre / Post Pulses Hidden)"));
  EXPECT_THAT(page.Texts(), Contains("Reference:  30.0 gpk"));
  // After it the reference lies at 0, with no dip where the main pulse's last sample is.
  for (const auto& [from, to, pen] : page.Lines(kBlack)) {
    // The y axis points down, so a smaller y than that of -0.5 g means that the line stays above
    // -0.5 g.
    EXPECT_LT(std::max(from.y, to.y), TimeAt(0, -0.5).y) << from.x;
  }
}

TEST_F(TimeHistory, ShockSpectrumAndCalibrationPulseAreDrawnAsTheyStand) {
  Enter({PulseShape::kShockSpectrum, 30, 11, PrePostOpt::kMinimumDrivePower});
  GphTbl[kShockTimeGraph].show_abort_or_displacement = true;
  const std::vector<float> fired = target;
  ShokTsGph(reference, divisions);
  EXPECT_EQ(target, fired);
  const auto highest = std::ranges::max_element(target);
  // The index of the highest sample becomes milliseconds at 44.1 samples per ms.
  const double ms = (highest - target.begin()) / 44.1;
  EXPECT_NEAR(*TimeLevelAt(kBlack, TimeAt(ms, 0).x), *highest, 0.3);
  EXPECT_THAT(page.Texts(), Not(Contains("(Pre / Post Pulses Hidden)")));
  EXPECT_THAT(page.Texts(), Contains("Reference:  30.00 gpk"));

  // An installation's calibration pulse, under a half sine's program.
  Enter({PulseShape::kHalfSine, 30, 11, PrePostOpt::kMinimumDrivePower});
  GphTbl[kShockTimeGraph].show_abort_or_displacement = true;
  // The series is overwritten in place, so `reference` sees the new pulse through its view. It
  // stands at 12 g for 441 samples, from 40 to 50 ms, and is probed inside at 45 ms and after it
  // at 60 ms.
  std::ranges::fill(target, 0.0f);
  std::fill_n(target.begin() + 40 * 44.1, 441, 12.0f);
  // Has to follow Enter(), which rebuilds the whole `reference`.
  reference.calibration_run = true;
  const std::vector<float> calibration = target;
  ShokTsGph(reference, divisions);
  EXPECT_EQ(target, calibration);
  EXPECT_NEAR(*TimeLevelAt(kBlack, TimeAt(45, 0).x), 12, 1e-6);
  EXPECT_NEAR(*TimeLevelAt(kBlack, TimeAt(60, 0).x), 0, 1e-6);
  EXPECT_THAT(page.Texts(kTrace1Color), IsEmpty());
}

TEST_F(TimeHistory, NoLineReadsPastTheReferenceItIsGiven) {
  Pulse.duration = 1.5;  // Every sample is drawn.
  // Rebuilds target and reference for the short pulse; the longer copy below is made from the
  // result.
  Synthesize();
  std::vector<float> longer = target;
  // The values behind the end are far beyond the axis, so a line that read one would run to the
  // upper edge.
  longer.resize(target.size() + 40000, 1e6f);
  reference.target = std::span(longer).first(target.size());
  // The length claims 100 samples more than the view holds, so it is the size of the view that
  // must stop the drawing.
  reference.length = static_cast<int32_t>(target.size()) + 100;  // No zero ends it early.
  std::fill(longer.begin() + 2000, longer.begin() + static_cast<long>(target.size()), 1.0f);
  // The axis is widened so that the end of the series comes into view.
  GphTbl[kShockTimeGraph].x_to = 1000;
  divisions.time_step = 100;
  ShokTsGph(reference, divisions);
  for (const auto& [from, to, pen] : page.Lines(kBlack)) {
    EXPECT_GT(std::min(from.y, to.y), 1) << from.x;
  }
}

}  // namespace
}  // namespace quorvel
