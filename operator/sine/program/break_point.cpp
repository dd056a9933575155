/*
 * Converts between the two stored values of a sine break point, frequency and acceleration, and
 * the four quantities the operator can type or read. CheckedEntry limits a typed value on its own,
 * and SBkptRowCalc then solves a pair of quantities for a whole point that respects the frequency
 * range and the neighbours. The pair code in the point remembers which two quantities defined it
 * and in what order. Changes made to an entry are appended to the caller's Corrections list; no
 * message is shown from here.
 */
#include "operator/sine/program/break_point.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "operator/common/quantities.h"
#include "operator/common/sine_motion.h"
#include "platform/text/numbers.h"
#include "platform/text/rounding.h"

namespace quorvel {
namespace {

constexpr int kCodeBase = 16;

/// The frequency, in Hz, at which 1 g is 1 inch peak to peak.
constexpr double kOneInchFrequency = 4.4226063;
/// Half of g, in in/s².
constexpr double kHalfG = 193.044;

// A digit that matches no quantity, such as 3, reads as kNone.
BkptQty QuantityOf(int digit) {
  using enum BkptQty;
  for (const BkptQty quantity : {kFrequency, kAcceleration, kVelocity, kDisplacement}) {
    if (digit == static_cast<int>(quantity)) return quantity;
  }
  return kNone;
}

// Hz and g are the same in both unit systems, so they get a factor of 1. CellText multiplies by
// the factor and CellValue divides by it.
double UnitFactor(BkptQty quantity, Units units) {
  if (quantity == BkptQty::kVelocity) return kVelocity.Factor(units);
  return quantity == BkptQty::kDisplacement ? kDisplacement.Factor(units) : 1;
}

// Infinity fails the comparison, and so does NaN, since no ordered comparison with NaN is true.
// Divisions by zero in ComputedFrequency are caught this way.
bool FitsTheTable(double value) { return std::abs(value) <= std::numeric_limits<float>::max(); }

struct Pair {
  Given older;
  Given newest;

  std::optional<double> operator[](BkptQty quantity) const {
    if (newest.quantity == quantity) return newest.value;
    return older.quantity == quantity ? std::optional(older.value) : std::nullopt;
  }
};

/// For a pair without the frequency.
double ComputedFrequency(const Pair& pair) {
  // With the frequency absent and two different quantities given, two of these three are present,
  // which is what makes the dereferences below valid. For example, 10 in/s with 0.1 inch gives 10
  // / (pi * 0.1), about 31.8 Hz.
  const auto acceleration = pair[BkptQty::kAcceleration];
  const auto velocity = pair[BkptQty::kVelocity];
  const auto displacement = pair[BkptQty::kDisplacement];
  if (!acceleration) return *velocity / (std::numbers::pi * *displacement);
  if (velocity) return kInchesPerSecondPerGHz * *acceleration / *velocity;
  return kOneInchFrequency * std::sqrt(*acceleration / *displacement);
}

double AccelerationAt(double frequency, const Pair& pair) {
  if (const auto acceleration = pair[BkptQty::kAcceleration]) return *acceleration;
  if (const auto velocity = pair[BkptQty::kVelocity]) {
    return frequency * *velocity / kInchesPerSecondPerGHz;
  }
  return kGPerInchHz2 * frequency * frequency * *pair[BkptQty::kDisplacement];
}

/// Equal frequencies are in order: they make a step in level.
float InOrder(float frequency, Neighbours neighbours) {
  // A frequency of 0 marks a missing neighbour, hence the tests for values above 0.
  if (neighbours.below > 0 && frequency < neighbours.below) return neighbours.below;
  return neighbours.above > 0 ? std::min(frequency, neighbours.above) : frequency;
}

float InRange(float frequency) {
  return std::clamp(frequency, kLowestSineFrequency, kHighestSineFrequency);
}

float AtLeastTheLeast(double acceleration, Corrections& corrections) {
  // The comparison is made after rounding to single, so a value that rounds up to the limit passes
  // without a correction.
  if (text::ToSingle(acceleration) >= kLeastAcceleration) return text::ToSingle(acceleration);
  corrections.push_back(Correction::kAccelerationRaised);
  return kLeastAcceleration;
}

}  // namespace

// The result is a view into the table, not a copy, so it must not outlive the table. Rows from
// kSavedBreakPoints on are not looked at.
SineProfile WholePoints(const BreakPointTable& table) {
  const SineProfile saved(table.data(), kSavedBreakPoints);
  return {saved.begin(), std::ranges::find_if(saved, Unfinished)};
}

BkptQty BkptCodeLow(const BreakPoint& point) { return QuantityOf(point.PairCode() % kCodeBase); }
BkptQty BkptCodeHigh(const BreakPoint& point) { return QuantityOf(point.PairCode() / kCodeBase); }

// The older quantity takes the high hexadecimal digit and the newest the low one: acceleration (2)
// followed by velocity (4) gives 16 * 2 + 4 = 36.
void SetBkptCode(BreakPoint& point, BkptQty older, BkptQty newest) {
  point.SetPairCode(kCodeBase * static_cast<int>(older) + static_cast<int>(newest));
}

// The newest quantity is preferred, then the older one. For a point defined by acceleration and
// then velocity, changing the displacement keeps the velocity, while changing the velocity keeps
// the acceleration.
BkptQty KeptQuantity(const BreakPoint& point, BkptQty entered) {
  // A point from a file may lack its code.
  for (const BkptQty kept : {BkptCodeLow(point), BkptCodeHigh(point), BkptQty::kFrequency}) {
    if (kept != BkptQty::kNone && kept != entered) return kept;
  }
  return BkptQty::kAcceleration;
}

double ValueOf(const BreakPoint& point, BkptQty quantity) {
  switch (quantity) {
    case BkptQty::kAcceleration: return point.level;
    case BkptQty::kVelocity: return SineVelocity(point.level, point.frequency);
    case BkptQty::kDisplacement: return SineDisplacement(point.level, point.frequency);
    default: return point.frequency;
  }
}

std::string CellText(Given given, Units units) {
  const double shown = given.value * UnitFactor(given.quantity, units);
  const bool metric = units == Units::kMetric;
  switch (given.quantity) {
    case BkptQty::kAcceleration: return text::Format(text::ToSingle(shown), "0.000");
    case BkptQty::kVelocity: return text::Format(shown, metric ? "#.000" : "#.00");
    case BkptQty::kDisplacement: return text::Format(shown, metric ? "0.00" : "0.000");
    default: return text::Format(text::ToSingle(shown), "0.0");
  }
}

double CellValue(BkptQty quantity, const std::string& typed, Units units) {
  return text::LeadingNumber(typed) / UnitFactor(quantity, units);
}

// Velocity and displacement pass through unchanged, because their effect on the limits shows only
// once SBkptRowCalc has combined them with a second quantity.
Given CheckedEntry(Given typed, Neighbours neighbours, Corrections& corrections) {
  if (typed.quantity == BkptQty::kAcceleration && typed.value < kLeastAcceleration) {
    return {typed.quantity, AtLeastTheLeast(typed.value, corrections)};
  }
  if (typed.quantity != BkptQty::kFrequency) return typed;

  float frequency = text::ToSingle(typed.value);
  if (InOrder(frequency, neighbours) != frequency) {
    corrections.push_back(Correction::kTypedOutOfOrder);
    // The lower neighbour is preferred whichever side was overstepped: between 100 and 200 Hz, a
    // typed 300 becomes 100. The upper one is used only when there is none below.
    frequency = neighbours.below > 0 ? neighbours.below : neighbours.above;
  }
  if (InRange(frequency) != frequency) corrections.push_back(Correction::kTypedOutOfRange);
  return {typed.quantity, InRange(frequency)};
}

std::optional<BreakPoint> SBkptRowCalc(Given older, Given newest, Neighbours neighbours,
                                       Corrections& corrections) {
  const auto refused = [&corrections] {
    // Assignment discards the corrections collected so far, since they describe a point that will
    // not exist.
    corrections = {Correction::kNotCalculable};
    return std::nullopt;
  };
  Pair pair{older, newest};
  const auto given_frequency = pair[BkptQty::kFrequency];
  const double exact = given_frequency ? *given_frequency : ComputedFrequency(pair);
  if (!FitsTheTable(exact)) return refused();

  const float wanted = text::ToSingle(exact);
  const float in_range = InRange(wanted);
  const float frequency = InOrder(in_range, neighbours);
  if (!given_frequency && in_range != wanted) {
    corrections.push_back(wanted > in_range ? Correction::kComputedTooHigh
                                            : Correction::kComputedTooLow);
    // The limit frequency replaces the older quantity, and the newest one survives. For example, 1
    // g and then 10 inches ask for about 1.4 Hz; with a lower limit of 2 Hz the point keeps its 10
    // inches, and its level becomes about 2 g.
    pair = {newest, {BkptQty::kFrequency, frequency}};
  }
  if (!given_frequency && frequency != in_range) {
    corrections.push_back(Correction::kComputedOutOfOrder);
  }

  const auto velocity = pair[BkptQty::kVelocity];
  const auto displacement = pair[BkptQty::kDisplacement];
  // Velocity and displacement give the acceleration directly, without passing through the rounded
  // frequency: 10 in/s and 0.1 inch give 100 / (193.044 * 0.1), about 5.18 g. Once the frequency
  // has been moved, the two no longer agree with it, and the level follows from the velocity at
  // the new frequency.
  const double acceleration = velocity && displacement && frequency == wanted
                                  ? *velocity * *velocity / (kHalfG * *displacement)
                                  : AccelerationAt(frequency, pair);
  // Written as a negated comparison so that NaN is refused too.
  if (!(std::abs(acceleration) <= kMostAcceleration)) return refused();

  BreakPoint point{.frequency = frequency, .level = AtLeastTheLeast(acceleration, corrections)};
  SetBkptCode(point, pair.older.quantity, pair.newest.quantity);
  return point;
}

}  // namespace quorvel
