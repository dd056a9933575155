#include "operator/random/reference/profile.h"

#include <algorithm>
#include <cmath>

#include "operator/random/reference/spectrum.h"
#include "platform/text/numbers.h"
#include "platform/text/rounding.h"

namespace quorvel {
namespace {

constexpr float kNoSlope = -1000;

/// A vertical start begins at this share of the first frequency.
constexpr double kVerticalStart = 0.9995;

double Decibels(double power_ratio) { return 10 * std::log10(power_ratio); }

bool HasSlopedStart(const BreakPoint& first) {
  return first.slope >= kLeastStartSlope && first.slope <= kVerticalSlope &&
         first.level > kLeastBandLevel;
}

BreakPoint StartRow(const BreakPoint& first) {
  const double share = HasSlopedStart(first)
                           ? std::exp2(Decibels(kFloorLevel / first.level) / first.slope)
                           : kVerticalStart;
  return {static_cast<float>(first.frequency * share), kNoSlope, kFloorLevel};
}

}  // namespace

Range FrequencyRange(Resolution resolution) {
  const LineGrid grid = GridOf(resolution);
  return {std::ceil(grid.Frequency(grid.first)), std::floor(grid.Frequency(kLastLine))};
}

std::span<const BreakPoint> BreakPoints(const BreakPointTable& table) {
  const auto rows = std::span(table).subspan(1, kMaxBreakPoints);
  return {rows.begin(), std::ranges::find_if(rows, &BreakPoint::IsEmpty)};
}

double SlopeBetween(const BreakPoint& from, const BreakPoint& to) {
  return Decibels(double{to.level} / from.level) / std::log2(double{to.frequency} / from.frequency);
}

double LevelOnSlope(const BreakPoint& point, double slope, double frequency) {
  return point.level * std::pow(10, slope * std::log2(frequency / point.frequency) / 10);
}

void CompleteProfile(BreakPointTable& table) {
  const size_t count = BreakPoints(table).size();
  std::ranges::fill(std::span(table).subspan(count + 1), BreakPoint{});
  table[0] = count > 0 ? StartRow(table[1]) : BreakPoint{};
  for (size_t row = HasSlopedStart(table[1]) ? 2 : 1; row <= count; ++row) {
    table[row].slope = text::ToSingle(SlopeBetween(table[row - 1], table[row]));
  }
}

ProfileFault CheckProfile(const BreakPointTable& table, Resolution resolution) {
  const auto points = BreakPoints(table);
  float previous = 0;
  for (const BreakPoint& point : points) {
    if (!FrequencyRange(resolution).Holds(point.frequency)) return ProfileFault::kFrequency;
    if (point.frequency <= previous) return ProfileFault::kNotAscending;
    if (!kLevelRange.Holds(point.level)) return ProfileFault::kLevel;
    previous = point.frequency;
  }
  return points.size() < 2 ? ProfileFault::kTooFewPoints : ProfileFault::kNone;
}

std::optional<std::string> EntryFault(const TestProgram& program) {
  const Range frequencies = FrequencyRange(program.parameters.resolution);
  const auto points = BreakPoints(program.break_points);
  float previous = 0;
  for (size_t row = 0; row < points.size(); ++row) {
    const BreakPoint& point = points[row];
    const std::string name = "Break point " + std::to_string(row + 1) + "'s ";
    const std::string frequency = text::Plain(point.frequency) + " Hz";
    if (!frequencies.Holds(point.frequency)) {
      return name + "frequency of " + frequency + " lies outside " +
             text::Plain(frequencies.least) + " to " + text::Plain(frequencies.most) +
             " Hz at this resolution.";
    }
    if (point.frequency <= previous) {
      return name + "frequency of " + frequency + " is not above the one before it.";
    }
    if (!kLevelRange.Holds(point.level)) {
      return name + "level of " + text::Plain(point.level) + " g²/Hz lies outside " +
             text::Plain(kLevelRange.least) + " to " + text::Plain(kLevelRange.most) + " g²/Hz.";
    }
    previous = point.frequency;
  }
  return std::nullopt;
}

}  // namespace quorvel
