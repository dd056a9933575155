#pragma once

#include <array>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>

#include "operator/common/engine_link.h"
#include "operator/common/interface_unit.h"
#include "operator/common/last_test_writer.h"
#include "operator/common/panels/calibration_panel.h"
#include "operator/common/panels/help_menu.h"
#include "operator/common/run_state.h"
#include "operator/common/run_timers.h"
#include "operator/graphs/run/log_view.h"
#include "operator/graphs/run/run_graphs.h"
#include "operator/random/records/record.h"
#include "operator/random/reference/spectrum.h"
#include "operator/random/run/run_codes.h"
#include "operator/random/servo/control_signal.h"
#include "operator/random/servo/level_reading.h"
#include "operator/random/servo/monitor.h"
#include "operator/random/servo/phases.h"
#include "operator/random/servo/state.h"
#include "platform/forms/forms.h"
#include "platform/serial/port.h"

namespace quorvel {

/// The random test's run screen: runs the test of the shared state in closed loop, and shows, logs
/// and stores what it measures. Each group of members below belongs to the file it names.
class RrunForm : public forms::Form {
 public:
  RrunForm();

  /// The editor's Test button, after `RanRefSpec`: shows the screen on a fresh test. Exit calls
  /// `show_editor`.
  void Open(std::function<void()> show_editor);

  /// Adds a line to the test log. It never opens a box, so it is safe while the shaker runs.
  void LogData(std::string_view comment, RanLogKind kind = RanLogKind::kLevels);

 private:
  using Milliseconds = std::chrono::milliseconds;
  using Seconds = std::chrono::seconds;

  // ===== Running a test =====

  // layout.cpp
  void PlaceBar();
  void PlaceRunButtons();
  void PlaceLevels();
  void PlaceLimits();
  void PlaceShakerSystem();
  void PlaceTimers();
  void PlaceLog();
  void PlaceGraphs();
  void FillMenus();
  /// The Start button makes room for the choice of drive when there is one.
  void FitStartButton();

  // rrun_form.cpp
  void Activate() override;
  void ConnectScreen();
  void FreshStart();
  /// Shows the reference level, the shaker, its load and the units of the program in force.
  void ShowProgram();
  void RrunDemoBut_Click();
  void SwitchDemonstration();
  void RrunExitBut_Click();
  bool MayLeave();
  void Form_KeyDown(forms::Key& key);

  std::function<void()> show_editor_;

  forms::Label RrunClock;
  forms::Button RrunHelpBut, RrunWhatsThis, RrunAccessBut, RrunDemoBut, RrunExitBut;

  // engine.cpp
  /// `kFailed`: the engine ended or hung while it was starting, and no other is launched until the
  /// operator asks for one, as by leaving the screen and entering it again.
  enum class Task { kLeaving, kLaunched, kSettingInput, kSettingOutput, kReady, kFailed };

  void ConnectEngine();
  /// Brings the engine and the unit's port in line with `DemoMode` and the program's resolution,
  /// closing what ran before. For a fresh start, and for a recall that changed either.
  void OpenLinks();
  void CloseLinks();
  void ReStart();
  void Tasktimer_Timer();
  void SetUpInput();
  void SetUpOutput();
  void EngineReady();
  /// Whether the engine of a start has ended, or has kept the screen waiting for too long.
  bool EngineFailingToStart() const;
  void EngineFailedToStart();
  /// Tells the engine the clip level and the channel factors of the program and calibration.
  void ApplyScaling();
  void WatchDog_Timer();
  /// Whether the engine has answered its last request. If not, this counts the miss, and stops a
  /// run whose engine is gone or has been silent for too long.
  bool EngineAnswered(MissPoint missed_at, LossPoint lost_at);
  void EngMissed(MissPoint point);
  void EngineGone(LossPoint point);
  /// Hold the result around printing and file dialogs.
  [[nodiscard]] EngineWatchdogPause PauseEngineWatchdog();
  void EngResync();

  brantle::StatsArray StatsView;
  /// The drive and the measured spectrum, by line. Shared with the engine while one is in use.
  brantle::SharedArray MultTbl{kLastLine + 2}, InSpec{kLastLine + 2};
  forms::Timer Tasktimer{*this, Milliseconds(100)};
  forms::Timer WatchDog{*this, Milliseconds(3000)};
  EngineLink engine_{StatsView, WatchDog};
  Task TaskState = Task::kLeaving;
  int MissCnt = 0;

  // run_controls.cpp
  /// What a click on the Start button does next.
  enum class RunKey { kStart, kAwaitExternal, kHoldServo, kResumeServo, kGoToTest };

  void ConnectRunControls();
  void RrunRunBut_MouseDown(const forms::MouseEvent& mouse);
  void RrunRunBut_Click();
  void Start();
  void RefuseStart();
  void BeginTest();
  void HoldServo();
  void ReleaseServo();
  void GoToFullTest();
  void RrunResumeBut_Click();
  bool UnitReadyToResume();
  void ResumeTest();
  void RestartDrive();
  void RestartAtFullTest();
  void RrunStopBut_Click();
  /// Drops every start that is still waiting for the unit, the run input or an on period.
  void CallOffStart();
  /// Back to a cold start. Does nothing while the drive is on.
  void ResetScreen();

  struct {
    RunKey key = RunKey::kStart;
    /// From Start or Resume to the end of the stop, the wait for a first on period included.
    bool under_way = false;
    bool ExtRunReq = false;  ///< The run input, not the operator, asked for what is being done.
    bool ClearLastDue = false;
    bool CalMode = false;  ///< The hold that follows is to open the calibration panel.
    std::string HeldStatText;
  } controls_;

  struct {
    RandomPhase phase = RandomPhase::kStopped;  ///< Stopped: there is nothing to resume.
    std::string status;
    LineSpectrum ResumeDrive{};
  } ResumeDat;

  forms::Frame RrunRunPanel;
  forms::Label RrunRunHdr;
  forms::Button RrunRunBut, RrunStartSrcBut, RrunResumeBut, RrunResetBut, RrunStopBut;
  /// The output bar, 22 by 100 in its scale, and the two zones beside it.
  forms::Picture RrunStatLite;
  forms::Shape Shape1, Shape2;

  // availability.cpp
  /// Enables and shows every button that depends on the run, its phase, the calibration panel or
  /// the operator's rights. Change the state and call this; do not enable them one by one.
  void EnableControls();
  void SetRunKey(RunKey key);
  /// For the servo: whether the level is steady enough for UP and DN.
  void OfferLevelKeys(bool offered);
  /// For a recall of data, which leaves nothing to resume.
  void WithdrawResume();
  bool MayResume() const;
  bool Running() const { return RanPhase != RandomPhase::kStopped; }
  /// Running, or still on the way down.
  bool DriveOn() const { return Running() || Stopping(); }
  /// No run is under way or about to begin.
  bool Idle() const;
  /// `status` is a title, and may have a tail after a line break. While the last test is not
  /// being kept, saying so takes the tail's place, whatever status comes.
  void ShowStatus(std::string_view status);
  /// The status as last asked for, without that.
  const std::string& StatusShown() const { return status_; }
  void ShowOutputOff();
  void ShowOutputOn();

  struct {
    bool level_keys = false;
    bool resume = false;  ///< Resume and Reset stand in place of Start.
    bool resume_withdrawn = false;
    bool clear = false;
    bool recalled_drive = false;
  } offered_;

  // stop_sequence.cpp
  enum class StopStep { kIdle, kSecondCut, kDriveOff, kOutputOff, kPause, kFinal, kFinishing };

  void ConnectStopSequence();
  /// Stops the run for good: shows `status`, and brings the shaker down over the next seconds.
  /// `RanPhase` is stopped on return. Does nothing while another stop is under way.
  void ShutDown(RanShutCode cause, std::string_view status);
  /// The same, but Resume can take the run up again.
  void Suspend(std::string_view status);
  /// Like ShutDown, but also takes over a stop that is under way.
  void StopByInterlock(RanShutCode cause, std::string_view status);
  void BeginStop(RanShutCode cause, std::string_view status);
  void ShutDownTimer_Timer();
  void LowerDrive(StopStep next);
  void EnterStep(StopStep step);
  void FinishStop();
  void LogCause();
  /// The box for a run that lost its engine or its unit: `what` happened, and the code for service.
  void ReportLoss(std::string_view what, const std::string& code);
  bool Stopping() const { return stop_.ShutStep != StopStep::kIdle; }
  /// The drive to put on record: during a stop, that of the moment before it.
  std::span<const float> DriveAtLevel() const;

  forms::Timer ShutDownTimer{*this, Milliseconds(1000)};
  struct {
    StopStep ShutStep = StopStep::kIdle;
    int ticks_waited = 0;
    bool by_operator = false;
    RanShutCode ShutCode = RanShutCode::kOrdinary;  ///< Of the latest stop, until Reset.
    /// The stop began for a channel's lost signal, which an interlock that cuts the drive brings
    /// about as well.
    bool signal_lost = false;
    LossPoint lost_at = LossPoint::kLoopTick;
    /// When the cause on record was found: its row is written only once the drive is down.
    host::WallTime found_at{};
  } stop_;

  // level_steps.cpp
  void ConnectLevelSteps();
  void StepLevel(int decibels);
  void StepPretest(int decibels);
  bool AnyLimitSwitchedOn() const;
  void RrunCntrlBut_Click();
  /// Shows a demand, and keeps its text in `DmdAccTxt` and `DmdGrmsTxt`.
  void ShowDemand(double grms);
  /// For a recall: lets the operator choose the recalled drive, and starts from the programmed one.
  void OfferRecalledDrive();
  void ChooseDrive(bool recalled);

  struct {
    float PretestOfs = 0;  ///< dB
    std::string DmdAccTxt;
    bool use_recalled_drive = false;
  } level_;

  forms::Button RrunUpBut, RrunDnBut, RrunCntrlBut;
  forms::PopupMenu AlrmMsg;
  forms::MenuItem AlrmMsgText, AlrmMsgOK;

  // unit_poll.cpp
  /// What a start is waiting to hear from the interface unit.
  enum class Handshake { kNone, kStart, kResume, kResumeEnable, kResumeConnect };

  void ConnectUnit();
  std::error_code OpenUnitPort();
  void Send(std::string_view command);
  void BeginHandshake(Handshake handshake);
  /// Tells the unit at once to disconnect the amplifier.
  void CutDrive();
  void CommTimer_Timer();
  void MissedReply();
  void ContinueHandshake();
  bool ResumePending() const;
  void EmergStop();
  void SigOut();
  void ExtStop();
  void PcWatchMissed();
  std::string_view Correction() const;

  serial::Port MSComm1;
  forms::Timer CommTimer{*this, Milliseconds(1000)};
  UnitStatus UnitWanted;  ///< The poll brings the unit's outputs in line with it.
  struct {
    UnitStatus reply;  ///< The last good frame.
    Handshake UnitPend = Handshake::kNone;
    int UnitMissCnt = 0;
  } unit_;

  // run_clock.cpp
  void ConnectClock();
  void RrunClockTimer_Timer();
  void CountFullTest(Seconds step);
  void CountCycle(Seconds step);
  void RunTimers(bool run);
  void RrunTimerHoldBut_Click();
  void TimerReset(TimerChoice choice);
  void ResetRemainingTime();
  void TRstChgCyc_Click();
  void BeginPeriod(bool on);
  bool InOffPeriod() const;
  /// The shaker will come on by itself when the off period ends.
  bool AwaitingOnPeriod() const { return InOffPeriod() && timers_.CycArmed; }
  /// Loads the remaining time and the on/off cycle from the program; after a recall, less the
  /// full-test time that the test has behind it.
  void ShowRemTime();
  /// Shows `timers_` as they are.
  void ShowTimers();
  /// The reply of the unit and the kurtosis target, while the service display is on.
  void ShowServiceLine();

  forms::Timer RrunClockTimer{*this, Milliseconds(1000)};
  struct {
    bool TimerRun = false;
    SecondsCounter counter;
    DayWatch day;
    Seconds elapsed{}, full_test{}, remaining{}, cycle{};
    std::optional<TimerChoice> TmrRstSel;  ///< The latest reset, which a fresh start repeats.
    bool CycArmed = false;
    bool CycOn = true;
    KeepAwake awake;
  } timers_;
  bool SvcDisp = false;

  forms::Frame RrunTimePanel;
  forms::Label RrunTimeLbl, RrunTimerTETlbl, RrunTimerTFTlbl, RrunTimerTRClbl, RrunTimerTTClbl;
  forms::Label RrunElapTime, RrunFullTstTime, RrunTmRemTimer, RrunTmTlChg;
  forms::Button RrunTimerHoldBut, RrunTimerResetBut;
  forms::PopupMenu TimerRst;
  forms::MenuItem CompRst, TetRst, TftRst, TRstRTT, TRstChgCyc, CnclRst;

  // ===== The closed loop =====

  // control_loop.cpp
  void ConnectLoop();
  void Runtimer_Timer();
  void MonitorNextChannel();
  void AskForSpectrum(int spectrum);
  void FakeIn();
  /// The answer to the last `AskForSpectrum`, in g²/Hz.
  LineSpectrum MeasuredSpectrum(const TestPlan& plan) const;
  static TestPlan Plan();
  /// Silences the drive table, floors every spectrum and releases the loop.
  void ZeroIn();

  forms::Timer Runtimer{*this, Milliseconds(700)};
  struct {
    bool LoopHold = false;
    bool ServoTick = false;
    int NextChan = 1;
    bool dynamic_range_due = false;  ///< The question waits for the end of the tick.
    LineSpectrum SimSpec{};
    std::mt19937 random;
  } loop_;

  // drive.cpp
  void ConnectDrive();
  void NoiseChk();
  void ServoStart(const TestPlan& plan);
  /// The end of a servo cycle: the outer loops have their say, and the engine takes the table.
  void HandOverDrive(const TestPlan& plan);
  /// Posts the drive table, and remembers it under the number it went with.
  void HandOver();
  void StartKurtosis(const TestPlan& plan);
  void ControlKurtosis(const TestPlan& plan);
  /// Makes these lines the drive table, and works out `OutRms`. The engine is not told.
  void LoadDrive(std::span<const float> lines);
  /// Sets every line to its floor. The engine is not told.
  void SilenceDrive();
  /// The engine is not told.
  void OutAdj(double decibels);
  /// Brings the drive down to one count rms, and tells the engine.
  void OutOff();
  void RampOutput_Timer();
  /// Once the volume is up, the servo steps only on what it hears of a table handed over since.
  void HandOverAtFullVolume();
  void SetVolume(float master, float wave);
  /// Turns the volume down as far as it goes, at once. The output ramp starts from there.
  void Mute();

  forms::Timer RampOutput{*this, Milliseconds(100)};
  struct {
    LineSpectrum RclDrive{};
    TestProgram program_at_exit;  ///< `RclDrive` is for no other.
  } drive_;

  // servo.cpp
  /// Readies the servo for the noise test of a new run.
  void PrepareServo();
  /// Takes a stopped run up again in `ResumeDat.phase`, after the resume delay; sets `RanPhase`.
  void ResumeServo();
  void Servo();
  bool InResumeDelay();
  void StopFor(ServoFault fault);
  /// The servo's own signal test failed: the channel that controls, where there is one.
  void LoseControlSignal();
  void FollowStep(const PhaseStep& step, const TestPlan& plan);
  void BeginStage(Stage stage, const TestPlan& plan);
  void ShowPretestDemand(double grms);
  bool NearDemand() const;
  void AskAboutDynamicRange();

  ServoState servo_;

  forms::PopupMenu DynRngMax;
  forms::MenuItem DynRngHdr, DynRngKeepTry, DynRngLimOff, DynRngShtDn, DynRngHold;

  // meters.cpp
  /// A level as shown and logged, and when its latest measurement came.
  struct Reading {
    LevelReading level;
    /// Learnt only for a channel read through the control's level.
    ShareOfControl share;
    std::optional<host::Instant> at;
  };

  void ConnectMeters();
  /// Takes a measurement of the table's level, on its own, into what the meter and the log show.
  /// Returns the time since the one before.
  static host::Duration Read(Reading& reading, double grms);
  /// The control's measurement, into its reading and into the channels' shares of it.
  void ReadControl(double grms);
  /// The servo takes no measurement for now, as while the output ramps.
  void PauseControlReading();
  /// A channel's measurement, into its reading and, unless it controls alone or senses the force
  /// that may be limited, into its share of the control's level. One that heard no drive table
  /// tells nothing of the share.
  void ReadChannel(Reading& reading, int number, double grms, bool heard_table);
  /// The channel that controls alone. The control's measurement is that channel's own, so its
  /// reading takes both: twice the measurements, and never apart from the meter.
  Reading* ControllingChannel();
  /// The level that the meter shows and the log and the data sets keep: while the servo measures
  /// the control, a channel's is read through its share of the control's.
  double Shown(const Reading& reading) const;
  /// All three start again from these levels.
  void SetReadings(double control, double channel1, double channel2);
  /// What the main meter shows: the control's level, or the force while it limits.
  double MeterLevel(bool force) const;
  void ShowMeters(const Motion& motion);
  void ShowMotion(const Motion& motion);
  /// Makes the main meter and the demand show the force, or the acceleration.
  void ShowWhatRules(bool force);
  /// The acceleration, velocity and displacement meters, and the system meter's bar, at rest.
  void ZeroMeters();
  void ShowOutputLevel();
  void ShowSystemLoad(const SystemLoad& load);
  /// Takes the red of an abort off the system meter.
  void ClearSystemAbort();
  void RrunSysMtrBut_Click();
  void SwitchSystemMeter(bool on);

  bool SysMtrOn = false;  ///< Only the display: the abort works without it.
  struct {
    Reading control, ch1, ch2;
    bool control_live = false;  ///< The servo's last tick measured the control.
  } readings_;

  forms::Frame RrunCntrlPanel;
  forms::Label RrunCntrlLbl, RrunSysStat;
  forms::Label RrunAccMtrLbl, RrunAccelMeter, Label3;
  forms::Label RrunVelMtrLbl, RrunVelMeter, RrunVelMtrUnit;
  forms::Label RrunDispMtrLbl, RrunDispMeter, RrunDispMtrUnit;
  forms::Label RrunDmdLbl, RrunDmdAcc, RrunRefLbl, RrunCtlRef, KurtLbl, KurtDisplay, KurtStat;

  forms::Frame RrunSysPanel;
  forms::Label RrunSysHdr, RrunSysLbl3, RrunSysName, RrunSysLbl4, RrunSysLoad, RrunSysLoadLbl;
  forms::Picture RrunSysMeter;  ///< 22 by 100 in its scale.
  forms::Shape RrunSysMtrGrn, RrunSysMtrYel, RrunSysMtrRed;
  forms::Label RrunSysMtrOffLbl, RrunSysMtrAbt;
  forms::Button RrunSysMtrBut;
  forms::PopupMenu SysStatMtrMsg;
  forms::MenuItem SysStatMtrChk, SysStatMtrCncl;

  // monitors.cpp
  struct LimitLights {
    forms::Label &label, &upper, &lower;
  };
  /// What belongs to one input channel.
  struct Channel {
    int number;
    std::string name;
    RanShutCode cause;
    MonitorState& monitor;
    float& grms;
    Reading& reading;
    bool& armed;
    LimitLights alarm, abort;
  };

  void ConnectMonitors();
  Channel ChannelOf(int number);
  void ChannelMonitor(int number);
  /// A channel that controls has lost its signal: the test stops, the drive cut at once.
  void LoseSignal(const Channel& channel);
  void SimulateForceSensors(LineSpectrum& density, int number) const;
  void CountTowardsReady(MonitorState& monitor, const TestPlan& plan);
  void RestartAverages(AverageRestart kind);
  /// For a fresh start: the inputs have yet to settle, and the averages start anew.
  void RestartMonitors();
  /// For Reset: the levels at zero and the lower limits not armed.
  void ResetMonitors();
  void BeginCh2Dump();
  void WriteCh2Dump();
  void EndCh2Dump();

  struct {
    bool ChnlMonOff = false;  ///< Keeps the spectra of a stop or a recall on the screen.
    MonitorState ch1, ch2;
    std::ofstream dump;
  } monitors_;

  forms::Label Label1;  ///< The hidden switch of the channel 2 dump.

  // limits.cpp
  void ConnectLimits();
  void RrunAlmOffBut_Click();
  /// Puts the labels and lights of the limits into their resting state, the lower limits unarmed.
  void AlmLiteEna();
  void ActOnLimits(const Channel& channel, const LimitVerdict& verdict);
  void ShowAlarm(const Channel& channel, forms::Label& light, bool exceeded);

  forms::Frame RrunAlmPanel;
  forms::Label RrunAlmHdr, RrunAlmHighLbl, RrunAlmLowLbl;
  forms::Label RrunCh1AlmLbl, RrunCh1AbtLbl, RrunCh2AlmLbl, RrunCh2AbtLbl;
  forms::Label RrunCh1UAlLite, RrunCh1LAlLite, RrunCh1UAbLite, RrunCh1LAbLite;
  forms::Label RrunCh2UAlLite, RrunCh2LAlLite, RrunCh2UAbLite, RrunCh2LAbLite;
  forms::Button RrunAlmOffBut;

  // ===== Display and records =====

  // test_log.cpp
  void ConnectLog();
  /// For a fresh start: an empty log in view, no notation, and the next data set is the first.
  /// From here until `KeepLastTest` a log line leaves the last test's files alone.
  void StartLog();
  void LogDataAt(host::WallTime time, std::string_view comment, RanLogKind kind);
  void ShowLog(std::string_view heading);
  LogRecord CurrentLog() const;
  void LogClearBut_Click();
  void ClearLog();

  TestLog log_;

  forms::Frame RrunLogPanel;
  forms::Button RrunTstAnoBut, LogMarkBut, LogClearBut, LogRecallBut, LogSaveBut, LogPrintBut;
  forms::TextArea RrunTstLog, RrunBigAnno, RrunUprAnno, RrunLwrAnno;
  LogView log_view_{*this, {RrunTstLog, RrunBigAnno, RrunUprAnno, RrunLwrAnno}};

  // data_sets.cpp
  /// Stores the spectra and `DriveAtLevel` as data set 0, with or without a line in the log.
  void StoreLastStop(bool logged);
  void StoreDataSet();
  void SaveDataRam(int slot, bool logged);
  void RecallDataSet();
  /// Puts a set in place of the run's spectra, levels and drive. Not while the drive is on.
  void GetDataRam(int slot);

  DataSets DataRam;
  int DataSetNo = kFirstOperatorSlot;  ///< Where the search for a free slot begins.
  /// Of the run's own data, whose time is `DatSetTime` while no data set is shown; empty while
  /// nothing has been measured.
  std::string live_data_date_;

  // last_test.cpp
  /// For every Start: the test on the screen is now the last test.
  void KeepLastTest();
  /// At once, without a box: a run goes on whatever the disk does.
  void TellLastTestNotKept();
  void KeepLog();
  void KeepDataSet(int slot);
  void KeepDataSets();
  void SaveLastSetup();
  void ZeroLast();
  /// What is still on its way to the last test's files goes there now.
  void FinishLastTest();
  /// Idle, and nothing can start by itself.
  bool AtRest() const;

  LastTestWriter last_test_writer_{*this, [this] { return AtRest(); },
                                   [this] { TellLastTestNotKept(); }};
  struct {
    bool on_screen = false;
    bool has_these_sets = false;
    bool lost = false;  ///< Said in the status until the next Start.
  } last_test_;
  std::string status_;

  // save_recall.cpp
  void ConnectSaveRecall();
  /// Asks for a name and saves the test. False when it was cancelled or failed.
  bool SaveTest();
  void LogRecallBut_Click();
  std::optional<RecordFiles> AskForSavedTest();
  void GetTest(const RecordFiles& record);
  /// False, after a message, when the program in force has stayed.
  bool RecallProgram(const RecordFiles& record);

  struct {
    bool TestSaved = true;
    bool TestRecalled = false;
    /// Of the test on the screen, from its recall on.
    RecallLosses losses;
  } record_;

  // graphs.cpp
  void ConnectGraphs();
  void ChangeLayout(GraphLayout layout);
  /// Lays the graphs out as the program says, and draws everything on them anew.
  void ShowGraphs();
  /// Draws everything on them anew.
  void PlotStuff();
  /// For the loop: the traces of the graph whose turn it is, unless the graphs have all been drawn
  /// anew since `layout_draws`.
  void DrawNextTraces(size_t layout_draws);
  void BuildTraces();
  void ChooseData(const forms::Button& button, Graph graph);
  /// Closes the graph settings panel, the data average dialog and the calibration panel.
  void CloseGraphDialogs();

  forms::Frame RrunGphPanel;
  forms::Picture RrunTopGph, RrunBotGph, RrunBigGph;
  forms::Button RrunDDispTGph, RrunDDispTDta, RrunDDispBGph, RrunDDispBData;
  forms::Button RrunZoomBut, RrunBDispBut, RrunDDispBut;
  std::optional<RunGraphs> graphs_;  ///< From when its pictures are placed.
  size_t trace_turn_ = 0;
  /// How often PlotStuff has run.
  size_t layout_draws_ = 0;

  // data_manager.cpp
  void ConnectDataManager();
  void RrunPrtGphBut_Click();
  void PrintGraphs();

  forms::Button RrunPrtGphBut;

  // averaging.cpp
  void ConnectAveraging();
  void ShowAverageDialog();
  /// The operator has come back to this screen.
  void HideAverageDialog();

  forms::Button RrunAvgBut;

  // calibration.cpp
  void ConnectCalibration();
  /// Shows `CalPanel` in place of the log. While it is visible the log's buttons are disabled.
  void ShowCalPanel();
  /// The program without what the open panel has changed in it.
  TestProgram ProgramForRecord() const;

  CalibrationPanel CalPanel{{.channel1 = RanCalCh1,
                             .channel2 = RanCalCh2,
                             .notes = RanCalNotes,
                             .travel = 25,
                             .letter_question = "Change the Compensation?"}};
  forms::Button CalKey;
  double AvgWtKeep = 0;

  // ===== After every control =====

  HelpMenu help_menu_;
};

}  // namespace quorvel
