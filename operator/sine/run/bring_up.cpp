#include "operator/common/calibration.h"
#include "operator/common/services.h"
#include "operator/sine/run/held_button.h"
#include "operator/sine/run/srun_form.h"

namespace quorvel {
namespace {

using namespace brantle;
using namespace std::chrono_literals;

constexpr float kFullVolume = 65535;
/// A little under the second that a control is given to settle, which the ticks make up.
constexpr auto kMixerPause = 900ms;
constexpr auto kPollInRun = 500ms;

/// What takes the unit a step further towards a connected amplifier; nothing once it is there.
std::optional<std::string_view> NextCommand(const std::optional<UnitStatus>& unit) {
  using namespace unit_command;
  if (!unit) return kStatus;
  if (unit->PcWatch) return kWatchPc;
  if (unit->FilterSel != InputFilter::kW) return kFilterW;
  if (!unit->EStopOk) return kStatus;
  if (!unit->OutEnable) return kOutputOn;
  if (unit->OutCut) return kStatus;
  return std::nullopt;
}

}  // namespace

void SrunForm::ConnectBringUp() {
  CommTimer.OnTimer = [this] { CommTimer_Timer(); };
}

void SrunForm::BeginBringUp() {
  if (InDemonstration()) return Ready();
  OffTimer.SetEnabled(false);
  CardClock.SetEnabled(false);
  CardClock.SetInterval(kPollInRun);
  // The amplifier is not connected on the word of an old frame.
  unit_.reply.reset();
  unit_.PollPending = false;
  CommStep = BringUp::kUnit;
  CommTimer.Restart();
  BringUpUnit();
}

void SrunForm::BringUpUnit() {
  if (const std::optional<std::string_view> command = NextCommand(unit_.reply))
    return Poll(*command);
  CardClock.SetEnabled(true);
  EnterMixerStep(BringUp::kVolume);
}

void SrunForm::CommTimer_Timer() {
  if (engine_.Gone()) return DriverShutDown();
  if (CommStep == BringUp::kUnit) return BringUpUnit();

  const host::Duration waited = host::Now() - link_.asked_at;
  if (engine_.Pending()) {
    if (waited > kAnswerPatience) SrunStopBut_Click();
  } else if (CommStep == BringUp::kLineInput) {
    Ready();
  } else if (waited > kMixerPause) {
    EnterMixerStep(static_cast<BringUp>(static_cast<int>(CommStep) + 1));
  }
}

void SrunForm::EnterMixerStep(BringUp step) {
  CommStep = step;
  switch (step) {
    case BringUp::kUnit: break;
    case BringUp::kVolume: SetMixer(MASTER_VOL, MasterVol, kFullVolume); break;
    case BringUp::kBass: SetMixer(BASS, BassLevel, BassDefault); break;
    case BringUp::kTreble: SetMixer(TREBLE, TrebleLevel, TrebleDefault); break;
    case BringUp::kLineInput:
      StatsView[DcSmooth] = kQuickDcRemoval;
      SetMixer(LINE_IN_2, LineIn2, LineInLevel(CalComp));
      break;
  }
}

void SrunForm::Ready() {
  CommTimer.SetEnabled(false);
  GainFlashTimer.SetEnabled(false);
  ShowGainLamp(forms::kGreen);
  ScrnRunState = RunState::kRunning;
  StatsView[SineDrvR] = 0;
  StatsView[WatchdogMs] = kRunWatchdogMs;
  engine_.Post(EngineRequest::Heartbeat);
  if (!SineClock.Enabled()) StartLoop();
  // An arrow that has been held since the start begins to act now.
  if (ServoRepeatTimer.Enabled()) BeginRepeat(ServoRepeatTimer);
  EnableControls();
}

}  // namespace quorvel
