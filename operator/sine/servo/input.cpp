/*
 * Supplies the servo's input side: a first-order lag stands in for the shaker in a demonstration,
 * and a running average of channel 2 against channel 1 yields the sensitivity that calibration
 * scales by a frequency-dependent factor.
 */
#include "operator/sine/servo/input.h"

#include <algorithm>
#include <array>

#include "operator/common/shaker_limits.h"

namespace quorvel {
namespace {

constexpr double kSimulatedCountsPerG = 50;
constexpr double kSimulatedLagTicks = 5;
constexpr double kNewSensitivityShare = 0.15;

/// The geometric means of neighbouring frequencies of the compensation table.
constexpr std::array<float, 11> kBandLimits = {2.45F, 3.46F, 4.9F, 7.75F, 22.4F, 70.7F,
                                               173,   548,   2236, 6325,  8944};

size_t CompensationBand(float frequency) {
  // Counts the limits at or below the frequency: 10 Hz passes four and gives 4, and 8944 Hz or
  // more gives 11, so the table needs twelve factors.
  return static_cast<size_t>(std::ranges::upper_bound(kBandLimits, frequency) -
                             kBandLimits.begin());
}

}  // namespace

float Simulated(float amplitude, float drive, double gain) {
  const double target = gain * drive / kSimulatedCountsPerG;
  // Closes a fifth of the gap per call: at 50 counts and unit gain, 0 goes to 0.2, then 0.36.
  return static_cast<float>(amplitude + (target - amplitude) / kSimulatedLagTicks);
}

double SimulatedChannel2Gain(const TestProgram& program, float channel2_calibration) {
  return program.sine_force.on ? MovingWeight(program.system) * channel2_calibration : 1;
}

void AverageSensitivity(SineInput& input, const SinePlan& plan, float frequency,
                        std::span<const float> compensation) {
  if (input.Ch1Accel > 0) {
    const double latest = input.Ch2Accel * plan.program.channels[1].sensitivity / input.Ch1Accel;
    input.CalSensAvg += static_cast<float>(kNewSensitivityShare * (latest - input.CalSensAvg));
  } else {
    // Without a positive channel 1 there is no ratio to take, so the average restarts from zero.
    input.CalSensAvg = 0;
  }
  if (plan.Calibrating()) {
    // Outside calibration `CalSens` keeps its last value while the average moves on.
    input.CalSens = input.CalSensAvg * compensation[CompensationBand(frequency)];
  }
}

}  // namespace quorvel
