#pragma once

#include <array>

#include "operator/common/test_program.h"

// What the program screens' entries let through. A program file is held to the same when it is
// read, so that what loads is what an operator could have typed.

namespace quorvel {

// Sine.

/// g peak: the least level of a break point.
inline constexpr float kLeastAcceleration = 0.001F;
/// The places of the acceleration cell, and the most level that they hold. A typed exponent, or a
/// level computed from a velocity or displacement, would otherwise bring one that no cell shows.
inline constexpr int kAccelerationPlaces = 7;
inline constexpr float kMostAcceleration = 9999999;
inline constexpr double kLeastResonanceQ = 2;
inline constexpr double kMostResonanceQ = 50;
inline constexpr double kLongestResonanceDwell = 999;  ///< Minutes.
inline constexpr double kLeastSweepCycles = 0.5;
/// What the box has places for. An exponent would otherwise bring a number that it cannot show.
inline constexpr double kMostSweepCycles = 999999;

/// The servo's trip, from high to low, and its speed, from extra slow to fast.
inline constexpr double kLeastTripSensitivity = 0.5;
inline constexpr double kMostTripSensitivity = 2;
inline constexpr double kSlowestServo = 0.125;
inline constexpr double kFastestServo = 2;

/// The largest number that the sweep-rate box takes, in whatever unit it shows.
inline constexpr double kMostRateEntry = 999;
inline constexpr double kSecondsPerMinute = 60;
/// Oct/min.
inline constexpr double kFastestLog = 10;
/// Hz/s for each Hz of the first break point: the same 10 oct/min there, and a little less.
inline constexpr double kFastestLinear = 0.11556;
/// Seconds at each point of a stepped sweep or a calibration.
inline constexpr double kShortestDwell = 1;

// Shock. The peak box holds the peak of the response for a shock spectrum.

inline constexpr float kLeastPeak = 0.1F;  ///< g
inline constexpr float kMostPeak = 1500;
/// ms: the whole reference on the long frame, and so the longest pulse that a program can hold.
inline constexpr float kLongestReference = 1000;

/// Hz: the control cutoffs of the list, besides the automatic one, which a program holds as 0.
/// Nothing else can be chosen, for a cutoff far below the pulse's band would leave it uncorrected.
inline constexpr std::array<double, 5> kControlCutoffs{500, 1000, 2000, 4000, 8000};

/// Per cent of the peak: the alarm offset, and the abort offset that lies above it.
inline constexpr double kLeastShockAlarmOffset = 2;
inline constexpr double kMostShockAlarmOffset = 49;
inline constexpr double kLeastShockAbortOffset = 3;
inline constexpr double kMostShockAbortOffset = 50;
/// The detection time, in per cent of the pulse's length or in ms.
inline constexpr double kMostDetectPercent = 100;
inline constexpr double kMostDetectMs = 1000;
/// dB under the full pulse, as typed; a program holds the level as a negative number.
inline constexpr double kLeastEqualisationDrop = 1;
inline constexpr double kMostEqualisationDrop = 20;
/// Seconds between pulses. A shorter repetition fires as fast as the run allows.
inline constexpr double kShortestRepetition = 3;
inline constexpr double kLongestRepetition = 100;
inline constexpr int kMostShockPulses = 1'000'000;
/// Of a shock test's total time, which may run longer than the other tests.
inline constexpr int kMostShockHours = 999;

constexpr float LeastDuration(PulseShape shape) {
  return shape == PulseShape::kShockSpectrum ? 1.0F : 0.4F;
}

/// The stored peak for what was typed in the peak box. A typed response is divided by 1.604, so
/// that 160.4 is a pulse of 100 g.
constexpr float PeakFromEntry(double entered, PulseShape shape) {
  constexpr double kResponsePerEnteredPeak = 1.604;
  return static_cast<float>(shape == PulseShape::kShockSpectrum ? entered / kResponsePerEnteredPeak
                                                                : entered);
}

// Random drive shaping. One cell holds either, and a shaker file carries it between the kinds of
// test, so only a number that is neither can be told for damage.

inline constexpr double kLeastClipLevel = 0.1;  ///< Volts; the converter gives no more than
inline constexpr double kMostClipLevel = 4.1;   ///< this.
inline constexpr double kLeastKurtosis = 3;
inline constexpr double kMostKurtosis = 10;

}  // namespace quorvel
