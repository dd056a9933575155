/*
 * Turns what an operator types into changes of a break point table. Each change that can be
 * refused is checked first and written only afterwards, so a refusal leaves the table as it was. A
 * change that is made ends with CompleteProfile(). Points count from row 1; the start slope is
 * stored as typed, while any other slope is entered by giving the neighbouring point a new level.
 */
#include "operator/random/program/profile_edits.h"

#include <algorithm>
#include <cmath>

#include "operator/random/reference/profile.h"
#include "platform/text/numbers.h"
#include "platform/text/rounding.h"
#include "platform/text/strings.h"

namespace quorvel {
namespace {

/// Low, in case the operator forgets to type over it.
constexpr float kFirstPointLevel = 0.001F;
// Twice the threshold, so that SlopeText(), which tests for more than kVerticalSlope, shows it as
// Inf.
constexpr float kVerticalStart = 2 * kVerticalSlope;

int CountOf(const BreakPointTable& table) { return static_cast<int>(BreakPoints(table).size()); }

/// A computed value gets no more digits than an operator would type.
float InFourDigits(double value) {
  // Zero, subnormal, infinite and NaN values all become 0, so a slope that overflows ends in a
  // refusal.
  if (!std::isnormal(value)) return 0;
  // The step is the place of the fourth digit: 123.456 gives 10^(2 - 3) = 0.1 and so 123.5. The
  // value must be positive for the logarithm.
  const double step = std::pow(10, std::floor(std::log10(value)) - 3);
  return text::ToSingle(std::round(value / step) * step);
}

/// Zero, which every range refuses, when the text is no number.
float NumberIn(std::string_view typed) {
  return text::ToSingle(text::ParseNumber(typed).value_or(0));
}

std::string FrequencyRangeText(Resolution resolution) {
  const Range range = FrequencyRange(resolution);
  return text::Plain(range.least) + " to " + text::Plain(range.most) + " Hz";
}

std::string LevelRangeText() {
  return LevelText(static_cast<float>(kLevelRange.least)) + " to " + text::Plain(kLevelRange.most) +
         " g²/Hz";
}

Refusal PutOnSlope(BreakPointTable& table, int row, int neighbour, std::string_view typed) {
  const auto slope = text::ParseNumber(typed);
  if (!slope) return "A slope is a number of dB/octave.";
  // From 0.01 g²/Hz at 100 Hz, +3 dB/octave gives about 0.02 at a neighbour on 200 Hz and about
  // 0.005 at one on 50 Hz.
  const float level = InFourDigits(LevelOnSlope(table[row], *slope, table[neighbour].frequency));
  if (!kLevelRange.Holds(level)) {
    return "That slope would take break point " + text::Plain(neighbour) + " out of the range of " +
           LevelRangeText() + ".";
  }
  table[neighbour].level = level;
  CompleteProfile(table);
  return {};
}

Refusal EnterStartSlope(BreakPointTable& table, std::string_view typed) {
  const std::string_view word = text::Trim(typed);
  const bool vertical = word.empty() || word.starts_with('I') || word.starts_with('i');
  // Text that is no number reads as 0 and is refused below, whereas empty text means vertical.
  const float slope = vertical ? kVerticalStart : NumberIn(word);
  if (slope < kLeastStartSlope) {
    return "The slope below the first break point must be at least +1 dB/octave, or Inf. for a "
           "vertical start.";
  }
  table[1].slope = slope;
  CompleteProfile(table);
  return {};
}

}  // namespace

Refusal EnterFrequency(BreakPointTable& table, int row, std::string_view typed,
                       Resolution resolution) {
  const float frequency = NumberIn(typed);
  const int count = CountOf(table);
  if (!FrequencyRange(resolution).Holds(frequency)) {
    return "Frequency range at this resolution: " + FrequencyRangeText(resolution);
  }
  if (row > 1 && frequency <= table[row - 1].frequency) {
    return "Frequencies must ascend: this one must be above " +
           text::Plain(table[row - 1].frequency) + " Hz.";
  }
  if (row < count && frequency >= table[row + 1].frequency) {
    return "Frequencies must ascend: this one must be below " +
           text::Plain(table[row + 1].frequency) + " Hz.";
  }
  // A new point needs a level before the profile is completed. The free row is count + 1, so
  // table[count] is the last point.
  if (row > count) table[row].level = count > 0 ? table[count].level : kFirstPointLevel;
  table[row].frequency = frequency;
  CompleteProfile(table);
  return {};
}

Refusal EnterLevel(BreakPointTable& table, int row, std::string_view typed) {
  if (row > CountOf(table)) return "Enter the frequency of the new break point first.";
  const float level = NumberIn(typed);
  if (!kLevelRange.Holds(level)) return "Level range: " + LevelRangeText();
  table[row].level = level;
  CompleteProfile(table);
  return {};
}

Refusal EnterSlopeBelow(BreakPointTable& table, int row, std::string_view typed) {
  return row == 1 ? EnterStartSlope(table, typed) : PutOnSlope(table, row, row - 1, typed);
}

Refusal EnterSlopeAbove(BreakPointTable& table, int row, std::string_view typed) {
  return PutOnSlope(table, row, row + 1, typed);
}

Refusal InsertPoint(BreakPointTable& table, int row, Resolution resolution) {
  // The shift below pushes the last entry off the end, so that entry must not be a break point.
  if (CountOf(table) == kMaxBreakPoints) return "The table of break points is full.";
  const BreakPoint above = table[row];
  const BreakPoint below = table[row - 1];
  BreakPoint point = above;
  if (row == 1) {
    // Half the frequency is an octave down: 20 Hz gives 10 Hz, or the least frequency if that is
    // higher. Level and start slope come with the copy of the old first point.
    point.frequency =
        InFourDigits(std::max(above.frequency / 2.0, FrequencyRange(resolution).least));
  } else {
    // The geometric mean is the middle in octaves: 100 and 400 Hz give 200 Hz.
    point.frequency = InFourDigits(std::sqrt(double{below.frequency} * above.frequency));
    point.level = InFourDigits(LevelOnSlope(above, above.slope, point.frequency));
  }
  // Rounding can land on a neighbour: between 1000 and 1001 Hz the mean of about 1000.4999 becomes
  // 1000, and the point is refused.
  if (point.frequency >= above.frequency || (row > 1 && point.frequency <= below.frequency)) {
    return "There is no room for a break point below " + text::Plain(above.frequency) + " Hz.";
  }
  std::shift_right(table.begin() + row, table.end(), 1);
  table[row] = point;
  CompleteProfile(table);
  return {};
}

void DeletePoint(BreakPointTable& table, int row) {
  // The slope into the second point must not become that of the start.
  const float start_slope = table[1].slope;
  std::shift_left(table.begin() + row, table.end(), 1);
  // This changes something only when row is 1, where the old second point has moved to the front.
  table[1].slope = start_slope;
  CompleteProfile(table);
}

Refusal CheckResolution(const BreakPointTable& table, Resolution resolution) {
  // Any other fault lets the change through, so the resolution can be switched while the profile
  // is unfinished.
  if (CheckProfile(table, resolution) != ProfileFault::kFrequency) return {};
  return "That resolution covers " + FrequencyRangeText(resolution) +
         ". Move or delete the break points outside that range first.";
}

std::string WhyNotRunnable(const BreakPointTable& table, Resolution resolution) {
  switch (CheckProfile(table, resolution)) {
    case ProfileFault::kTooFewPoints: return "A test needs at least two break points.";
    case ProfileFault::kNotAscending: return "The frequencies of the break points must ascend.";
    case ProfileFault::kFrequency:
      return "A break point lies outside the range of " + FrequencyRangeText(resolution) + ".";
    case ProfileFault::kLevel:
      return "A break point lies outside the range of " + LevelRangeText() + ".";
    case ProfileFault::kNone: break;
  }
  // Reached when CheckProfile() finds no fault, which leaves the width as the reason for the
  // refusal.
  return "The profile is so narrow that it holds no spectral line.";
}

std::string LevelText(float level) { return text::Format(level, "0.0###########"); }

std::string SlopeText(float slope) {
  if (std::abs(slope) > kVerticalSlope) return slope > 0 ? "Inf." : "-Inf.";
  const std::string number = text::Format(slope, "0.0");
  // The sign follows the rounded text: 0.04 reads 0.0 and gets no plus, while 0.06 reads +0.1.
  return text::LeadingNumber(number) > 0 ? "+" + number : number;
}

}  // namespace quorvel
