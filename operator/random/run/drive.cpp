#include "operator/random/servo/drive.h"

#include <algorithm>

#include "operator/common/test_state.h"
#include "operator/random/reference/hand_over.h"
#include "operator/random/run/rrun_form.h"
#include "operator/random/servo/force_limit.h"
#include "operator/random/servo/kurtosis.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

using namespace brantle;

constexpr float kLeastVolume = 1;
constexpr float kFullVolume = 65535;

std::string ProgrammedKurtosis() { return "PGM " + text::Format(ClipLvl, "0.0"); }

}  // namespace

void RrunForm::ConnectDrive() {
  RampOutput.OnTimer = [this] { RampOutput_Timer(); };
}

void RrunForm::NoiseChk() {
  Mute();
  StatsView[ChanMode] = static_cast<float>(CtlChan);
  ZeroIn();
  engine_.Post(EngineRequest::StartOutput);
}

void RrunForm::ServoStart(const TestPlan& plan) {
  // A crash from here on must leave this test's record, and not the last one's data sets.
  FinishLastTest();
  const LineSpectrum shape =
      level_.use_recalled_drive ? drive_.RclDrive : ProgrammedShape(plan.reference.lines);
  servo_.OutRms = InitialDrive(MultTbl, shape, plan.reference.lines, plan.Grid(), plan.Range());
  StartKurtosis(plan);
  HandOver();
  Mute();
  RampOutput.SetEnabled(true);

  servo_.LineWtReset = true;
  RestartAverages(AverageRestart::kStartUp);
  Ch1LoArm = Ch2LoArm = false;
}

void RrunForm::HandOverDrive(const TestPlan& plan) {
  ControlKurtosis(plan);
  if (RanForceCtl) {
    FollowForceLimit(servo_, MultTbl, DatCh2Grms, plan);
    RanForceOver = servo_.ForceLimOn && DatCh2Grms > RanForceLim;
  }
  HandOver();
  ShowOutputLevel();
}

// The servo learns from the engine which of its tables a measurement heard.
void RrunForm::HandOver() {
  engine_.Post(EngineRequest::NewDrive);
  servo_.HandedOver.Remember(engine_.InUse() ? engine_.DriveNumber() : 0, MultTbl);
}

void RrunForm::StartKurtosis(const TestPlan& plan) {
  const bool shaped = ControlsKurtosis(Vsys);
  servo_.kurtosis = {};
  StatsView[KurtFreq] = RefFLo;
  StatsView[KurtTarget] = shaped ? static_cast<float>(InitialShaping(plan)) : kGaussianKurtosis;
  KurtStat.SetCaption(shaped ? ProgrammedKurtosis() : "");
}

void RrunForm::ControlKurtosis(const TestPlan& plan) {
  if (!ControlsKurtosis(Vsys)) {
    KurtStat.SetCaption("Fixed 3.0");
    KurtDisplay.SetCaption("3.0");
    return;
  }
  const KurtosisStep step = SteerKurtosis(servo_.kurtosis, StatsView[KurtCh1], StatsView[KurtCh2],
                                          StatsView[KurtTarget], plan);
  StatsView[KurtTarget] = static_cast<float>(step.shaping);
  KurtStat.SetCaption(step.at_most ? "Max. Avail." : ProgrammedKurtosis());
  KurtDisplay.SetCaption(text::Format(step.kurtosis, "0.0"));
}

void RrunForm::LoadDrive(std::span<const float> lines) {
  std::ranges::transform(Used(lines), Used(Lines(MultTbl)).begin(), LimitDriveLine);
  servo_.OutRms = DriveRms(MultTbl);
}

void RrunForm::SilenceDrive() { servo_.OutRms = ScaleDrive(MultTbl, 0); }

void RrunForm::OutAdj(double decibels) {
  servo_.OutRms = AdjustDrive(MultTbl, decibels, Plan().Grid(), RanPhase);
}

void RrunForm::OutOff() {
  // Only ever down: a table that is already quieter, as in the noise test, stays as it is.
  servo_.OutRms = ScaleDrive(MultTbl, 1 / std::max(DriveRms(MultTbl), 1.0));
  engine_.Post(EngineRequest::NewDrive);
}

// Up while a test runs and down once it has stopped, so that the drive never jumps.
void RrunForm::RampOutput_Timer() {
  constexpr float kStepUp = 3;
  constexpr float kStepDown = 2;
  if (InDemonstration()) return RampOutput.SetEnabled(false);
  if (!engine_.Answered()) return;

  const float volume = StatsView[MasterVol];
  if (Running()) {
    const float raised = std::min(volume * kStepUp, kFullVolume);
    SetVolume(raised, raised);
    RampOutput.SetEnabled(raised < kFullVolume);
    if (raised == kFullVolume) HandOverAtFullVolume();
  } else if (volume > kLeastVolume) {
    const float lowered = volume > kStepDown * kStepDown ? volume / kStepDown : kLeastVolume;
    SetVolume(lowered, lowered);
  } else {
    RampOutput.SetEnabled(false);
    engine_.Ask(EngineRequest::StopOutput);
  }
}

// The volume's ramp is no part of any table: a measurement that heard some of it under the table's
// number would take the drive for much quieter than it is, and the servo's next step for the whole
// of that shortfall. So the table is handed over again, and the servo waits to hear it.
void RrunForm::HandOverAtFullVolume() {
  HandOver();
  if (engine_.InUse()) servo_.StepDrive = engine_.DriveNumber();
}

void RrunForm::SetVolume(float master, float wave) {
  StatsView[Spare5] = 1;
  StatsView[MasterVol] = master;
  StatsView[WaveVol] = wave;
  StatsView[MixerFlags] = MASTER_VOL | WAVE_VOL;
  engine_.Ask(EngineRequest::SetMixer);
}

void RrunForm::Mute() { SetVolume(kLeastVolume, 0); }

}  // namespace quorvel
