#include "operator/shock/analysis/pulse_faults.h"

#include <initializer_list>
#include <utility>

namespace quorvel {
namespace {

// Below this a displacement is noise, whatever it is compared with.
constexpr double kLeastJudgedDisplacement = 0.02;
// The shock spectrum pulse peaks this much above its programmed level.
constexpr double kSpectrumPeakFactor = 1.604;
// The drive converter's full scale, in counts.
constexpr double kDriveFullScale = 32768;
// The full test settles after this many pulses, and is judged more closely from then on.
constexpr int32_t kSettledFullTestPulses = 5;

struct Test {
  const char* code;
  bool fails;
};

std::optional<std::string> FirstFailing(std::initializer_list<Test> tests) {
  for (const Test& test : tests) {
    if (test.fails) return test.code;
  }
  return std::nullopt;
}

}  // namespace

double PeakFactorOf(PulseShape shape) {
  return shape == PulseShape::kShockSpectrum ? kSpectrumPeakFactor : 1;
}

std::optional<std::string> PulseFaultOf(const FaultInputs& p) {
  const double limit_factor = PeakFactorOf(p.shape);
  const double peak = p.control_peak;
  const double moved = p.control_displacement;
  const bool judged_move = moved > kLeastJudgedDisplacement;
  // The full test compares its pulse with the programmed one, over the reference as that is
  // reckoned: the table's travel after it, as the shaker's suspension brings it back, is the
  // stroke check's to judge. The ramp compares each pulse with the one before, as both were shown.
  const double programmed_move = p.reference_displacement;
  const bool judged_programmed_move = programmed_move > kLeastJudgedDisplacement;
  const double expected = (p.fired_reference + p.shown_control_peak) / 2;
  const double programmed = p.programmed_peak * p.target_ratio;

  if (p.mode >= ShockRunMode::kFullTestFiring) {
    if (p.full_test_pulses > kSettledFullTestPulses) {
      return FirstFailing({
          {"F1", peak > 1.5 * p.fired_reference},
          {"F2", peak > 1.5 * limit_factor * programmed},
          {"F3", judged_programmed_move &&
                     programmed_move > 1.2 * p.programmed_displacement * p.target_ratio},
          {"F4", peak < kSettledCollapseShare * expected},
      });
    }
    return FirstFailing({
        {"F5", peak > 2 * p.fired_reference},
        {"F6", peak > 1.5 * limit_factor * programmed},
        {"F7", judged_programmed_move &&
                   programmed_move > 2 * p.programmed_displacement * p.target_ratio},
        {"F8", peak < kSettlingCollapseShare * expected},
    });
  }
  if (p.mode >= ShockRunMode::kEqualizing) {
    const double last = p.shown_control_peak;
    return FirstFailing({
        {"R1", peak > 4 * programmed},
        {"R2", peak > 1.3 * limit_factor * p.programmed_peak},
        {"R3", judged_move && p.ramp_pulse >= 4 && moved > 5 * p.previous_displacement},
        {"R4", judged_move && p.ramp_pulse <= 3 && moved > 20 * p.previous_displacement},
        {"R5", p.ramp_pulse >= 2 && peak < 0.25 * last},
        {"R6", p.ramp_pulse <= 1 && peak < 0.1 * last},
    });
  }
  if (p.mode >= ShockRunMode::kNoiseCheck) {
    return FirstFailing({
        {"L1", peak > 0.8 * limit_factor * p.programmed_peak},
        {"L2", judged_move && moved > p.programmed_displacement},
        {"L3", peak < 0.5 * p.fired_reference},
    });
  }
  return std::nullopt;
}

bool LoopGainTooLow(double programmed_peak, double drive_peak, double control_peak,
                    int ramp_pulse) {
  if (ramp_pulse < 2) return false;
  if (!(control_peak > 0)) return true;
  return programmed_peak * drive_peak / control_peak > kDriveFullScale;
}

FaultGroup FaultGroupOf(std::string_view code) {
  using enum FaultGroup;
  for (const auto& [name, group] : {std::pair{"F1", kAccelHigh},
                                    {"F2", kAccelHigh},
                                    {"F5", kAccelHigh},
                                    {"F6", kAccelHigh},
                                    {"R1", kAccelHigh},
                                    {"R2", kAccelHigh},
                                    {"L1", kAccelHigh},
                                    {"F3", kDisplacement},
                                    {"F7", kDisplacement},
                                    {"R3", kDisplacement},
                                    {"R4", kDisplacement},
                                    {"L2", kDisplacement}}) {
    if (code == name) return group;
  }
  return kAccelLow;
}

std::string FaultStatusText(std::string_view code) {
  const std::string named = "Fault " + std::string(code);
  switch (FaultGroupOf(code)) {
    case FaultGroup::kAccelHigh: return named + ": Accel Sig Too High";
    case FaultGroup::kDisplacement: return named + ": Disp Too High";
    default: return named + ": Accel Sig Low";
  }
}

std::string FaultLogText(std::string_view code) {
  const std::string named(code);
  switch (FaultGroupOf(code)) {
    case FaultGroup::kAccelHigh: return named + " Accel Sig High";
    case FaultGroup::kDisplacement: return named + " Disp Too High";
    default: return named + " Accel Sig Low";
  }
}

}  // namespace quorvel
