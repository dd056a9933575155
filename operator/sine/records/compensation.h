#pragma once

#include <array>
#include <optional>
#include <string>

namespace quorvel {

/// Corrections of the sensitivity that a calibration sweep measures, by frequency band. The file
/// has more places than there are bands.
using CompensationFactors = std::array<float, 21>;
inline constexpr size_t kCompensationRows = 12;

/// Those in use; zeros until their file has been read.
inline CompensationFactors CompFact{};

/// A factor that corrects a sensor by more than ten times either way is a damaged number, and
/// would report a sensitivity with no meaning.
inline constexpr float kLeastCompensation = 0.1F, kMostCompensation = 10;
bool IsPlausibleCompensation(float factor);

std::string FormatCompensation(const CompensationFactors& factors);
/// Nothing unless there is a number for every place, and a plausible one for every band.
std::optional<CompensationFactors> ParseCompensation(std::string contents);

}  // namespace quorvel
