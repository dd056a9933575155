#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "operator/common/entry_limits.h"
#include "operator/common/sine_motion.h"
#include "operator/common/test_program.h"

// One sine break point: any two of its four quantities give the others. Values are in English
// units.

namespace quorvel {

/// The values are the digits of a row's pair code.
enum class BkptQty {
  kNone = 0,
  kFrequency = 1,
  kAcceleration = 2,
  kVelocity = 4,
  kDisplacement = 8,
};

/// The break points of a program, all of them whole.
using SineProfile = std::span<const BreakPoint>;

/// A negative value from a file does not count: the operator must get to see it.
inline bool Unfinished(const BreakPoint& row) { return row.frequency == 0 || row.level == 0; }

/// The rows before the first unfinished one.
SineProfile WholePoints(const BreakPointTable& table);

/// The quantity that was entered last, and the one before it.
BkptQty BkptCodeLow(const BreakPoint& point);
BkptQty BkptCodeHigh(const BreakPoint& point);

/// The quantity that stays as it is when `entered` is changed.
BkptQty KeptQuantity(const BreakPoint& point, BkptQty entered);

double ValueOf(const BreakPoint& point, BkptQty quantity);

struct Given {
  BkptQty quantity;
  double value;
};

/// Gives the point the pair code of these two.
void SetBkptCode(BreakPoint& point, BkptQty older, BkptQty newest);

std::string CellText(Given given, Units units);
double CellValue(BkptQty quantity, const std::string& typed, Units units);

/// What was done to an entry that could not stand.
enum class Correction {
  kAccelerationRaised,
  kTypedOutOfOrder,
  kTypedOutOfRange,
  kComputedTooHigh,
  kComputedTooLow,
  kComputedOutOfOrder,
  kNotCalculable,
};
using Corrections = std::vector<Correction>;

/// The frequencies of the points on either side; 0 where there is none.
struct Neighbours {
  float below = 0;
  float above = 0;
};

/// A typed acceleration or frequency, brought within its limits.
Given CheckedEntry(Given typed, Neighbours neighbours, Corrections& corrections);

/// The point that two different quantities define, within the limits and between its neighbours.
/// Nothing when the arithmetic has no answer.
std::optional<BreakPoint> SBkptRowCalc(Given older, Given newest, Neighbours neighbours,
                                       Corrections& corrections);

}  // namespace quorvel
