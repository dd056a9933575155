#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>

#include "operator/common/entry_limits.h"
#include "operator/common/test_program.h"
#include "operator/random/reference/profile.h"

namespace quorvel {

// In dB. The abort offset lies above the alarm offset.
inline constexpr Range kAlarmRange{0.5, 19.5};
inline constexpr Range kAbortRange{1, 20};
inline constexpr Range kPretestRange{-20, 0};

inline constexpr Range kClipRange{kLeastClipLevel, kMostClipLevel};
inline constexpr Range kKurtosisRange{kLeastKurtosis, kMostKurtosis};
/// Good for either: as a kurtosis it is that of Gaussian noise.
inline constexpr double kUsualClipOrKurtosis = 3;

inline Range ShapingRange(const VibrationSystem& system) {
  return system.kurtosis_control ? kKurtosisRange : kClipRange;
}

/// Per cent of the band.
inline constexpr std::array<double, 3> kDetectBandwidths{5, 10, 20};

inline constexpr std::chrono::seconds kLeastRunTime{1};
inline constexpr std::chrono::seconds kLeastCycleTime{30};

/// Why a program read from a file holds a break point, a limit, a pretest level or a detection band
/// that the editor's entries would not take; nothing when it holds none.
std::optional<std::string> RandomEntryFault(const TestProgram& program);

/// Makes a program one that the run can rely on, whether it comes from an edit or from a file: the
/// profile is completed, a setting out of its range goes to the nearest end, a missing one to its
/// usual value, and what cannot apply is switched off. It moves no break point.
void SettleProgram(TestProgram& program);

}  // namespace quorvel
