#pragma once

#include "operator/graphs/panel/linear_axis.h"

namespace quorvel {

/// The divisions of the shock time history: ms and g per division, and whether the range has seven
/// of them and not ten. The time axis is drawn with one more before its start.
inline float ShokTStep = 0;
inline float ShokYStep = 0;
inline bool ShokT8Div = false;
inline bool ShokY7Div = false;

/// Sets the ranges of the shock time history in `GphTbl`, and its divisions with them.
void UseTimeHistoryAxes(const LinearAxis& time, const LinearAxis& level);

/// Rounds the ranges of the shock time history in `GphTbl`, and sets its divisions to match. Call
/// it whenever those ranges have been loaded or set. It draws nothing.
void GphAutoRange();

/// The level axis that `GphTbl` keeps for the panel's level entries. The entries read as the graph
/// shows its levels, turned round for a pulse of polarity B (`ShownTimeLevels`).
LinearAxis KeptLevelAxis(double shown_from, double shown_to);

/// Sets the ranges of the shock time history to show the whole reference of the program, of that
/// length in ms, as the panel's Auto does. It draws nothing.
void FitTimeHistory(double reference_duration);

}  // namespace quorvel
