#include <algorithm>
#include <array>
#include <utility>

#include "library/operator_side.h"
#include "operator/common/calibration.h"
#include "operator/common/interface_unit.h"
#include "operator/common/messages.h"
#include "operator/common/run_state.h"
#include "operator/common/test_state.h"
#include "operator/shock/drive/equalisation_file.h"
#include "operator/shock/program/shock_test.h"
#include "platform/host/paths.h"

namespace quorvel {
namespace {

using namespace brantle;
using namespace std::chrono_literals;

/// How long a launched engine may take to say it is ready.
constexpr auto kStartPatience = 6s;
/// How long an idle engine may take to answer.
constexpr auto kIdlePatience = 3s;
/// For the engine to close before anything else takes the card.
constexpr auto kClosePause = 1s;

constexpr float kFullScaleDrive = 32767;
constexpr float kInputSmoothing = 0.75F;

constexpr int kEqFileMessage = 8022;
constexpr int kDriverMessage = 8021;
constexpr char kExitToIntroText[] =
    "There is a Software Driver Problem, Exit to Quorvel Intro screen and re-enter to run";

/// For a test that lost its engine: what happened, and what is left to do.
std::string LostInTestText(bool relaunched) {
  return std::string(kEngineLostText) + ". " +
         (relaunched ? "Re-start this test" : "Exit to Quorvel Intro screen and re-enter to run");
}

/// The level, in A/D counts, at which the engine takes a received pulse to have begun. It follows
/// the interface's input gain, so that the same table motion finds the pulse on every type.
float ShockThreshold(std::string_view interface_type) {
  constexpr double kNominal = 900, kNominalVolts = 0.038;
  const auto scaled = [](double volts) {
    return static_cast<float>(kNominalVolts / volts * kNominal);
  };
  const char type = interface_type.size() == 1 ? interface_type.front() : '\0';
  switch (type) {
    case 'A':
    case 'B': return scaled(0.021);
    case 'C':
    case 'D': return scaled(0.025);
    case 'E': return scaled(0.036);
    case 'F': return scaled(0.014);
    case 'G':
    case 'Z': return scaled(0.03);
    case 'H': return scaled(0.114);
    // These two detect the calibration pulse, when there is one, by its own level.
    case 'M': return CalPulseOk ? 450 : kNominal;
    case 'P': return CalPulseOk ? 4200 : kNominal;
    case 'Q': return 6000;
    default: return kNominal;
  }
}

}  // namespace

std::array<std::pair<SharedArray*, ShockTest::ViewPair>, 9> ShockTest::ShockArrays() {
  return {{{&reference_.TgtTS, {ViewCode::AttachTgtTs, ViewCode::DetachTgtTs}},
           {&views_.TgtSp, {ViewCode::AttachTgtSp, ViewCode::DetachTgtSp}},
           {&views_.RcvTS1, {ViewCode::AttachRcvTs1, ViewCode::DetachRcvTs1}},
           {&views_.RcvTS2, {ViewCode::AttachRcvTs2, ViewCode::DetachRcvTs2}},
           {&views_.RcvSp1, {ViewCode::AttachRcvSp1, ViewCode::DetachRcvSp1}},
           {&views_.RcvSp2, {ViewCode::AttachRcvSp2, ViewCode::DetachRcvSp2}},
           {&views_.OutTS, {ViewCode::AttachOutTs, ViewCode::DetachOutTs}},
           {&views_.OutSp, {ViewCode::AttachOutSp, ViewCode::DetachOutSp}},
           {&views_.EqSp, {ViewCode::AttachEq, ViewCode::DetachEq}}}};
}

void ShockTest::ConnectEngineLink() {
  ShokWatchDog.OnTimer = [this] { ShokWatchDog_Timer(); };
}

bool ShockTest::ShokEngStart(EngineStart start) {
  ShokWatchDog.SetEnabled(false);
  brantle::StatsArray& stats = link_.StatsView;
  if (start == EngineStart::kFull) {
    stats[OutClip] = kFullScaleDrive;
    for (const Word word : {Spare10, Spare22, DcSmooth}) stats[word] = kInputSmoothing;
    stats[Ch1Cal] = 1;
    stats[Ch2Cal] = 1;
    stats[WatchdogMs] = kEngineWatchdogMs;
    // Says so itself when the file is missing, and takes the nominal values.
    ReadCalInfo(CalibrationUse::kShockRun);
    stats[ShokThresh] = ShockThreshold(CalComp);
    if (!engine_.InUse()) {
      for (auto& [array, codes] : ShockArrays()) callEngine(codes.attach, *array);
      callEngine(ViewCode::AttachStats, stats);
    }
    LoadEqFile();
    link_.EngineLongFrame = Pulse.long_frame;
  }

  program_.FrameLen = FrameLen(Pulse.long_frame);
  const char* mode = Pulse.long_frame ? (NoUnitFound() ? "DemoShock" : "Shock")
                                      : (NoUnitFound() ? "DemoShockShort" : "ShockShort");
  engine_.Launch(mode);
  ShokWatchDog.SetEnabled(false);
  const bool ready = AwaitEngine(kStartPatience);

  // On the test screen the system's sounds stay off. An engine that missed its start is not given
  // a second wait.
  if (start == EngineStart::kFull || ShokMode == ShockScreen::kProgram) {
    if (ready) WaitEngAck();
    EnableSystemDefaultSound();
  }
  link_.KeepAliveTime = host::Now();
  ShokWatchDog.SetEnabled(true);
  stats[WatchdogMs] = kEngineWatchdogMs;
  // The watchdog keeps the engine alive behind the box.
  if (ready) {
    TellOfSharedDrive(stats);
    TellOfStandInDevices();
  }
  return ready;
}

void ShockTest::LoadEqFile() {
  const EqFileFault fault = LoadEqualisation(host::PathOf(host::Folder::kQVUtil), Pulse.long_frame,
                                             NoUnitFound(), views_.EqSp);
  if (fault) {
    HelpMsgBox(kEqFileMessage,
               "Cannot find the Equalization file, will open without low frequency compensation, "
               "Calibration Required");
  }
}

void ShockTest::ShokEngStop() {
  ShokWatchDog.SetEnabled(false);
  link_.StatsView[WatchdogMs] = kEngineWatchdogMs;
  if (!engine_.InUse()) return;
  WaitEngAck();
  EnableSystemDefaultSound();
  for (auto& [array, codes] : ShockArrays()) callEngine(codes.detach, *array);
  callEngine(ViewCode::DetachStats, link_.StatsView);
  engine_.Close();
  forms::Wait(kClosePause);
}

bool ShockTest::WaitEngAck() {
  brantle::StatsArray& stats = link_.StatsView;
  if (InDemonstration()) {
    stats[EngAck] = AckPending;
    return true;
  }
  const bool answered = AwaitEngine(kIdlePatience);
  // An engine that has gone stays gone, for the watchdog to relaunch.
  if (engine_.Gone()) return false;
  stats[EngAck] = AckPending;
  return answered;
}

bool ShockTest::AwaitEngine(host::Duration patience) {
  // A process that has ended will not answer, whether or not it said goodbye.
  forms::WaitUntil([this] { return !engine_.Pending() || engine_.Ended(); }, patience);
  return engine_.InUse() && !engine_.Pending() && !engine_.Ended();
}

void ShockTest::ShokWatchDog_Timer() {
  if (!engine_.Gone()) {
    if (link_.StatsView[EngAck] == AckDone && host::Now() - link_.KeepAliveTime > kKeepAliveEvery) {
      engine_.Post(EngineRequest::Heartbeat);
      link_.KeepAliveTime = host::Now();
    }
    return;
  }

  // A loss is handled once. The End Test below saves the last test, whose keep-alive comes back
  // here; and a shutdown under way finishes first, so that the next tick tells the operator.
  if (link_.HandlingLoss || link_.ShuttingDown) return;
  const ScopedFlag handling(link_.HandlingLoss);
  ShokWatchDog.SetEnabled(false);
  // A step that found the engine gone may have shut the test down before this tick came.
  const bool ended_by_loss = std::exchange(link_.LostInRun, false);
  if (ShokMode == ShockScreen::kProgram) {
    if (!ShokEngStart(EngineStart::kRelaunch)) HelpMsgBox(kDriverMessage, kExitToIntroText);
    return;
  }
  if ((run_.mode == RunMode::kIdle || link_.BusyHold) && !ended_by_loss) {
    link_.BusyHold = false;
    if (!RelaunchForRun()) HelpMsgBox(kDriverMessage, kExitToIntroText);
    return;
  }

  // A step that waits for the lost engine would take the new engine's first answer for its own.
  const bool eq_automatic = !PgmParm.manual_equalisation && run_.mode <= RunMode::kFullTestWaiting;
  const bool pulses_automatic =
      PgmParm.pulse_trigger == PulseTrigger::kAutomatic && run_.mode >= RunMode::kFullTestStarting;
  if (ended_by_loss || eq_automatic || pulses_automatic || EngineTimer.Enabled()) {
    // The unit's output goes off before anything can wait on the operator, and the new engine is
    // there before the box says so.
    ShokStopBut_Click();
    const bool relaunched = RelaunchForRun();
    HelpMsgBox(kDriverMessage, LostInTestText(relaunched));
    return;
  }
  if (!RelaunchForRun()) {
    HelpMsgBox(kDriverMessage, kExitToIntroText);
    return;
  }
  // The operator is there to go on; a unit that missed us meanwhile is brought up again.
  const std::optional<UnitStatus> unit = ParseStatus(UnitReply);
  if (unit && unit->PcWatch) StartUnitLink();
}

void ShockTest::TellUnansweredEngine() {
  if (engine_.Gone()) return;
  // The new engine takes the place of the one that hangs, which would otherwise hold the sound
  // device and outlive this program.
  const bool relaunched = RelaunchForRun();
  HelpMsgBox(kDriverMessage, LostInTestText(relaunched));
}

bool ShockTest::RelaunchForRun() {
  const bool ready = ShokEngStart(EngineStart::kRelaunch);
  if (ready) WaitEngAck();
  DisableSystemDefaultSound();
  return ready;
}

void ShockTest::ZeroRcvTS() {
  if (!InDemonstration() && link_.StatsView[EngAck] == AckDone &&
      host::Now() - link_.KeepAliveTime > kKeepAliveEvery) {
    engine_.Post(EngineRequest::Heartbeat);
    link_.KeepAliveTime = host::Now();
  }
  const size_t samples = static_cast<size_t>(kLongFrameLen);
  std::fill_n(views_.RcvTS1.begin(), samples, 0.0F);
  std::fill_n(views_.RcvTS2.begin(), samples, 0.0F);
}

void ShockTest::PollIoBox() {
  if (host::Now() - link_.CommTime < kUnitPollSpacing) return;
  SendToUnit(unit_command::kStatus);
  link_.CommTime = host::Now();
}

}  // namespace quorvel
