/*
 * Checks the numbers that an operator reads during a sine test: the formatted read-outs, and the
 * markers that stand beside the curves of a graph. The read-out test compares finished strings.
 * The marker test builds a program for each case, asks MarkersOf for one trace at a fixed
 * measuring point, and compares the answer after Described has turned it into a short text.
 */
#include <gtest/gtest.h>

#include "operator/sine/records/markers.h"
#include "operator/sine/records/read_outs.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

TEST(SineReadOuts, LoseDecimalsAsTheyGrow) {
  using enum Units;
  // Rounding comes before the choice of decimals: 9.996 would round to 10.00 and so is shown as
  // 10.0. Metric values are converted first, 120 in/s to 3.048 m/s and 0.5 in to 12.7 mm, and the
  // control's velocity then keeps one decimal more than a channel's.
  const std::pair<std::string, const char*> cases[] = {
      {AccelerationText(9.99), "9.99"},
      {AccelerationText(9.996), "10.0"},
      {SensitivityText(10.5), "10.50"},
      {SensitivityText(100), "100.0"},
      {SensitivityText(1000), "1000"},
      {ControlVelocityText(50, kEnglish), "50.0"},
      {ControlVelocityText(120, kEnglish), "120"},
      {ControlVelocityText(120, kMetric), "3.048"},
      {ControlVelocityText(400, kMetric), "10.16"},
      {ChannelVelocityText(120, kMetric), "3.05"},
      {DisplacementText(0.05, kEnglish), ".0500"},
      {DisplacementText(0.5, kEnglish), "0.500"},
      {DisplacementText(1.5, kEnglish), "1.50"},
      {DisplacementText(0.01, kMetric), "0.254"},
      {DisplacementText(0.5, kMetric), "12.7"},
  };
  for (const auto& [shown, expected] : cases) EXPECT_EQ(shown, expected);
}

// Writes the value marker first and the motion marker second, with a dash for one that is absent,
// so that a marker in the wrong place also fails the comparison.
std::string Described(const TraceMarkers& markers) {
  std::string text;
  for (const std::optional<Marker>& marker : {markers.value, markers.motion}) {
    text += marker ? marker->letter + text::Format(marker->level, "0.00") + " " : "- ";
  }
  return text;
}

TEST(SineMarkers, NameEachCurveOfATraceAtItsHeight) {
  using enum DataSrc;
  // 2 g at 20 Hz is 6.14 in/s, 0.156 m/s and 0.098 in peak to peak. The metric velocity and the
  // displacement are expected at ten times their value, 1.56 and 0.98, and the force of 300 at
  // 3.00. Ratios are plain quotients: 2 / 8 = 0.25 and 300 / 2 = 150.
  const SinePoint now{.frequency = 20, .channel1 = 2, .channel2 = 300, .control = 3, .drive = 8};
  const struct {
    Graph graph;
    int trace;
    DataSrc source;
    std::string_view shown;  ///< Acceleration, velocity, displacement, force, metric.
    const char* expected;
  } cases[] = {
      {kSineBigGraph, 1, kControl, "A", "A3.00 - "},
      {kSineBigGraph, 1, kChannel1, "V", "- V6.14 "},
      {kSineBigGraph, 1, kChannel1, "AVM", "A2.00 V1.56 "},
      {kSineBigGraph, 2, kChannel1, "AVD", "A2.00 D0.98 "},
      {kSineUpperGraph, 1, kChannel1, "AVD", "V6.14 D0.98 "},
      {kSineBigGraph, 2, kChannel2, "AVDF", "F3.00 - "},
      {kSineLowerGraph, 2, kDrive, "", "O8.00 - "},
      {kSineLowerGraph, 1, kCh1OverDrive, "AV", "T0.25 - "},
      {kSineBigGraph, 2, kCh2OverCh1, "", "T150.00 - "},
      {kSineLowerGraph, 2, kCh2OverCh1, "", "- - "},
      {kSineBigGraph, 1, kCh1OverCh2, "AVD", "- - "},
  };
  for (const auto& [graph, trace, source, shown, expected] : cases) {
    const auto has = [letters = shown](char letter) {
      return letters.find(letter) != letters.npos;
    };
    TestProgram program;
    program.sine_force = {.on = has('F'), .limit = 500};
    program.system.units = has('M') ? Units::kMetric : Units::kEnglish;
    GraphSettings& settings = program.graphs[graph];
    // This assignment replaces the whole structure, traces included, so the source of the trace
    // can be set only after it.
    settings = {.show_reference = has('A'),
                .show_alarm_or_velocity = has('V'),
                .show_abort_or_displacement = has('D'),
                .show_force = has('F')};
    (trace == 1 ? settings.trace1 : settings.trace2) = source;
    EXPECT_EQ(Described(MarkersOf(program, graph, trace, now)), expected);
  }
}

}  // namespace
}  // namespace quorvel
