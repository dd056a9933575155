#include "operator/common/calibration.h"
#include "operator/common/services.h"
#include "operator/sine/run/held_button.h"
#include "operator/sine/run/srun_form.h"

namespace quorvel {
namespace {

using namespace brantle;
using namespace std::chrono_literals;

constexpr float kFullVolume = 65535;
/// After the engine has applied the mixer. The master volume is a gain on the samples that leave,
/// and acts at once; a card ramps its own capture and tone controls over some milliseconds, so as
/// not to click. The servo's first drive is the least that the card plays, and its first response
/// takes longer than this to come back.
constexpr auto kMixerSettle = 200ms;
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
  CommStep = BringUp::kSettling;
  SetUpMixer();
}

// A step that the unit has answered leads to the next at once, so that the bring-up goes at the
// pace of its frames. One that waits for the unit, an emergency stop released or a cut lifted,
// asks again at the timer's pace.
void SrunForm::ContinueBringUp() {
  if (ScrnRunState != RunState::kHandshake || !CommTimer.Enabled() || unit_.PollPending) return;
  switch (CommStep) {
    case BringUp::kUnit:
      if (NextCommand(unit_.reply) != unit_command::kStatus) BringUpUnit();
      return;
    case BringUp::kSettling: return;
    case BringUp::kConfirming:
      // Whatever cut the drive meanwhile has ended the run before this.
      if (NextCommand(unit_.reply)) {
        CommStep = BringUp::kUnit;
        return BringUpUnit();
      }
      return Ready();
  }
}

void SrunForm::CommTimer_Timer() {
  if (engine_.Gone()) return DriverShutDown();
  switch (CommStep) {
    case BringUp::kUnit: return BringUpUnit();
    case BringUp::kSettling:
      if (engine_.Pending() && host::Now() - link_.asked_at > kAnswerPatience) {
        return SrunStopBut_Click();
      }
      if (!MixerSettled()) return;
      // An interlock may have cut the drive while the mixer settled: a frame of the unit tells.
      CommStep = BringUp::kConfirming;
      if (!unit_.PollPending) Poll(unit_command::kStatus);
      return;
    case BringUp::kConfirming: return;
  }
}

// In one request: the output's volume and tone, and the input's level.
void SrunForm::SetUpMixer() {
  StatsView[MasterVol] = kFullVolume;
  StatsView[BassLevel] = BassDefault;
  StatsView[TrebleLevel] = TrebleDefault;
  StatsView[DcSmooth] = kQuickDcRemoval;
  StatsView[LineIn2] = LineInLevel(CalComp);
  StatsView[MixerFlags] = static_cast<float>(MASTER_VOL | BASS | TREBLE | LINE_IN_2);
  engine_.Ask(EngineRequest::SetMixer);
  link_.asked_at = host::Now();
}

bool SrunForm::MixerSettled() const {
  return !engine_.Pending() && host::Now() - link_.asked_at >= kMixerSettle;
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
