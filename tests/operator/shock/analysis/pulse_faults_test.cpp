/*
 * Checks how the readings of one shock pulse turn into a fault code, when the loop gain counts as
 * too low to reach the programmed peak, and how a code is worded for the status and the log. The
 * fault cases start from a healthy 30 g pulse, change a few inputs and compare PulseFaultOf's
 * answer with the expected code or with none. Inputs are built afresh for each row, so no state
 * passes between rows or tests. Many rows come in pairs on either side of a limit, which brackets
 * the limit without stating it.
 */
#include "operator/shock/analysis/pulse_faults.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

/// A 30 g pulse of 0.5 in that came out as programmed, after one that did the same.
FaultInputs AsProgrammed(ShockRunMode mode) {
  // Designated initializers must follow the member order of FaultInputs. Members left out here,
  // such as the shape, the target ratio and the pulse counters, keep the struct's defaults, so a
  // case that depends on one sets it itself.
  return {.mode = mode,
          .programmed_peak = 30,
          .programmed_displacement = 0.5,
          .control_peak = 30,
          .control_displacement = 0.4,
          .previous_displacement = 0.4,
          .reference_displacement = 0.4,
          .fired_reference = 30,
          .shown_control_peak = 30};
}

struct Case {
  const char* what;
  FaultInputs pulse;
  // Empty when the pulse must pass without a fault.
  std::optional<std::string> fault;
};

// Builds a healthy pulse for the mode and lets `change` spoil it. The callable must take its
// argument by reference, or its edits would be lost with the copy.
template <class Change>
FaultInputs With(ShockRunMode mode, Change change) {
  FaultInputs pulse = AsProgrammed(mode);
  change(pulse);
  return pulse;
}

// The run mode picks the family of codes: F for the full test, R for the ramp, L for the loop
// check. The mode's name can mislead: kFullTestStarting is still judged as ramp (R2), while
// kCalibrationReady already counts as full test (F5).
TEST(PulseFaults, EachStageJudgesByItsOwnRules) {
  using enum ShockRunMode;
  // A control peak of 14 g against 30 g is F4 after six full-test pulses but no fault after five,
  // where 7 g is needed to give F8. Changing a value in AsProgrammed moves the margins of these
  // rows.
  const Case cases[] = {
      {"as programmed", AsProgrammed(kFullTestFiring), std::nullopt},
      {"idle judges nothing", With(kIdle, [](auto& p) { p.control_peak = 1000; }), std::nullopt},
      // The full test is judged closely only after its fifth pulse.
      {"settled, too high",
       With(kFullTestFiring, [](auto& p) { p.full_test_pulses = 6, p.control_peak = 46; }), "F1"},
      {"settling, too high",
       With(kFullTestFiring, [](auto& p) { p.full_test_pulses = 5, p.control_peak = 46; }), "F6"},
      {"settled, collapsed",
       With(kFullTestFiring, [](auto& p) { p.full_test_pulses = 6, p.control_peak = 14; }), "F4"},
      {"settled, low but not collapsed",
       With(kFullTestFiring, [](auto& p) { p.full_test_pulses = 6, p.control_peak = 16; }),
       std::nullopt},
      {"settling, low",
       With(kFullTestFiring, [](auto& p) { p.full_test_pulses = 5, p.control_peak = 14; }),
       std::nullopt},
      {"settling, collapsed",
       With(kFullTestFiring, [](auto& p) { p.full_test_pulses = 5, p.control_peak = 7; }), "F8"},
      // Against the programmed displacement, the travel over the reference counts.
      {"settled, moved too far",
       With(kFullTestFiring,
            [](auto& p) { p.full_test_pulses = 6, p.reference_displacement = 0.61; }),
       "F3"},
      {"settling, moved further",
       With(kFullTestWaiting,
            [](auto& p) { p.full_test_pulses = 5, p.reference_displacement = 1.01; }),
       "F7"},
      {"settled, the table went on after the reference",
       With(kFullTestFiring, [](auto& p) { p.full_test_pulses = 6, p.control_displacement = 1.5; }),
       std::nullopt},
      {"the calibration pulse is a full-test pulse",
       With(kCalibrationReady, [](auto& p) { p.control_peak = 61; }), "F5"},
      // The ramp: its reference is a share of the programmed peak.
      {"ramp far above its reference",
       With(kEqualizing, [](auto& p) { p.target_ratio = 0.25, p.control_peak = 31; }), "R1"},
      {"ramp above the programmed peak",
       With(kFullTestStarting, [](auto& p) { p.control_peak = 40; }), "R2"},
      {"early ramp step, 15 times the last displacement",
       With(kEqualizing,
            [](auto& p) {
              // 0.15 / 0.01 = 15 times the previous displacement, still allowed on the third ramp
              // pulse.
              p.ramp_pulse = 3, p.previous_displacement = 0.01, p.control_displacement = 0.15;
            }),
       std::nullopt},
      {"early ramp step, 21 times",
       With(kEqualizing,
            [](auto& p) {
              p.ramp_pulse = 3, p.previous_displacement = 0.01, p.control_displacement = 0.21;
            }),
       "R4"},
      {"late ramp step, 6 times",
       With(kEqualizing,
            [](auto& p) {
              // From the fourth ramp pulse the allowed growth is much smaller: 6 times is a fault
              // here, though 15 times passed on the third.
              p.ramp_pulse = 4, p.previous_displacement = 0.01, p.control_displacement = 0.06;
            }),
       "R3"},
      {"a displacement of 0.02 in is noise",
       With(kEqualizing,
            [](auto& p) {
              // The ratio is 200, far past the limit that gave R4, so this passes only because the
              // displacement itself is small.
              p.ramp_pulse = 3, p.previous_displacement = 0.0001, p.control_displacement = 0.02;
            }),
       std::nullopt},
      {"first ramp step, a tenth of the last",
       With(kEqualizing, [](auto& p) { p.ramp_pulse = 1, p.control_peak = 2.9; }), "R6"},
      {"first ramp step, a sixth of the last",
       With(kEqualizing, [](auto& p) { p.ramp_pulse = 1, p.control_peak = 5; }), std::nullopt},
      {"second ramp step, a fifth of the last",
       With(kEqualizing, [](auto& p) { p.ramp_pulse = 2, p.control_peak = 6; }), "R5"},
      {"meters zeroed: nothing to collapse from",
       With(kEqualizing,
            [](auto& p) { p.ramp_pulse = 2, p.control_peak = 0, p.shown_control_peak = 0; }),
       std::nullopt},
      // The loop check fires a small pulse: a large one means the loop is wrong.
      {"loop, too high", With(kLoopCheck, [](auto& p) { p.control_peak = 25; }), "L1"},
      {"loop, shock spectrum peaks higher",
       With(kLoopCheck, [](auto& p) { p.shape = PulseShape::kShockSpectrum, p.control_peak = 38; }),
       std::nullopt},
      {"loop, moved too far",
       With(kNoiseCheck, [](auto& p) { p.control_peak = 20, p.control_displacement = 0.51; }),
       "L2"},
      {"loop, below half its reference", With(kLoopCheck, [](auto& p) { p.control_peak = 14; }),
       "L3"},
  };
  for (const Case& c : cases) {
    // Compares the whole optional, so an unexpected fault fails as surely as a missing or
    // different one. EXPECT lets the remaining rows run, and the label tells which one failed.
    EXPECT_EQ(PulseFaultOf(c.pulse), c.fault) << c.what;
  }
}

TEST(PulseFaults, ShockSpectrumLimitsAreHigherByItsPeakFactor) {
  FaultInputs pulse = AsProgrammed(ShockRunMode::kFullTestFiring);
  pulse.fired_reference = 100;  // so that only the limit on the programmed peak applies
  // 1.5 × 1.604 × 30 = 72.18 g, so this is 72.08 g: over the plain limit of 1.5 × 30 = 45 g, just
  // under the one raised by the peak factor.
  pulse.control_peak = 1.5 * 1.604 * 30 - 0.1;
  EXPECT_EQ(PulseFaultOf(pulse), "F6");
  pulse.shape = PulseShape::kShockSpectrum;
  EXPECT_EQ(PulseFaultOf(pulse), std::nullopt);
  // 72.28 g, just past the raised limit, so the factor widens the check but does not switch it
  // off.
  pulse.control_peak = 1.5 * 1.604 * 30 + 0.1;
  EXPECT_EQ(PulseFaultOf(pulse), "F6");
}

TEST(PulseFaults, LowLoopGainFromTheSecondRampStep) {
  // 30 g programmed: 20000 drive counts that gave 18 g would need 33333 for the peak.
  EXPECT_TRUE(LoopGainTooLow(30, 20000, 18, 2));
  // The same weak response is not judged on the first ramp step.
  EXPECT_FALSE(LoopGainTooLow(30, 20000, 18, 1));
  // 20000 × 30 / 20 = 30000 counts would reach the peak, which is still within the drive allowed.
  EXPECT_FALSE(LoopGainTooLow(30, 20000, 20, 2));
  // A pulse that measured nothing shows no gain at all.
  EXPECT_TRUE(LoopGainTooLow(30, 20000, 0, 2));
  // The first step is exempt even when nothing was measured.
  EXPECT_FALSE(LoopGainTooLow(30, 20000, 0, 1));
}

// The kind of fault does not follow from the digit alone: R1 is a high signal, while F4 and R6 are
// low ones.
TEST(PulseFaults, TextsNameTheCodeAndItsKind) {
  EXPECT_EQ(FaultStatusText("R1"), "Fault R1: Accel Sig Too High");
  EXPECT_EQ(FaultLogText("R1"), "R1 Accel Sig High");
  EXPECT_EQ(FaultStatusText("F7"), "Fault F7: Disp Too High");
  // The log shortens "Too High" to "High" for acceleration only; displacement keeps the full
  // wording.
  EXPECT_EQ(FaultLogText("L2"), "L2 Disp Too High");
  EXPECT_EQ(FaultStatusText("F4"), "Fault F4: Accel Sig Low");
  EXPECT_EQ(FaultLogText("R6"), "R6 Accel Sig Low");
}

}  // namespace
}  // namespace quorvel
