/*
 * Changes the sweep rate and the sweep cycle counter from their buttons. Faster and slower scale
 * the rate in use by a fixed ratio and bound it by the sweep mode and the profile's first
 * frequency; the program button restores the programmed rate. All three end in one setter, which
 * stores the rate and shows it.
 */
#include <algorithm>

#include "operator/common/choice_menu.h"
#include "operator/sine/run/srun_form.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

constexpr float kRateStep = 1.1F;
constexpr float kMostOctavesPerMinute = 10;
/// A linear sweep may move by this share of its first frequency in a second.
constexpr float kMostLinearShare = 1.0F / 6;
constexpr float kLeastDwellSeconds = 1;
constexpr float kLeastDwellPeriods = 10;

constexpr forms::Color kChangedRate = forms::Bgr(0xC0FFFF);

float Raised(float rate, SwpMode mode, float first_frequency) {
  rate *= kRateStep;
  if (mode == SwpMode::kLog) return std::min(rate, kMostOctavesPerMinute);
  return mode == SwpMode::kLinear ? std::min(rate, kMostLinearShare * first_frequency) : rate;
}

// In the modes other than log and linear the rate is a dwell time in seconds with a floor. At 5 Hz
// ten periods make that floor 2 s; at 20 Hz they last only 0.5 s, so the one-second floor holds.
float Lowered(float rate, SwpMode mode, float first_frequency) {
  rate /= kRateStep;
  if (mode == SwpMode::kLog || mode == SwpMode::kLinear) return rate;
  if (mode != SwpMode::kCalibrate) rate = std::max(rate, kLeastDwellPeriods / first_frequency);
  return std::max(rate, kLeastDwellSeconds);
}

}  // namespace

void SrunForm::ConnectSweepRate() {
  SweepRateFast.OnClick = [this] {
    SetSweepRate(Raised(sweep_.SweepRate, PgmTbl.sweep_mode, Profile().front().frequency), false);
  };
  SweepRateSlow.OnClick = [this] {
    SetSweepRate(Lowered(sweep_.SweepRate, PgmTbl.sweep_mode, Profile().front().frequency), false);
  };
  SweepRatePgm.OnClick = [this] { SetSweepRate(static_cast<float>(PgmTbl.sweep_rate), true); };
  SweepCycRst.OnClick = [this] { SweepCycRst_Click(); };
}

void SrunForm::SetSweepRate(float rate, bool programmed) {
  sweep_.SweepRate = rate;
  SrunSweepRate.SetCaption(text::Format(rate, rate >= 100 ? "0" : "0.000"));
  SrunSweepRate.SetBackColor(programmed ? forms::kWhite : kChangedRate);
}

void SrunForm::SweepCycRst_Click() {
  const std::vector<Offer<bool>> offers = {
      {false, "SweepCtrZeroRst", "&Zero"},
      {true, "SweepCtrPgmRst", "&Program", PgmParm.schedule == Schedule::kSweepCycles},
  };
  // This tests for an answer at all, not its value: Zero carries false and must still reset.
  if (const std::optional<bool> programmed = AskBelow(SweepCycRst, offers, "SweepCycCncl")) {
    ResetSweepCycles(*programmed);
  }
}

// EndOfTest passes true once the programmed cycles are done, so that the next run counts down from
// the full number.
void SrunForm::ResetSweepCycles(bool programmed) {
  sweep_.SweepCycCnt = programmed ? static_cast<float>(PgmParm.sweep_cycles) : 0;
  CycleCtrLbl.SetCaption(programmed ? "Sweep Cycles Remain." : "Sweep Cycles Accum.");
  ShowSweepCycles();
}

void SrunForm::ShowSweepCycles() {
  SweepCycCtr.SetCaption(text::Format(sweep_.SweepCycCnt, "0.0"));
}

}  // namespace quorvel
