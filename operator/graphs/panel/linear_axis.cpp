#include "operator/graphs/panel/linear_axis.h"

#include <cmath>

#include "operator/graphs/panel/series.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

constexpr Series kTimeSteps = OneTwoFive(.01, 200);
constexpr Series kLevelSteps = OneTwoFive(.1, 500);

/// A rounded time axis may end two steps beyond this.
constexpr double kLongestRoundedTime = 1200;

// A span is judged by its first four digits. These bring four before the point for spans from 1,
// and from 0.1; a smaller span gets ten divisions.
constexpr double kSpansFromOne = 1000;
constexpr double kSpansFromATenth = 10000;

/// Whether seven steps of 2, 5 or 10 hold a span that ten of the next smaller step do not.
bool FitsSeven(double span, double scale) {
  constexpr int kSignAndFourDigits = 5;
  const double head = text::LeadingNumber(text::Str(span * scale).substr(0, kSignAndFourDigits));
  return (head > 1000 && head <= 1400) || (head > 2000 && head <= 3500) ||
         (head > 5000 && head <= 7000);
}

double StepFor(Series steps, double span) { return Nearest(steps, FirstAtLeast(steps, span / 10)); }

/// A start that is finer than a fractional step's last digit is rounded to that digit first.
double DownToMultiple(double start, double step) {
  if (step < 1) {
    const double digit = step < .1 ? .01 : .1;
    start = std::round(Tidied(start / digit)) * digit;
  }
  return Tidied(std::floor(Tidied(start / step)) * step);
}

LinearAxis AxisFrom(double from, double step, bool seven) {
  return {from, Tidied(from + step * Divisions(seven)), step, seven};
}

LinearAxis TimeAxisAround(double from, double to) {
  const double span = Tidied(to - from);
  const double step = StepFor(kTimeSteps, span);
  return AxisFrom(std::max(0.0, DownToMultiple(from, step)), step,
                  FitsSeven(span, kSpansFromATenth));
}

}  // namespace

LinearAxis DividedAxis(double from, double to) {
  const double span = Tidied(to - from);
  const bool seven = FitsSeven(span, kSpansFromOne);
  return {from, to, span / Divisions(seven), seven};
}

LinearAxis RoundedTimeAxis(double from, double to) {
  const LinearAxis axis = TimeAxisAround(std::min(from, kLatestTime), to);
  if (axis.to <= kLongestRoundedTime + 2 * axis.step) return axis;
  return TimeAxisAround(axis.from, kLatestTime);
}

LinearAxis RoundedLevelAxis(double from, double to) {
  const double span = Tidied(to - from);
  const bool seven = span < 1 || FitsSeven(span, kSpansFromATenth);
  const double step = StepFor(kLevelSteps, span);
  // Ten of these steps start and end on a whole hundred or thousand.
  const bool from_double_step = !seven && (step == 50 || step == 500);
  return AxisFrom(DownToMultiple(from, from_double_step ? 2 * step : step), step, seven);
}

}  // namespace quorvel
