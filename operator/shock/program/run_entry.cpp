#include <algorithm>

#include "library/operator_side.h"
#include "operator/common/access_rights.h"
#include "operator/common/calibration.h"
#include "operator/common/messages.h"
#include "operator/common/run_state.h"
#include "operator/common/test_state.h"
#include "operator/shock/program/run_look.h"
#include "operator/shock/program/shock_test.h"
#include "operator/shock/records/log_texts.h"

namespace quorvel {
namespace {

using namespace brantle;
using namespace std::chrono_literals;

constexpr auto kEngineIdlePatience = 4s;
/// While the operator answers a box or a save runs.
constexpr float kQuietWatchdogMs = 4500;

constexpr int kNotSavedMessage = 8008;

constexpr double kTestButtonFont = 14;

/// How far the end of a test has come, on the progress bar.
enum class Progress { kIdle = 0, kShuttingDown = 5, kEnding = 6 };

}  // namespace

void ShockTest::ConnectRunEntry() {
  ShokTestBut.OnClick = [this] { ShokTestBut_Click(); };
  ShokStopBut.OnClick = [this] { ShokStopBut_Click(); };
}

void ShockTest::ShowRunButtonReady(bool enabled) {
  ShokRunBut.SetBackColor(shock_look::kReady);
  ShokRunBut.SetFontSize(shock_look::kRunWordPoints);
  ShokRunBut.SetCaption("S&tart");
  ShokRunBut.SetEnabled(enabled);
}

void ShockTest::TakeCalibration() {
  link_.StatsView[Ch1Cal] = ChannelFactor(SinCalCh1, ChanTbl[1]);
  link_.StatsView[Ch2Cal] = ChannelFactor(SinCalCh2, ChanTbl[2]);
  CalcCtlWin();
  link_.StatsView[Spare39] =
      static_cast<float>(static_cast<int32_t>(program_.CtlFrq * program_.FrameLen / kShockRate));
}

void ShockTest::ScaleChannels() {
  if (NoUnitFound()) {
    NominalCal();
  } else {
    ReadCalInfo(CalibrationUse::kShockRun);
  }
  TakeCalibration();
}

void ShockTest::ShokTestBut_Click() {
  if (ShokMode == ShockScreen::kRun) return LeaveRunScreen();
  EnterRunScreen();
}

void ShockTest::EnterRunScreen() {
  WaitEngAck();
  DisableSystemDefaultSound();
  ScaleChannels();

  ShokRunBut.SetEnabled(true);
  for (forms::Control* button : {&ShokStopBut, &ShokResetBut, &ShokDnBut, &ShokUpBut}) {
    button->SetEnabled(false);
  }
  ShokMode = ShockScreen::kRun;
  run_.mode = RunMode::kIdle;
  ShokSysStatus.SetCaption("Output Off");
  OutputLite.SetBackColor(forms::kRed);
  run_.FtPulses = 0;

  ShokTestBut.SetCaption("Progra&m");
  ShokTestBut.SetFontSize(kTestButtonFont);
  ShokBut.SetCaption("Run Shock Test");
  SetCaption("Run Shock Test");
  ShowRunPanels();
  ShowRunButtonReady(true);
  log_.TstSaved = true;

  DataSrcChk();
  ClearLastPulse();
  // A first look at the cleared series, which also zeroes the meters.
  CalcRcvPulse();
  PlotShokGph();
  CalcBar.SetValue(static_cast<int>(Progress::kIdle));
  std::fill_n(views_.OutTS.begin(), static_cast<size_t>(kLongFrameLen), 0.0F);
  ShokContOut.Clear();

  std::ranges::copy(FreshShockHeader(), log_.TstHdr.begin());
  // What the entry's own line and the header's status say; never the end of the last test.
  log_.StatusMsg = "Ready for Start";
  // The log panel opens on the summary.
  ShokTstAnoBut_Click();
  ShokLogLine();
  SetCancelButton(&ShokTestBut);
}

void ShockTest::ShowRunPanels() {
  pulse_panel_.SetVisible(false);
  SensitivityPanel.SetVisible(false);
  RunPanel.SetVisible(true);
  LogPanel.SetVisible(true);
  ChannelPanel.SetVisible(PgmParm.channel_panel);
  ControlPanel.SetVisible(!PgmParm.channel_panel);
  ShowMeterTitles();
  Frame15.enabled = Frame08.enabled = false;
  ShokAccesBut.SetEnabled(false);
  // What the test runs by stays as it was programmed until the program screen.
  for (forms::Control* panel : {static_cast<forms::Control*>(&schedule_panel_),
                                static_cast<forms::Control*>(&shaker_panel_),
                                static_cast<forms::Control*>(&program_panel_)}) {
    panel->SetEnabled(false);
  }
  ShokDispDataBut.SetEnabled(true);
  PrintGphBut.SetEnabled(true);

  const bool watched = ChanTbl[1].alarm || ChanTbl[1].abort || ChanTbl[2].alarm || ChanTbl[2].abort;
  ShokAlarmOnBut.SetEnabled(watched && AcsOk[AcsItem::kTestRunningChanges]);
  const auto lamp = [&](const InputChannel& channel) {
    return watched && PgmParm.alarms_on && (channel.alarm || channel.abort)
               ? shock_look::kChannelInBand
               : shock_look::kChannelUnwatched;
  };
  ShokCh1AlLite.SetBackColor(lamp(ChanTbl[1]));
  ShokCh2AlLite.SetBackColor(lamp(ChanTbl[2]));
  AbortLite.SetVisible(Vsys.abort_on_limit);
  if (forms::Control* abort = Find("ShokVsysAbrt")) abort->SetVisible(false);
}

void ShockTest::ShowMeterTitles() {
  // The meters of a shock spectrum read the level of its response spectrum.
  const bool spectrum = Pulse.shape == PulseShape::kShockSpectrum;
  ShokAccMtrLbl.SetCaption(spectrum ? "SRS Accel." : "Acceleration");
  DetChanLbl.SetCaption(spectrum ? "SRS" : "Channel");
}

void ShockTest::ClearLastPulse() {
  std::ranges::fill(PlotDat1, 0.0F);
  std::ranges::fill(PlotDat2, 0.0F);
  const size_t pairs = 2 * static_cast<size_t>(program_.FrameLen);
  for (brantle::SharedArray* series :
       {&views_.RcvTS1, &views_.RcvTS2, &views_.RcvSp1, &views_.RcvSp2}) {
    std::fill_n(series->begin(), std::min(pairs, series->size()), 0.0F);
  }
}

void ShockTest::LeaveRunScreen() {
  WaitEngAck();
  EnableSystemDefaultSound();
  link_.StatsView[WatchdogMs] = kEngineWatchdogMs;
  link_.KeepAliveTime = host::Now();
  if (!log_.TstSaved) {
    const forms::Answer answer =
        HelpMsgBox(kNotSavedMessage, "This test not saved, save now?", forms::Buttons::kYesNoCancel,
                   forms::Icon::kQuestion, forms::Answer::kNo);
    link_.KeepAliveTime = host::Now();
    if (answer != forms::Answer::kNo) link_.StatsView[WatchdogMs] = kQuietWatchdogMs;
    if (answer == forms::Answer::kCancel) return;
    if (answer == forms::Answer::kYes && !LogSaveBut_Click()) return;
  }
  for (forms::Control* panel : {static_cast<forms::Control*>(&schedule_panel_),
                                static_cast<forms::Control*>(&shaker_panel_),
                                static_cast<forms::Control*>(&program_panel_)}) {
    panel->SetEnabled(true);
  }
  ShokPgmScreen();
  SetCancelButton(&ShokExitBut);
}

void ShockTest::ShokStopBut_Click() {
  const bool inner = std::exchange(ending_test_, true);
  run_.PulseBusy = false;
  CalcBar.SetValue(static_cast<int>(Progress::kEnding));
  AutoTimer.SetEnabled(false);

  PrintGphBut.SetEnabled(true);
  for (forms::Control* button : {&ShokStopBut, &ShokResetBut, &ShokDnBut, &ShokUpBut}) {
    button->SetEnabled(false);
  }
  ShowRunButtonReady(false);
  BacToFullBut.SetVisible(false);
  BakToFullBut.SetVisible(false);
  if (PgmParm.alarms_on) run_.Ch1AlmArmed = run_.Ch2AlmArmed = false;
  ShokShutDown();
  // Its question may wait on the operator, so only once the drive is off.
  if (EqPanel.Visible()) EqCancelBut_Click();

  CalcBar.SetValue(static_cast<int>(Progress::kShuttingDown));
  forms::DoEvents();
  LogRecallBut.SetEnabled(true);
  CardClock.SetInterval(std::chrono::seconds(4));
  run_.PrevDrvPk = 0;
  ending_test_ = inner;
}

void ShockTest::CutDrive() {
  AutoTimer.SetEnabled(false);
  EngineTimer.SetEnabled(false);
  run_.mode = RunMode::kIdle;
  // A cut already under way is not started again, so that its time-out still runs.
  if (link_.state < CommState::kIdle && link_.state > CommState::kOutputOffRequested) return;
  link_.state = CommState::kOutputOffRequested;
  CardClock.SetEnabled(false);
  CommTimer.SetEnabled(true);
  CommTimer_Timer();
}

void ShockTest::ShokShutDown() {
  const ScopedFlag shutting_down(link_.ShuttingDown);
  const bool engine_lost = run_.mode != RunMode::kIdle && engine_.Gone();
  // The watchdog tells the operator, whoever noticed first.
  if (engine_lost && !link_.HandlingLoss) link_.LostInRun = true;
  // The unit disconnects the amplifier on "PL", so that goes before anything that can wait.
  CutDrive();
  if (engine_lost) {
    log_.StatusMsg = "Engine Stopped, Shut down";
    ShokLogLine();
  }
  link_.BusyHold = false;
  ShokContOut.Clear();
  ShokSysStatus.SetCaption("Wait for Shut Down");
  const bool driver_problem = !InDemonstration() && !MuteEngine();

  log_.StatusMsg = "System Shutdown";
  ShokLogLine();
  if (!log_.TstSaved) SaveLastShok();
  if (driver_problem) {
    forms::MsgBox({.text = "Software Driver Problem, Exit to Intro screen and reenter to run"});
    if (!ending_test_) ShokStopBut_Click();
  }

  ShokDmdAcc.SetCaption(".00");
  DetRef.SetCaption(".00");
  SetCancelButton(&ShokTestBut);
  ShowBusy(false);
  forms::DoEvents();
}

bool ShockTest::MuteEngine() {
  brantle::StatsArray& stats = link_.StatsView;
  const auto idle = [this] { return AwaitEngine(kEngineIdlePatience); };
  // An engine that is busy or gone plays nothing new; the unit's cut is what counts then. One that
  // is gone is the watchdog's to relaunch.
  if (!idle()) {
    if (!engine_.Gone()) ShokWatchDog.SetEnabled(false);
    return true;
  }
  link_.KeepAliveTime = host::Now();
  ShokWatchDog.Restart();
  stats[Spare5] = 1;
  SetMixer(MASTER_VOL, MasterVol, 0);
  if (!idle()) {
    ShokWatchDog.SetEnabled(false);
    return false;
  }
  link_.KeepAliveTime = host::Now();
  ShokWatchDog.Restart();
  stats[Spare5] = 0;
  SetMixer(LINE_IN_2, LineIn2, 0);
  return true;
}

void ShockTest::ExtEmergStop() {
  CutDrive();
  log_.StatusMsg = "Ext Emergency stop";
  ShokLogLine();
  SetLogButtons(true);
  ShowRunButtonReady(false);
  run_.HaltReq = true;
  ShokShutDown();
}

}  // namespace quorvel
