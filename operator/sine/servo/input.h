#pragma once

#include <span>

#include "operator/sine/servo/plan.h"
#include "operator/sine/servo/state.h"

namespace quorvel {

/// Amplitudes are raised to this before their logarithm is taken.
inline constexpr float kLeastAmplitude = 0.0001F;

/// For a demonstration: one tick's approach of an amplitude to what `drive` counts stand for, times
/// `gain`.
float Simulated(float amplitude, float drive, double gain = 1);

/// The `gain` of channel 2, which reads the force on the moving mass under force limiting.
double SimulatedChannel2Gain(const TestProgram& program, float channel2_calibration);

/// Brings `CalSensAvg` and `CalSens` up to date. `compensation` has a factor for each of the twelve
/// frequencies of the compensation table; the nearest on a log scale applies.
void AverageSensitivity(SineInput& input, const SinePlan& plan, float frequency,
                        std::span<const float> compensation);

}  // namespace quorvel
