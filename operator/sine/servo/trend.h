#pragma once

#include <optional>

#include "operator/sine/servo/state.h"

namespace quorvel {

/// Adds what the input showed for the drive that reached it: `log_hz` is the natural logarithm of
/// the frequency at which that drive was played, `log_gain` that of the level over the drive.
void NoteGain(GainTrend& trend, double log_hz, double log_gain);

/// Nepers by which the structure's gain at `to` stands over that at `from`, both natural logarithms
/// of hertz, as the latest samples foretell it. None while they are fewer than `least`, or too
/// close together in frequency to tell a trend from their noise.
std::optional<double> GainChange(const GainTrend& trend, double from, double to, int least);

/// The mode whose peak the latest samples show, among them or a little ahead of them towards
/// `log_hz`, the natural logarithm of the frequency that the drive has reached; none otherwise, and
/// none from a fit over fewer than a full span of samples. A peak foretold far ahead of them is too
/// uncertain to tell how sharp it is.
std::optional<SweptMode> ModeShown(const GainTrend& trend, double log_hz, int least);

}  // namespace quorvel
