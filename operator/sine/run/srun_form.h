#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "operator/common/engine_link.h"
#include "operator/common/interface_unit.h"
#include "operator/common/last_test_writer.h"
#include "operator/common/panels/calibration_panel.h"
#include "operator/common/panels/help_menu.h"
#include "operator/common/record_menus.h"
#include "operator/common/run_state.h"
#include "operator/common/run_timers.h"
#include "operator/common/test_state.h"
#include "operator/graphs/run/log_view.h"
#include "operator/sine/records/log_lines.h"
#include "operator/sine/records/record.h"
#include "operator/sine/run/run_codes.h"
#include "operator/sine/servo/plan.h"
#include "operator/sine/servo/state.h"
#include "platform/forms/forms.h"
#include "platform/serial/port.h"

namespace quorvel {

/// The sine test's run screen: runs the test of the shared state in closed loop, and shows, logs
/// and stores what it measures. Each group of members below belongs to the file it names.
class SrunForm : public forms::Form {
 public:
  SrunForm();

  struct EditorLink {
    std::function<void()> show;  ///< After Exit has unloaded this screen.
    /// Puts the program in force through the checks of Test, which may correct it and open boxes.
    std::function<bool()> accepts_program;
  };

  /// The editor's Test button: shows the screen on a fresh test.
  void Open(EditorLink editor);

  /// The main menu's Sine entry: the first save or recall starts afresh in the usual folder.
  static void ForgetRecordFolder();

  /// Adds a line to the test log. It never opens a box, so it is safe while the shaker runs.
  void LogData(std::string_view comment, SinLogKind kind = SinLogKind::kMeasurement);

 private:
  using Milliseconds = std::chrono::milliseconds;
  using Seconds = std::chrono::seconds;

  static SineProfile Profile() { return ProfileOf(BkptTbl, SinBkptLast); }
  static bool Calibrating() { return PgmTbl.sweep_mode == SwpMode::kCalibrate; }
  static bool Stepped() { return PgmTbl.sweep_mode >= SwpMode::kStepBreakPoint; }
  static bool SeeksResonance() { return CtlChan == ControlMode::kResonanceDwell; }

  SineLoop loop_;
  SweepState& sweep_ = loop_.sweep;
  SineInput& input_ = loop_.input;
  SineServo& servo_ = loop_.servo;
  ResonanceState& resonance_ = loop_.resonance;

  // ===== Running a test =====

  // layout.cpp
  void PlaceBar();
  void PlaceOutput();
  void PlaceControlMeters();
  void PlaceChannelMeters();
  void PlaceShakerSystem();
  void PlaceFrequency();
  void PlaceTimers();
  void PlaceLog();
  void PlaceGraphs();
  void FillMenus();

  // srun_form.cpp
  void Activate() override;
  void ConnectScreen();
  void FreshStart();
  void SrunDemoBut_Click();
  void SrunExitBut_Click();
  bool MayLeave();
  void Tasktimer_Timer();

  EditorLink editor_;
  bool entered_ = false;
  bool leaving_ = false;  ///< From the click on EXIT, unless the operator thinks better of it.

  forms::Timer Tasktimer{*this, Milliseconds(200)};
  forms::Label SrunClock;
  forms::Button SrunHelpBut, SrunWhatsThis, SrunAccessBut, SrunDemoBut, SrunExitBut;

  // program_setup.cpp
  void ConnectProgramSetup();
  /// Makes the screen and the engine match the program in force: for a fresh start and a recall.
  /// It leaves the frequency, the timers and the graphs alone.
  void SetupFromPgm();
  /// Tells the engine the channel factors of the program and the calibration, and which controls.
  void ApplyScaling();
  void ShowMeterTitles();
  void ShowShakerSystem();
  void ShowSettings();
  void ShowChannelPanel(bool shown);

  forms::Label ServoSpeedLbl, TripSensLbl, CycleLabel;
  forms::DropList ServoSpeed, TripSens;
  forms::CheckBox AutoSwpStrtChk;
  forms::Frame AutoSwpGroup, CycleGroup;
  forms::OptionButton AutoSwpStrtUp, AutoSwpStrtDn, SingleButton, ContButton;

  // availability.cpp
  /// Enables, shows, colours and words every button that depends on the run, the sweep, the
  /// resonance search, the calibration panel or the operator's rights. Change the state and call
  /// this; do not set them one by one. It is cheap enough for every tick.
  void EnableControls();
  void EnableOutputControls();
  void EnableFrequencyControls();
  void EnableRecordControls();
  static bool Running() { return ScrnRunState == RunState::kRunning; }
  /// From the start of the bring-up to the end of the shutdown.
  bool DriveOn() const;
  /// No run is under way, armed or being shut down.
  bool Idle() const { return ScrnRunState == RunState::kIdle && !stop_.ShutBusy; }
  bool MayStart() const;

  // engine.cpp
  /// `kFailed`: the engine ended or hung before it was ready, and no other is launched until the
  /// operator asks for one, as by leaving the screen and entering it again.
  enum class EngineStage { kLaunched, kMuting, kReady, kFailed };

  static constexpr float kRunWatchdogMs = 4500;
  static constexpr float kQuickDcRemoval = 0.7F;
  static constexpr Seconds kAnswerPatience{4};

  void ConnectEngine();
  /// Brings the engine and the unit's port in line with `DemoMode`, closing what ran before.
  void OpenLinks();
  void CloseLinks();
  void LaunchEngine(float watchdog_ms);
  void ReloadEngine();
  void StartClock_Timer();
  void EngineFailedToStart();
  void ReportDriverProblem(const char* text);
  void WatchDog_Timer();
  /// For an engine that is gone, or has been silent for too long: ends the run, if there is one.
  void DriverShutDown();
  void SetMixer(brantle::MixerFlag control, brantle::Word word, float level);
  /// While a test runs: `SinDrawPace` before long screen work, `SinRunPace` after it.
  void SetPace(int blocks);
  /// Hold the result around printing and file dialogs.
  [[nodiscard]] EngineWatchdogPause PauseEngineWatchdog();

  brantle::StatsArray StatsView;
  forms::Timer StartClock{*this, Milliseconds(200)};
  forms::Timer WatchDog{*this, Milliseconds(2000)};
  EngineLink engine_{StatsView, WatchDog};
  struct {
    EngineStage stage = EngineStage::kLaunched;
    bool problem_told = false;
    host::Instant asked_at;  ///< Of the latest launch or mixer request.
  } link_;

  // capture_refresh.cpp
  void ConnectRefresh();
  void CountHalfHours();
  /// Has the engine make its capture buffer anew. The loop rests meanwhile, for some seconds.
  void RefreshBuffer();
  void RefreshTimer_Timer();
  void EndRefresh();
  bool RefreshRun() const { return RefreshTimer.Enabled(); }

  forms::Timer RefreshTimer{*this, Milliseconds(250)};
  struct {
    int RefreshCnt = 0;        ///< Half-hour marks since the last one.
    bool RefreshBusy = false;  ///< This mark has been counted.
    bool asked = false;
    std::optional<host::Instant> answered_at;
  } refresh_;

  // run_controls.cpp
  /// Of a lamp or a key that is off.
  static constexpr forms::Color kDarkGreen = forms::Bgr(0x8000);

  void ConnectRunControls();
  void SrunServoOnBut_Click();
  void SrunServoCntBut_Click();
  void StartByHand();
  /// Tells the operator when it is the printer or the unit's port that stands in the way.
  bool ClearToStart();
  void StartServo();
  void BeginRun();
  void SelectServo(bool servo);
  /// Also for an abort and for the end of the programmed cycles. While the loop runs it only sets
  /// `StopTicks`; otherwise it shuts down before it returns.
  void SrunStopBut_Click();
  void ShowGainLamp(forms::Color color);

  struct {
    bool CalMode = false;  ///< The calibration panel is open.
    bool cal_asked = false;
    bool gain_offered = false;  ///< The operator has stopped the sweep of this run.
  } controls_;

  forms::Timer GainFlashTimer{*this, Milliseconds(300)};
  forms::Frame SrunRunPanel;
  forms::Label SrunRunHdr, GainUpLite, ExtRunLite;
  forms::Button SrunServoOnBut, SrunServoCntBut, SrunServoServoBut, SrunServoManBut, SrunStopBut;

  // gain.cpp
  /// In counts. A start by hand begins here, and a run ends below it.
  static constexpr float kLeastDrive = 1;
  static constexpr float StepFactor(Direction direction) {
    return direction == Direction::kUp ? 1.02F : 0.98F;
  }

  void ConnectGain();
  void PressGainArrow(Direction direction);
  void StepGain(Direction direction);
  void BeginGainRepeat(Direction direction);
  void ServoRepeatTimer_Timer();
  /// Lowering it below one count ends the run.
  void ScaleDrive(float factor, float simulated_counts_per_g);
  bool TakesGain() const { return Running() && stop_.StopTicks == 0; }

  bool GainUp = false;

  forms::Timer ServoRepeatTimer{*this, Milliseconds(200)};
  forms::Button SrunServoUpAro, SrunServoDnAro;

  // arrow_keys.cpp
  void ConnectArrowKeys();
  void SwitchArrowKeys(bool on);
  void ArrowsCatchKeys_KeyDown(forms::Key key, forms::Modifiers modifiers);
  /// For every Up: whether it has been down since a run that is now over, which it must not
  /// restart.
  bool UpHeldSinceRun();
  void GainKey(Direction direction);

  struct {
    bool KeysOn = false;
    bool on_at_press = false;  ///< The press on the button takes the focus, which ends the mode.
    host::Instant up_held_until;
  } keys_;

  forms::Button ArrowsKey;
  forms::TextBox ArrowsCatchKeys;

  // frequency.cpp
  void ConnectFrequency();
  void ConnectFrequencyArrow(Direction direction);
  /// Gives the engine the frequency, and shows it and the reference.
  void ShowFreq();
  void FrqAutoBut_Click();
  void FrqManBut_Click();
  /// A click on that button of that arrow, whether or not it shows.
  void FrqArrow_Click(Direction direction, ArrowFace face);
  void FrqArrow_MouseDown(Direction direction, const forms::MouseEvent& mouse);
  void StartSweep();
  void StopSweep();
  /// The search has stopped the sweep for a resonance.
  bool AtResonance() const;
  void HoldDwell();
  void StepByLoop();
  void JumpToEnd(Direction direction);
  void Face(Direction direction);
  /// After a move by hand: keeps the frequency in range, and the reference with it.
  void FollowHand(Direction direction);
  /// Turns the sweep round, and stops a single one.
  void SweepReverse();
  void SweepRepeatTimer_Timer();
  Direction SweepDirection() const { return sweep_.SweepUp ? Direction::kUp : Direction::kDown; }

  struct {
    bool FastStep = false;
    bool dwell_held = false;
  } frequency_;

  forms::Timer SweepRepeatTimer{*this, Milliseconds(200)};
  forms::Frame SrunFrqPanel;
  forms::Label SrunFrqHdr;
  forms::Button FrqAutoBut, FrqManBut;
  std::array<forms::Button, 3> FrqLeftAroBut, FrqRightAroBut;  ///< By `ArrowFace`.

  // sweep_rate.cpp
  void ConnectSweepRate();
  void SetSweepRate(float rate, bool programmed);
  void SweepCycRst_Click();
  /// The programmed cycles to count down, or else zero to count up from.
  void ResetSweepCycles(bool programmed);
  void ShowSweepCycles();

  forms::Label RateLabel, SrunSweepRate, SrunSweepRateUnits, CycleCtrLbl, SweepCycCtr;
  forms::Button SweepRateFast, SweepRatePgm, SweepRateSlow, SweepCycRst;

  // unit_link.cpp
  void ConnectUnit();
  /// False, after telling the operator, when it will not open.
  bool OpenUnitPort();
  /// Sends at once, whatever the unit still owes.
  void CommHub(std::string_view command);
  /// Sends, unless the last answer is still owed. A unit that goes on owing it ends the run.
  void Poll(std::string_view command);
  std::string_view PollCommand() const;
  void MSComm1_OnComm();
  void ShowUnitStatus(const UnitStatus& status);
  void FollowRunInput(bool run);

  serial::Port MSComm1;
  forms::InputWatch unit_watch_{*this};
  forms::Timer CardClock{*this, Milliseconds(1500)};
  forms::Timer OffTimer{*this, Milliseconds(1000)};
  struct {
    FrameAssembler UnitRaw;
    std::optional<UnitStatus> reply;  ///< The last good frame.
    bool PollPending = false;
    int PollMiss = 0;
    bool ExtArmed = false;  ///< The run input may start the test.
    bool ExtRunOn = false;  ///< Its call to run has been dealt with; it has not said stop since.
  } unit_;

  forms::Label SrunUnitLbl, ExtRunStat, EStopStat, ExtAlarmStat;

  // bring_up.cpp
  /// The unit is still to connect the amplifier; then the mixer is still to settle; then a frame of
  /// the unit is still to tell that nothing cut the drive meanwhile.
  enum class BringUp { kUnit, kSettling, kConfirming };

  void ConnectBringUp();
  void BringUpUnit();
  /// After each frame of the unit.
  void ContinueBringUp();
  void BeginBringUp();
  void CommTimer_Timer();
  void SetUpMixer();
  bool MixerSettled() const;
  void Ready();

  forms::Timer CommTimer{*this, Milliseconds(250)};
  BringUp CommStep = BringUp::kUnit;

  // stop_sequence.cpp
  /// Every way out of a run. It cuts the drive, logs the cause, and returns some seconds later with
  /// the screen idle. Does nothing while another is under way.
  void ShutDown(ShutCause cause);
  /// Disconnects the amplifier and mutes the card. Never waits, and never fails.
  void CutDrive();
  /// Waits for the unit's answer to the cut, where that may name a better cause.
  ShutCause TrueCause(ShutCause seen);
  void LogCause(ShutCause cause);
  void QuietEngine();
  bool AwaitEngine(std::string_view gone_code, std::string_view silent_code);
  void ResetRun(bool timed_end);
  void EndOfTest(bool timed_end);
  void LogForService(std::string_view comment);

  struct {
    bool ShutBusy = false;
    int StopTicks = 0;  ///< Ticks of the loop that still halve the drive. The last shuts down.
  } stop_;

  // run_clock.cpp
  void ConnectClock();
  void SrunClockTimer_Timer();
  void CountFullTest(Seconds step);
  void RunTimers(bool run);
  void CompRst_Click();
  void TimerReset(TimerChoice choice);
  /// Loads the remaining time from the program; after a recall, less the full-test time that the
  /// test has behind it. Then shows the timers.
  void ShowRemTime();
  /// Shows `timers_` as they are.
  void ShowTimers();
  Seconds TimeToShowAsRemaining() const;
  bool TimeIsUp() const;
  void SwitchServiceMode(bool on);
  void ShowServiceLine();

  forms::Timer SrunClockTimer{*this, Milliseconds(1000)};
  struct {
    bool TimerRun = true;
    bool TetOn = false;
    SecondsCounter counter;
    DayWatch day;
    Seconds elapsed{}, full_test{}, remaining{};
    KeepAwake awake;
  } timers_;
  bool ServiceMode = false;

  forms::Frame SrunTimePanel;
  forms::Label SrunTimeLbl;  ///< The heading, and the service display.
  forms::Label SrunTimerTETlbl, SrunTimerTFTlbl, SrunTimerTRClbl;
  forms::Label SrunElapTime, SrunFullTstTime, SrunTmRemTimer;
  forms::Button SrunTimerHoldBut, SrunTimerResetBut;
  forms::PopupMenu TimerRst;
  forms::MenuItem CompRst, TetRst, TftRst, TRstRTT, CnclRst;

  // ===== The closed loop =====

  // control_loop.cpp
  void ConnectLoop();
  /// Switches the loop on; its next time step is measured from now.
  void StartLoop();
  /// Never waits: a menu that opened inside the wait would hold the loop up until it closed.
  void SineClock_Timer();
  void FindBkptSeg() { FindSegment(sweep_, Profile()); }
  void CalcRef() { UpdateReference(servo_, sweep_, Profile()); }
  /// Whether the numbers are to be written now: always, except on most ticks of the loop.
  bool ReadOutsDue() const;
  SinePlan Plan();
  void RampDown();
  bool MeasurementIn();
  // These two return false when they have ended the run.
  bool MoveSweep(const SinePlan& plan);
  bool HoldLevel(const SinePlan& plan);
  void EndCalibration(Direction pass);
  void ReadInput(const SinePlan& plan);
  void ResSearch();

  forms::Timer SineClock{*this, Milliseconds(25)};
  struct {
    host::Instant LastTick;
    float LoopDt = 0;  ///< Seconds.
    int TickCnt = 0;
  } tick_;

  // live_display.cpp
  /// What rides on one graph. The letters are by trace.
  struct MarkedPane {
    Graph graph;
    const char* name;
    forms::Picture& pane;
    forms::Line& line;
    std::array<forms::Label, 2> ACdot, Disdot;
  };

  void PlaceMarkers();
  void ShowData();
  void FloorDrive();
  /// The frequency, the amplitudes and the drive, as a graph shows them.
  SinePoint PresentPoint();
  void MoveMarkers(MarkedPane& marked);
  /// Moves the frequency line of each graph to the present frequency.
  void MoveFrequencyLines();
  void HideDots();

  forms::Line SrunFrqBigLine, SrunFrqTopLine, SrunFrqBotLine;
  std::array<MarkedPane, 3> marked_{{{kSineBigGraph, "Big", SrunBigGph, SrunFrqBigLine},
                                     {kSineUpperGraph, "Top", SrunTopGph, SrunFrqTopLine},
                                     {kSineLowerGraph, "Bot", SrunBotGph, SrunFrqBotLine}}};

  // meters.cpp
  void ConnectMeters();
  void ShowReadOuts();
  void ShowWhatGoverns(bool force);
  /// The twelve read-outs of motion, and the system meter's bar, at rest.
  void ZeroMeters();
  void ShowOutLite();
  /// Paints the output light red all over.
  void ShowOutputOff();
  /// For a start: takes the red of an abort off the system meter, whose "Abort" shows only while it
  /// is on.
  void ClearSystemAbort();
  void ShowAbortMark(bool tripped);
  /// The share of the shaker's acceleration or stroke that is in use, whichever is larger.
  double SystemLevel();
  /// Shows it, and raises the alarm or the abort. False after an abort.
  bool WatchSystemLevel();
  void SrunSysMtrBut_Click();
  void SwitchSystemMeter(bool on);

  struct {
    bool SysMtrOn = false;
    bool SysAlarm = false;  ///< The unit's alarm output follows it.
  } meters_;

  // One of the two panels shows, under a label that takes the click.
  forms::Frame ControlPanel, ChannelPanel;
  forms::Label SrunCntrlLbl, DetailsButton, SrunChanLbl, ControlButton;
  forms::Label SrunAccMtrLbl, SrunAccelMeter, SrunAccMtrUnit;
  forms::Label VelLabel, SrunVelMeter, SrunVelMtrUnit, DisLabel, SrunDispMeter, SrunDispMtrUnit;
  forms::Label SrunFreqLbl, SrunFreqDisp, SrunFreqUnit, SrunDmdLbl, SrunDmdAcc;
  forms::TextBox DeviceID;
  forms::Label DetCntLbl, DetCh1Lbl, DetCh2Lbl, DetFreqLbl, DetFreq, DetRefLbl, DetRef;
  forms::Label DetAccTitle, DetAccLbl, DetCntAcc, DetCh1Acc, DetCh2Acc;
  forms::Label DetVelTitle, DetVelLbl, DetCntVel, DetCh1Vel, DetCh2Vel;
  forms::Label DetDispTitle, DetDispLbl, DetCntDis, DetCh1Dis, DetCh2Dis, DetCalLbl1, DetCalLbl2;

  forms::Frame SrunSysPanel;
  forms::Label SrunStatLbl, SrunSysMtrLbl;
  forms::Picture SrunStatLite, SrunSysMeter;  ///< 102.7 by 20.5 in their scale; bars end at 15.
  std::array<forms::Shape, 2> Shape1;
  forms::Shape SrunSysMtrYel, SrunSysMtrRed;
  forms::Line AbortLine1, AbortLine2;
  forms::Label SrunSysMtrAbt, SrunSysMtrOffLbl;
  std::array<forms::Label, 2> SysLabel;
  forms::Label SrunSysName, SrunSysLoad, SrunSysLoadLbl;
  forms::Button SrunSysMtrBut;
  forms::PopupMenu SysStatMtrMsg;
  forms::MenuItem SysStatMtrChk, SysStatMtrCncl;

  // ===== Plots and records =====

  // plot.cpp
  /// For a fresh start: the plot's frequencies, no traces, and every cursor on the first point.
  void InitPlotFreq();
  /// For Start: no traces, in the store or on the graphs.
  void ClearPlot();
  /// The last stage of `ShowData`: stores and draws the traces up to the present frequency.
  void PlotTraces();
  /// For a reversal: the traces go on from the point plotted last.
  void TurnPlot();
  /// For a jump to the end at which the frequency now stands: redraws, and goes on from there.
  void RestartPlotAtEnd();
  /// For a frequency that was set, not swept to.
  void PlotFromFrequency();
  void PlotFrom(int point);
  void WipeTraces();

  SweepRecorder recorder_;
  PerGraph<int> drawn_to_{};  ///< The last point of each graph's traces.

  // graphs.cpp
  void ConnectGraphs();
  /// Lays the graphs out as the program says, and draws everything on them anew.
  void ShowGraphs();
  /// Draws everything on them anew.
  void PlotStuff();
  /// The operator is back from another window: redraws what that may have changed, and takes up a
  /// sweep that was held for the graph settings.
  void ReturnFromDialog();
  /// Closes the graph settings panel, the compensation table and the calibration panel.
  void CloseGraphDialogs();
  void ChangeLayout(GraphLayout layout);
  /// Ends every redraw of a graph.
  void RedrawTraces();
  void ChooseData(const forms::Button& button, Graph graph);
  void SetUpGraph(Graph graph);

  bool SwpHeldGph = false;  ///< The sweep waits for the graph settings panel.

  forms::Frame SrunGphPanel;
  forms::Picture SrunTopGph, SrunBotGph, SrunBigGph;
  forms::Button SrunDDispTGph, SrunDDispTDta, SrunDDispBGph, SrunDDispBData;
  forms::Button SrunZoomBut, SrunBDispBut, SrunDDispBut, ClearDataButton;
  std::optional<RunGraphs> graphs_;

  // frequency_drag.cpp
  void ConnectFrequencyDrag();
  bool OnFrequencyLine(Graph graph, double x) const;
  void DragFrequency(Graph graph, double x);
  void MoveFrequencyTo(float frequency);

  bool FrqDrag = false;

  // test_log.cpp
  void ConnectLog();
  /// For a fresh start: an empty log in view, no notation, and no data sets in memory.
  void StartLog();
  void EmptyLog();
  void ShowLog(bool calibration);
  /// The notes share the log's place. What the operator must read at once, a stop's cause or a
  /// record no longer kept, comes before them; they keep what was typed.
  void ShowLogOverNotes();
  LogRecord CurrentLog() const;
  void LogClearBut_Click();
  /// Warns in a menu below `button`, from which the test may be saved instead.
  bool AgreesToClear(const forms::Button& button);
  void ClearLog();

  SineLog log_;

  forms::Frame SrunLogPanel;
  forms::Button SrunTstAnoBut, LogMarkBut, LogClearBut, LogRecallBut, LogSaveBut, LogPrintBut;
  forms::TextArea SrunTstLog, SrunBigAnno, SrunUprAnno, SrunLwrAnno;
  LogView log_view_{*this, {SrunTstLog, SrunBigAnno, SrunUprAnno, SrunLwrAnno}};

  // data_sets.cpp
  /// Slot 0 is "Last Stop", and is not logged.
  void SaveDataRam(int slot);
  /// For Start: frees every slot, in memory and on the disk.
  void ZeroLast();
  /// A failure stops nothing and opens no box while the drive is on.
  void SaveLastSetup();
  void StoreDataSet();
  void RecallDataSet();
  void GetDataRam(int slot);
  /// The graphs no longer carry its date.
  static void ForgetShownDataSet();
  /// For every start, before there is any drive: the test on the screen is now the last test.
  void KeepThisRun();
  void KeepLastTest(const std::vector<FileContents>& files);
  void BecomeLastTest();

  SineDataSets DataRam;
  int DataSetNo = kFirstOperatorSlot;  ///< Where the search for a free slot begins.
  bool is_last_test_ = false;          ///< The last test on the disk is the one on the screen.
  /// At once, in the log and without a box: a run goes on whatever the disk does.
  void TellLastTestNotKept();
  LastTestWriter last_test_writer_{*this, [this] { return Idle(); },
                                   [this] { TellLastTestNotKept(); }};

  // save_recall.cpp
  void ConnectSaveRecall();
  /// Asks for a name and saves the test. False when it was cancelled or failed.
  bool SaveTest();
  void LogRecallBut_Click();
  std::optional<RecordFiles> AskForSavedTest();
  void GetTest(const RecordFiles& record, StoredTest test, bool clear_last_test);
  /// Makes the record's program the one in force. One that cannot be read or run gives a message
  /// and false, and leaves the present one.
  bool LoadProgram(const RecordFiles& record);
  void TakeRecalledProgram();
  void ReadyRecalledTest();

  struct {
    bool TestSaved = true;
    bool loading_program = false;  ///< The program in force may be one that has not been checked.
    bool TestRecalled = false;
    bool PrintBusy = false;
    /// Of the test on the screen, from its recall on.
    RecallLosses losses;
  } record_;

  // data_manager.cpp
  void ConnectDataManager();
  void ManageData();
  void PrintGraphs();

  forms::Timer PrintTimer{*this, Milliseconds(4000)};
  forms::Button SrunPrtGphBut;

  // calibration.cpp
  void ConnectCalibration();
  /// For a fresh start in Calibrate: reads the compensation factors, unless they are known.
  void LoadCompensation();
  /// With `controls_.CalMode` set, which its closing clears.
  void ShowCalPanel();

  CalibrationPanel CalPanel{{.channel1 = SinCalCh1,
                             .channel2 = SinCalCh2,
                             .notes = SinCalNotes,
                             .travel = 50,
                             .letter_question = "Change Compensation?",
                             .use = CalibrationUse::kSinePanel,
                             .letter_name = "SCompensation",
                             .cancel_caption = "Cancel",
                             .done_caption = "Done"}};
  forms::Button CompButton;

  // ===== After every control =====

  HelpMenu help_menu_;
};

}  // namespace quorvel
