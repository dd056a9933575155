#pragma once

#include <optional>
#include <span>
#include <string>

#include "operator/common/test_program.h"

// Row 0 of a random table is computed: it is where the profile rises out of the floor. The break
// points are the rows from 1 up to the first empty one.

namespace quorvel {

/// The level outside the band, in g²/Hz. The run takes a line under `kLeastBandLevel` to be
/// outside.
inline constexpr float kFloorLevel = 9.9e-7F;
inline constexpr float kLeastBandLevel = 1e-6F;

inline constexpr int kMaxBreakPoints = kSavedBreakPoints - 1;

/// In dB/octave. A segment steeper than this counts as a step.
inline constexpr float kVerticalSlope = 1500;
/// A gentler start would put the start row below the smallest frequency that a row can hold.
inline constexpr float kLeastStartSlope = 1;

/// The values an entry may take, both ends included.
struct Range {
  double least = 0;
  double most = 0;

  bool Holds(double value) const { return value >= least && value <= most; }
};

/// In g²/Hz.
inline constexpr Range kLevelRange{2e-6F, 100};

/// In Hz: the lines that the servo controls at the nominal calibration.
Range FrequencyRange(Resolution resolution);

/// Element 0 is row 1.
std::span<const BreakPoint> BreakPoints(const BreakPointTable& table);

/// In dB/octave.
double SlopeBetween(const BreakPoint& from, const BreakPoint& to);

/// The level at `frequency` of the line through `point` that has this slope.
double LevelOnSlope(const BreakPoint& point, double slope, double frequency);

/// Works out the start row and every slope, and empties the rows after the last break point. Row 1
/// keeps its slope if a start can have it; otherwise the start is vertical.
void CompleteProfile(BreakPointTable& table);

enum class ProfileFault { kNone, kTooFewPoints, kNotAscending, kFrequency, kLevel };

/// Whether the points are in order and in range; their number is looked at last.
ProfileFault CheckProfile(const BreakPointTable& table, Resolution resolution);

/// Why a program read from a file holds a break point that the editor's entries would not take, in
/// the operator's words; nothing when it holds none. Unlike Test, it lets an unfinished profile by.
std::optional<std::string> EntryFault(const TestProgram& program);

}  // namespace quorvel
