#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "library/codes.h"
#include "operator/common/engine_link.h"
#include "operator/common/last_test_writer.h"
#include "operator/common/panels/checked_entry.h"
#include "operator/common/panels/help_menu.h"
#include "operator/common/panels/panel.h"
#include "operator/common/panels/program_panel.h"
#include "operator/common/panels/sensitivity_entry.h"
#include "operator/common/panels/vsys_panel.h"
#include "operator/common/record_dialogs.h"
#include "operator/graphs/contract.h"
#include "operator/shock/analysis/alarm_window.h"
#include "operator/shock/analysis/limits.h"
#include "operator/shock/analysis/pulse_faults.h"
#include "operator/shock/program/engine_views.h"
#include "operator/shock/program/log_results.h"
#include "operator/shock/program/program_side.h"
#include "operator/shock/program/reference_pulse.h"
#include "operator/shock/program/run_side.h"
#include "operator/shock/program/unit_link.h"
#include "operator/shock/records/record.h"
#include "platform/forms/forms.h"

namespace quorvel {

struct DrawingHooks;
struct ResponseSetup;

/// A calibration run is armed or under way.
inline bool ShokCalRun = false;
/// The calibration pulse file was there when the shock screen was loaded.
inline bool CalPulseOk = false;

/// The shock screen: one window in which the operator defines a pulse test ("P", the program
/// screen) and runs it ("R", the test screen). Program, run and results work on the same controls
/// and on the fields below, so each concern has files of its own but all share this class. A
/// routine's file is named in the comment above its declaration.
///
/// It is opened by the main menu's Shock entry after the preference program has been loaded into
/// the shared test state, and lives until its Exit on the program screen.
class ShockTest : public forms::Form {
 public:
  ShockTest();

  /// Enables the program controls as `AcsOk` allows. For the access window, when the operator
  /// reverts the level.
  void PAcsEna();
  /// Makes the reference pulse from `Pulse` and shows it. The main menu calls it before the screen
  /// is first shown.
  void CalcPulse();

  // alarm_panel.cpp: the control mode, the alarm and abort offsets and the detect time. Each puts
  // its part of the panel in line with the shared test state, for the loaders.
  /// Enables the offsets and the detect time by which channels are watched.
  void AlarmEna();
  /// Shows the offsets, their sides and the detect time's unit.
  void AlrmHiLoEna();
  /// Shows the detect time, and fills its list for its unit.
  void DetEna();

  /// Reads the program at `PgmPath`, as the recall of a saved test keeps it, and shows it in the
  /// program controls, the shaker's abort box and polarity included. Leaves the frame's engine
  /// and the access flags to the caller. False when the file could not be read
  /// (the reader has said so, and the program is unchanged) or could not be shown (the screen
  /// has said so).
  bool ShowShokPgm();

 private:
  // layout.cpp
  void PlaceBar();
  void PlacePulse();
  void PlaceInputs();
  void PlaceSchedule();
  void PlaceShaker();
  void PlaceRun();
  void PlaceMeters();
  void PlaceChannels();
  void PlaceGraph();
  void PlaceLog();
  void PlaceEqualization();
  void FillMenus();
  void ShowDesignTexts();

  // shock_test.cpp: loading, activation and the program screen.
  void Load() override;
  void Activate() override;
  void FillLists();
  void ShokPgmScreen();
  void ShowProgramFields();
  void ShowShaker();
  void SwitchUnitOutputOff();

  // service_buttons.cpp: access, help, exit and the service display.
  void ConnectServiceButtons();
  void EnableShakerAndProgram();
  void ShokAccesBut_Click();
  void ShokExitBut_Click();
  void Clock_MouseDown(const forms::MouseEvent& mouse);
  void ShowServiceDisplay(bool on);

  // control_band.cpp: the control cutoff and the band and window it gives.
  void ConnectControlBand();
  void FreqRange_Click(const std::string& chosen);
  void CalcCtlBand();
  /// Before the first pulse of a test: the band, and the weight of every bin.
  void CalcCtlWin();

  // input_channels.cpp: the sensitivities and which channels are watched.
  void ConnectInputChannels();
  /// A box with the focus shows it in its back colour, and Enter works it as the space bar does.
  static void ConnectWatchBox(forms::CheckBox& box);
  /// Keeps one channel on, the control on a live channel, and watches only on live channels.
  void ChanEna();
  /// The sensitivities, and the watch boxes of the live channels.
  void ShowWatchBoxes();

  // alarm_panel.cpp
  void ConnectAlarmPanel();
  void ShokCntAlDb_Entry(const std::string& typed);
  void ShokCntAbDb_Entry(const std::string& typed);
  void TakeOffsets(double alarm, double abort);
  void ShokCntDet_Entry(const std::string& typed);
  void ChooseDetectUnit(bool percent);
  void ShowTolerances();

  // pulse_panel.cpp, pulse_entry.cpp, target_pulse.cpp: the pulse and the reference made of it.
  void ConnectPulsePanel();
  void ShokPShape_Click(PulseShape shape);
  void PrePulse_Click(PrePostOpt option);
  void ShowShapeLabels(bool from_program);
  void LoadPulsePanel();
  void ShowPulseQuantities();
  void ConnectPulseEntries();
  void EnterPeak(const std::string& typed);
  void EnterVelocity(const std::string& typed);
  void EnterDisplacement(const std::string& typed);
  void EnterDuration(const std::string& typed);
  void TakeDuration(const std::string& text);
  void ShowPulseLimits(const PulseLimits& limited);
  bool CalcPulseKin();
  bool FitsFrame();
  void ShowSegmentDurations(const Segments& segments);
  void DrawTimeHistory();
  void RedrawReference();
  void ShowBusy(bool busy);
  ReferencePulse reference_;
  /// The panel is being set from the program, so its options' Clicks are no choice of the
  /// operator's.
  bool showing_pulse_ = false;

  // program_loader.cpp: putting a new, recalled or saved test's program on the screen.
  void ConnectProgramPanel();
  void PutProgramOnScreen();
  void ShowFrame();
  void ShowProgramControls();
  void ShowPulse();
  void ClickPolarityButton();

  // run_schedule.cpp: how the equalisation and the test pulses are triggered, and when it ends.
  void ConnectSchedule();
  void ShokSchedEna();
  void EnterEqLevel(double level);
  void EnterRepRate(double seconds);
  void EnterTotal(const std::string& typed);
  bool MayTypeInTotal(char32_t character) const;
  bool showing_schedule_ = false;

  // shaker.cpp: the vibration system, and the shaker's polarity.
  void ConnectShaker();

  // units.cpp: English or metric units, on every box, label and meter.
  void ShowUnits();

  // shaker_check.cpp: whether the pulse fits the shaker and the inputs.
  void ChkShkrCap();
  /// Message 8013 has been shown, and an input has stayed too sensitive since.
  bool SensWarned = false;
  /// What the post-pulse box shows when it is not marked.
  forms::Color post_pulse_back_;

  // ---- The run. Each file's own helpers go into its block; the routines declared here are the
  // ones the other files call.

  // run_sequence.cpp: the run button, Reset and the timers that pace the run.
  void ConnectRunSequence();
  void ShokRunBut_MouseDown(const forms::MouseEvent& mouse);
  void ShokRunBut_Click();
  void ShokResetBut_MouseDown();
  /// Ends any run and returns to idle, with the shaker's drive request withdrawn.
  void ShokResetBut_Click();
  /// Waits for the engine's answer to the last request, then runs `run_.step`.
  void EngineTimer_Timer();
  void AutoTimer_Timer();
  /// What a test and a calibration run begin with; false when a stop came while it waited.
  bool BeginRun(const char* status);
  void StartTest();
  void StartCalibrationRun();
  void OperatorStop();
  /// What every click of the run button shows, before it does what the run's mode asks.
  void ShowRunClicked();
  void FireLoopCheckPulse();
  void FireEqualizePulse();
  void StartFullTest();
  void FireFullByClick();
  void ContinueFullTest();
  /// The automatic full test: the next pulse once the repetition time has passed.
  void AutoFire();
  /// After the pulse just started, whether the automatic test has had its count or its time.
  bool AutoTestEnded() const;
  void CompleteAutoTest();
  void RevertToLoopCheck();
  void DispatchStep(const RunStep& step);
  /// An engine that cannot be trusted for the pending step: the step is dropped and the test ended.
  void EndStepWithTest();
  /// An engine step is outstanding, or a pulse's drive is being made.
  bool StepPending() const;
  /// The caption, font and colour of the run button. Only "S&top" answers Esc.
  void ShowRunButton(std::string_view caption, double points, std::optional<forms::Color> back);
  void ShowPulseCount();
  void ResetFullTestClock();
  /// What a wait may have let in: a Reset, a shutdown, an emergency stop or a halt.
  struct RunWatch {
    int stops = 0;
    int pauses = 0;
    RunMode mode = RunMode::kIdle;
  };
  enum class AfterWait { kGoOn, kHalted, kEnded };
  RunWatch WatchRun() const;
  AfterWait CheckAfterWait(const RunWatch& before) const;
  /// `WaitEngAck`, then whether the run may go on.
  AfterWait WaitEngAckWatched();

  // full_test.cpp: one full-level pulse.
  void FireFull(int step);
  void TransmitFullPulse();
  /// Logs once in a test that its pulses come further apart than its repetition.
  void TellRepetition();
  void EvaluateFullPulse();
  /// A pulse the engine did not see: the first is fired again, the second shuts the test down.
  void AnswerMisfire();
  /// Arms the channels, or aborts the test on one; true when it aborted.
  bool JudgeFullPulse();
  void LogFullPulse();
  /// After a judged pulse: the next by the timer, or the buttons that wait for a trigger.
  void AwaitNextPulse();
  /// The alarm and abort tests of the armed channels; true when one aborts the test.
  bool CheckChannels();
  void ShowTriggerButtons();
  /// Puts a full-test pulse that has just been measured into the summary: its time as the end
  /// time, and its peaks into the averages when it is counted and was `felt`: measured as the
  /// table moved, however high, rather than lost or collapsed. Before anything acts on it, for
  /// what ends the test on it saves the record.
  void RecordFullPulse(bool felt);

  // run_panel.cpp: the run panel's own buttons, the alarm switch and the polarity.
  void ConnectRunPanel();
  void ShokAlarmOnBut_Click();
  void PolarityABut_Click();
  void PolarityBBut_Click();
  void SelectPolarity(Polarity polarity);
  /// Pale green for a channel that is watched while the alarms are on, else grey.
  void ShowAlarmLamps();
  void ClockTimer_Timer();
  void FullTstRstBut_Click();
  void FullTstRstDo();
  void ShowFullTestTime();

  // eq_panel.cpp: capturing the equalisation from a calibration pulse.
  void ConnectEqPanel();
  void EqCapBut_Click();
  void EqClearBut_Click();
  void EqSaveBut_Click();
  /// Asks first; on Yes puts the previous equalisation back, closes the panel and resets the run.
  void EqCancelBut_Click();
  /// After a Ctrl+click at idle: the panel, channel 1 alone at unity equalisation, the target.
  void SetUpCalibration();
  void ShowCalibrationPanel();
  /// Channel 1 alone reads the output looped back into it; the graph shows it alone.
  void LoopBackChannel1();
  /// Keeps the equalisation for Cancel and starts the capture from unity.
  void ClearEqForCapture();
  /// The peaks recorded at the last capture of each frame, and the notes.
  void RecallCalibrationNotes();
  /// The calibration pulse as the reference, from the file where one is installed, on the graph.
  void ShowCalibrationTarget();
  void FireCalPulse();
  /// Lays the installed calibration pulse file over `target` and `drive`. A file that has gone bad
  /// since the screen found it is told, and leaves them to the built-in pulse: then false.
  bool InstalledCalPulse(std::span<float> target, std::span<float> drive);
  void ShowEqStatus(const std::string& first, const std::string& second, forms::Color back);
  void ShowEqCleared();
  void RestoreEqBackup();
  void CloseEqPanel();
  void KeepEngineAliveForFiles();

  // noise_check.cpp, loop_check.cpp, equalize_ramp.cpp, drive_series.cpp: the steps that bring a
  // test up to full level. Each posts one engine request and names the next step in `run_.step`.
  void NoiseCheck(int step);
  /// The first loop-check drive, for the loop check that follows the noise check or a revert.
  void LoopTestPrep();
  void LoopCheck(int step);
  void EqualizeRamp(int step);
  void GenSeries(int step);
  // noise_check.cpp
  void SendFirstNoisePulse();
  void SendSecondNoisePulse();
  void EvaluateSecondNoisePulse(int step);
  void JudgeNoise();
  void PrepareCalibrationPulse();
  /// Sends the present drive, or makes its response in demonstration, and leaves `evaluation` to
  /// the engine timer. `first` also finds the marker's polarity. Nothing is sent when a wait for
  /// the engine let in a stop or a halt.
  AfterWait SendPulse(bool first, RunStep evaluation);
  /// Waits, with events running, at most `patience` for the engine to answer its last request;
  /// then whether the run may go on. An engine that does not answer does not stop the run.
  AfterWait AwaitAnswer(host::Duration patience);
  /// Pauses the run where `stage` starts again when continued.
  void PauseAt(RunStage stage);
  /// No marker came back too often: the run is shut down first, then the operator told.
  void SyncFailure();
  /// After a pulse whose marker did not come back: `send` it again, saying "No Sync, repeat
  /// `what`", or give up with `SyncFailure` once it has been missed `misses` times.
  void RepeatMissedPulse(int misses, const std::string& what, void (ShockTest::*send)());
  /// Reset, End Test, an emergency stop or a shutdown has ended the run.
  bool RunStopped() const;
  /// The reference of the next pulse, `run_.NextRef`, on both of its labels.
  void ShowReferenceCaptions();
  void OfferPolarity();
  /// Locks the buttons while a pulse is out; with an automatic trigger the run button stops it.
  void LockForPulse();
  /// The controller-output bar, in per cent of full scale.
  void ShowDriveLevel(double percent);
  // loop_check.cpp
  void SendLoopPulse();
  void EvaluateLoopPulse();
  void GiveUpLoopCheck();
  /// False when the first ramp pulse would be over the shaker's limits, and the run has stopped.
  bool ArmRamp();
  // equalize_ramp.cpp
  void PrepareRampPulse();
  void TransmitRampPulse();
  void EvaluateRampPulse();
  /// The channels' alarm and abort tests; true when a channel aborts.
  bool CheckRampChannels(const AlarmWindow& window);
  bool AimNextRampPulse();
  bool EndRamp(bool alarms_checked, const AlarmWindow& window);
  void ShowRampReady(bool alarms_checked);
  /// Whether `TargetAbortCheck` found the next pulse over the shaker's limits, and so stopped.
  bool OverShakerLimits(PulseWay way = PulseWay::kAsAsked);
  // drive_series.cpp
  void CorrectDrive();
  void ShapeDrive();
  void StopForDrive(const std::string& status);
  /// The corrected drive goes to the pending pulse of the ramp or the full test.
  void HandDriveOn();
  /// The tests of these steps reach them and the run's state through it.
  friend class RunUpPeer;
  /// The run tests wait on the run's mode.
  friend class ShockRunFixture;

  // engine_link.cpp: starting, keeping and stopping the engine in its shock modes.
  /// An idle engine hears from us at least this often.
  static constexpr std::chrono::milliseconds kKeepAliveEvery{2500};
  /// The engine closes itself, and so falls silent, after this long without a request.
  static constexpr float kEngineWatchdogMs = 9000;
  enum class EngineStart { kFull, kRelaunch };
  /// A full start also reads the calibration, attaches the views and loads the equalisation of
  /// `Pulse.long_frame`; a relaunch only starts the process again. False when the engine did not
  /// say it was ready in time.
  bool ShokEngStart(EngineStart start);
  void ShokEngStop();
  /// Waits, with events running, for the answer to the last request; clears it for the next. False
  /// when none came in time, or the engine has gone: a lost engine stays marked gone, for the
  /// watchdog to relaunch.
  bool WaitEngAck();
  void ShokWatchDog_Timer();
  /// Replaces an engine that is still there but stopped answering, once it has ended a test, and
  /// tells the operator. One that has gone is the watchdog's to relaunch and tell.
  void TellUnansweredEngine();
  /// Keeps the engine alive if due, and clears both received series.
  void ZeroRcvTS();
  /// Asks the interface unit for its status, at most every 0.3 s.
  void PollIoBox();
  void ConnectEngineLink();
  /// Waits, with events running, while the last request is pending. Whether it was answered by an
  /// engine that is still there.
  bool AwaitEngine(host::Duration patience);
  void LoadEqFile();
  /// During a run, on the test screen: the system's sounds stay off. False as `ShokEngStart`.
  bool RelaunchForRun();
  struct ViewPair {
    brantle::ViewCode attach, detach;
  };
  /// The arrays that the engine reads and writes in place, with their views, in attaching order.
  std::array<std::pair<brantle::SharedArray*, ViewPair>, 9> ShockArrays();

  // unit_link.cpp: bringing the interface unit up for a test and cutting its output after one.
  void ConnectUnitLink();
  void CommTimer_Timer();
  void CardClock_Timer();
  /// Sets the unit's alarm output to the run's, or else asks for its status.
  void ServiceUnit();
  void MSComm1_OnComm();
  /// Whether the unit's loss now ends a run: one is under way, with the unit brought up for it.
  bool UnitWatched() const;
  /// Ends the run, and tells the operator that the unit is out of reach.
  void EndForLostUnit();
  /// Brings the unit up from the start, opening its port if need be: at a test's start, and when
  /// the unit has missed us during one. The first noise-check pulse follows once it is ready,
  /// unless `link_.BusyHold` says that this only reconnects.
  void StartUnitLink();
  void BringUpUnit(const UnitStatus& unit);
  void ShutDownUnit(const std::optional<UnitStatus>& unit);
  void UnitReady();
  /// The mixer as a test needs it. False when the test has ended meanwhile, for whatever reason.
  bool ConfigureEngine();
  enum class EngineWait { kAnswered, kTimedOut, kGone, kStopped };
  /// Up to 4 s for the engine to be idle, with events running.
  EngineWait AwaitIdleEngine();
  void SetMixer(brantle::MixerFlag control, brantle::Word word, float level);
  void OutputOffDone();
  /// Asks the unit for its status and waits briefly for the answer, which is followed as any.
  void HearUnitNow();
  void FollowExternalRun(const UnitStatus& unit);
  void FollowEmergencyStop(const UnitStatus& unit);
  void FollowAlarm(const UnitStatus& unit);
  /// Not in demonstration, nor on a closed port.
  void SendToUnit(std::string_view command);
  forms::InputWatch unit_watch_{*this};

  // run_entry.cpp: entering and leaving the test screen, End Test and the shutdown.
  void ShokTestBut_Click();
  void ShokStopBut_Click();
  /// Ends the run: the unit's output off first, then the engine muted, then the records.
  void ShokShutDown();
  void ExtEmergStop();
  /// Sets the engine's channel factors from the calibration and the sensitivities, and the band
  /// and window of the drive correction from the pulse.
  void TakeCalibration();
  /// The calibration read again, then `TakeCalibration`: at the entry and at every start.
  void ScaleChannels();
  void ConnectRunEntry();
  void EnterRunScreen();
  void ShowRunPanels();
  /// They follow the pulse's shape, which a recalled test may change.
  void ShowMeterTitles();
  void ClearLastPulse();
  void LeaveRunScreen();
  void ShowRunButtonReady(bool enabled);
  /// Stops the run's timers and asks the unit to cut the drive, unless that is under way.
  void CutDrive();
  /// False when the engine did not take the master volume's 0.
  bool MuteEngine();
  bool ending_test_ = false;  ///< End Test is running, and the shutdown may not start it again.

  // frame_switch.cpp: the 750 and 1500 ms analysis frames.
  /// Applies `Pulse.long_frame`: restarts the engine for it and rebuilds the reference. False when
  /// that failed (the operator has been told, and the test screen left).
  bool SwitchFrame();
  void ConnectFrameSwitch();
  void ShokBut_Click();
  /// The menu marks and the frame in force follow `Pulse.long_frame`.
  void ShowFrameChoice();
  /// Starts the engine again when it runs in the other frame, with that frame's equalisation.
  void RestartEngineForFrame();

  // run_limits.cpp: the shaker's limits on the next pulse, and the reference offset.
  void TargetAbortCheck(PulseWay way = PulseWay::kAsAsked);
  void VsysLimitCheck();
  void ShokUpBut_Click();
  void ShokDnBut_Click();
  void BacToFullBut_Click();
  /// The menus of the reference steps.
  void ConnectRunLimits();
  /// While the alarms judge the pulses the reference stays; the operator is told so.
  bool ReferenceLocked();
  /// The next pulse's reference from `TgtRatio`, on every box that shows it.
  void ShowNextReference();
  forms::MenuItem AlarmOffNoteText;

  // run_status.cpp: the status box and the log line of every event.
  /// Brings the log's header up to date with `log_.StatusMsg` and appends its line.
  void ShokLogLine();
  /// Pauses the run at the pending step, which the caller has set back to its stage's first.
  void ShowPauseState();
  void SetLogButtons(bool on);
  void ZeroMeters();

  // pulse_measure.cpp: what the last received pulse measured.
  void CalcRcvPulse();
  /// In demonstration: makes the received series from the drive, in place of a transmission.
  void DemoRcvPulse();
  /// Measures and shows the last pulse without judging it again: for a redraw, a change of the
  /// data shown, or a recalled test.
  void ShowRcvPulse();
  MeasureSetup MeasureSetupNow() const;
  /// The received series have had the inputs' own response divided out by a captured equalisation.
  bool InputEqualised() const;
  /// The channels: their readings and their meters.
  void MeasureRcvPulse();
  void ShowControlMeters();

  // pulse_faults.cpp: the fault tests of each stage, and the menu that asks what to do.
  void PulseFault(const std::string& code);
  void AcelRepeat_Click();
  FaultInputs FaultInputsNow() const;
  /// In the ramp: ends the run when the drive could not reach the programmed peak.
  bool StoppedForLowLoopGain();
  /// With the service display on: the figures behind a fault, and the series that raised it.
  void ShowServiceDiagnostics(const std::optional<std::string>& fault);
  /// Where the service display writes its figures: the shaker panel's heading.
  forms::Control& ServiceLabel();
  /// A pulse that passed, or whose fault is not to be shown, goes on to the shaker's limits.
  void HandOver(const std::optional<std::string>& fault);
  /// The tests of the evaluation reach its routines and the run's state through it.
  friend class EvaluationPeer;

  // graph_commands.cpp, graph_refresh.cpp, graph_printing.cpp: the graph's buttons and menus,
  // redrawing it from the shared state, and printing the graph and the log.
  void ConnectGraphCommands();
  /// Redraws the current graph, as `ShokDomain` and the screen choose it.
  void PlotShokGph();
  /// Draws the last pulse over the graph shown, in place of the pulse before: after each pulse.
  void ShowPulseTraces();
  /// Takes a trace off whose channel is switched off.
  void DataSrcChk();
  void DomainBut_Click();
  void ShowDomain();
  void ShokGph_Click();
  /// Keeps the engine alive, and lets a step that waits for it finish, for at most `longest`.
  void SettleEngine(host::Duration longest);
  void DrawReceivedTraces();
  void DrawSpectra();
  void DrawResponseSpectra();
  std::span<const float> FrameOfReference() const;
  ResponseSetup ResponseOfProgram() const;
  DrawingHooks DrawingService();
  void ShokDispDataBut_Click();
  void ConnectGraphPrinting();
  void PrintGphBut_Click();
  void PrintGraph();
  /// The annotation, under the graph.
  void PrintNote(forms::Printer& printer);
  void CopyGraph();
  void EndPrinting();
  void LogPrintBut_Click();
  /// Sets the engine's time-out, in ms, and tells it at once: 0 around a modal menu or dialog,
  /// `kUsualEngineWatchdogMs` after it.
  void SetEngineWatchdog(float ms);
  static constexpr float kUsualEngineWatchdogMs = 4500;
  ShockDomain domain_pick_ = ShockDomain::kTime;
  enum class PrintPick { kNone, kPrint, kClipboard };
  PrintPick print_pick_ = PrintPick::kNone;
  /// The tests of the graph commands reach the unit link and the engine's words through it.
  friend class GraphPeer;

  // test_log.cpp, test_files.cpp, test_recall.cpp: the log panel, the saved tests and recall.
  void ConnectTestLog();
  void ShokTstAnoBut_Click();
  /// Writes the last-test files, and restarts the unit link if the unit's PC watch tripped.
  void SaveLastShok();
  /// Starts a fresh record of the program in force: its summary, an empty log, and no pulse.
  void ShokLogClear();
  /// No full-test pulse, no averages and no end time: the summary's figures as a test starts.
  void ClearRunFigures();
  void ClearAverages();
  /// The average that the summary shows: none before a pulse fit to average.
  std::optional<float> AverageShown(float average) const;
  /// The Save Test button. `log_.TstSaved` is clear afterwards unless the test was saved under
  /// a name. Whether the files of the choice were written: nothing chosen writes none.
  bool LogSaveBut_Click();

  // test_log.cpp
  void ShokTstSumBut_Click();
  void ShokTstLogBut_Click();
  void ShokTstLog_MouseDown(const forms::MouseEvent& mouse);
  /// The summary or the log, as the panel's view asks.
  void ShowLogBox();
  void ShowRecord(const ShockHeader& header, std::string_view log_lines);
  ShockHeader FreshShockHeader() const;
  void LogClearBut_Click();

  // test_files.cpp
  void ConnectTestFiles();
  bool SaveShokTst();
  /// When the operator hears of a failure to write the last test: at once, or when the run has
  /// come to rest.
  enum class LastTestTold { kNow, kAtRest };
  /// Whether the files were written.
  bool StoreLastTest(LastTestTold told);
  ShockTestToSave TestToSave() const;
  /// After a write, when the unit may have tripped its PC watch meanwhile.
  void CheckUnitLink();
  /// Keep-alives resume at once, and the engine's own time-out is the usual one again.
  void EndFileWork(bool watchdog_on);
  /// Remembers the folder and name of the last save or recall while the screen lives.
  RecordDialogs records_{kShockRecords};
  LastTestWriter last_test_writer_{*this, [this] { return run_.mode == RunMode::kIdle; }};

  // test_recall.cpp
  void LogRecallBut_Click();
  void RecallShokTst();
  void RecallLastShok();
  void GetTest(const RecordFiles& record);
  void TakeRecalledPulses(const SeriesFile& series);
  /// The full-test clock of a recalled test, which a Continue counts on from.
  void RestoreFtTime(std::chrono::seconds time);
  /// Its tests read the status words that a recall leaves for the engine.
  friend class RecordsPeer;

  // The state of each concern.
  ProgramSide program_;
  RunSide run_;
  UnitLink link_;
  ShockViews views_;
  LogAndResults log_;

  // The bar along the top.
  forms::Button ShokTestBut, ShokGphMnu, ShokBut, ShokAccesBut, ShokHelpBut, ShokWTH, ShokExitBut;

  // The pulse, on the program screen.
  forms::Frame pulse_panel_;
  Panel shape_group_, level_group_, pre_post_group_;
  std::array<forms::OptionButton, 6> ShokPShape;  ///< By `PulseShape`.
  std::array<forms::OptionButton, 4> PrePulse;    ///< By `PrePostOpt`.
  Checked<forms::TextBox> PeakAccel, PulseDur, PeakVel, PeakDisp;
  forms::TextBox PrePulDur, PostPulDur;
  /// By the label numbers that the panels use: 31 over `PeakAccel`, 5 over `PostPulDur` and 46
  /// its unit.
  forms::Label PeakAccelLbl, PostPulseLbl, PostPulseUnit;
  forms::Label PVlabel, PDLabel;
  forms::Label ShokClock2;

  // Inputs, control and limits, on the program screen.
  Panel SensitivityPanel;
  SensitivityEntry ShokCh1Sen{1, "Off"}, ShokCh2Sen{2, "Off"};
  forms::Label ShokCh2Lbl;
  forms::CheckBox ShokCh1Alm, ShokCh1Abt, ShokCh2Alm, ShokCh2Abt;
  forms::Label ShokCntLbl;
  forms::Frame control_group_;
  forms::OptionButton ShokCntCh1, ShokCntCh2, ShokCntAvg, ShokCntExt;
  forms::Label ShokOfstLabel, ShokCntAlLbl, ShokCntAbLbl, ShokCntDLbl;
  Checked<forms::ComboBox> ShokCntAlDb, ShokCntAbDb, ShokCntDet;
  forms::CheckBox ShokCntAlHi, ShokCntAlLo, ShokCntAbHi, ShokCntAbLo;
  forms::Frame detect_unit_group_;
  forms::OptionButton ShokCntPcBut, ShokCntMsBut;
  Checked<forms::ComboBox> FreqRange;

  // The run schedule, on both screens. Its heading carries the unit's raw status in the service
  // display.
  forms::Frame schedule_panel_;
  forms::Label ScheduleHeading;
  forms::Label EqMLbl, LvlLbl, TPMLbl, TPRepRLbl, TPlbl;
  forms::Frame eq_trigger_group_, pulse_trigger_group_, test_end_group_;
  forms::OptionButton EqManBut, EqAutoBut, TPManBut, TPExtBut, TPAutoBut, TPTotPBut, TPTotTBut;
  Checked<forms::ComboBox> EqLevel, TPRepRBox;
  forms::CheckBox HoldAtEq;
  Checked<forms::TextBox> TPTotPulBox;

  // The shaker and the program, on both screens.
  VsysPanel shaker_panel_{TestKind::kShock};
  forms::Frame polarity_group_;
  forms::OptionButton ShokVsysPolN, ShokVsysPolI;
  forms::Label AbortLite;
  ProgramPanel program_panel_{TestKind::kShock};

  // The run, on the test screen in place of the pulse.
  Panel RunPanel;
  forms::Button ShokRunBut, ShokStopBut, ShokResetBut, ShokUpBut, ShokDnBut;
  forms::Button PolarityABut, PolarityBBut, ShokAlarmOnBut, FullTstRstBut;
  forms::Label ShokCh1AlLite, ShokCh2AlLite;
  forms::Label OutputLite, ExtRunStat, EStopStat, ExtAlarmStat;
  forms::Label ShokSysStatus, ShokClock, FullTstTime;
  forms::ProgressBar CalcBar;
  forms::Picture ShokContOut;

  // The control signal's meters, on the run panel.
  forms::Frame ControlPanel;
  forms::Label ShokAccelMeter, ShokVelMeter, ShokDispMeter, ShokVelMtrUnit, ShokDispMtrUnit;
  forms::Label ShokAccMtrLbl;  ///< The acceleration meter's title, which names a spectrum's peak.
  forms::Label ShokDmdAcc, ShokPulseDisp;
  forms::Button BacToFullBut;
  forms::Label ChannelPanelBut;  ///< Covers the meters: a click shows the channels'.

  // The channels' meters, shown in place of the control signal's.
  forms::Frame ChannelPanel;
  forms::Label DetCntAcc, DetCntVel, DetCntDis, DetCh1Acc, DetCh1Vel, DetCh1Dis;
  forms::Label DetCh2Acc, DetCh2Vel, DetCh2Dis, DetVelLbl, DetDispLbl, DetRef, DetPulseCnt;
  forms::Label DetChanLbl;  ///< The title over the rows, which names a spectrum's peak.
  forms::Button BakToFullBut;
  forms::Label ControlPanelBut;  ///< Covers the channels' meters: a click shows the control's.

  // The graph.
  forms::Picture ShokGph;
  forms::Button DomainBut, ShokDispDataBut, PrintGphBut;
  GraphRegistration time_graph_{kShockTimeGraph,
                                {.picture = &ShokGph, .ShokTsGph = [this] { DrawTimeHistory(); }}};
  GraphRegistration fourier_graph_{kShockFourierGraph, {.picture = &ShokGph}};
  GraphRegistration response_graph_{kShockResponseGraph, {.picture = &ShokGph}};

  // The log, on the test screen in place of the inputs.
  Panel LogPanel;
  forms::TextArea ShokTstLog, ShokBigAnno;
  forms::Button ShokTstAnoBut, ShokTstSumBut, ShokTstLogBut;
  forms::Button LogClearBut, LogRecallBut, LogSaveBut, LogPrintBut;

  // Equalization and calibration, shown in place of the log.
  Panel EqPanel;
  forms::TextArea EqText;
  forms::Button EqCapBut, EqClearBut, EqSaveBut, EqCancelBut;
  forms::Label EqCapStatLite, EqRecPkLbl, EqMemoLbl;
  forms::TextBox EqRecPk, EqMemoBox;

  // Menus that pop up. The help menu, the program's save menu and the shaker menu come with their
  // panels.
  HelpMenu help_menu_;
  forms::PopupMenu LogRecall, ShokPrintLogMenu, DomainMenu, ClrLogWarn, LogSave;
  forms::PopupMenu PrintGphOpt, FileProb, PulseFrame, FullTstRst, AlarmOffNote, OffsetOff, AcelErr;
  forms::MenuItem LogRclPrev, LogRclLast, LogRclCncl;
  forms::MenuItem ShokPrintLogNow, ShokPrintLogClip, ShokPrintLogCncl;
  forms::MenuItem TimeDomain, FrequencyDomain, Shock310, Shock1210, Shock1250;
  forms::MenuItem ClrTstDta, ClrSaveDta, ClrCncl;
  forms::MenuItem LogSaveAs, LogSaveLast, LogSaveCncl;
  forms::MenuItem PrintGphNow, PrintGphClipbd, PrintGphCncl;
  forms::MenuItem FileProbDisplay;
  forms::MenuItem Frame15, Frame08, FrameCncl;
  forms::MenuItem FullTstRstYes, FullTstRstCncl;
  forms::MenuItem OffsetOffNote;
  forms::MenuItem AcelAbort, AcelRepeat;

  // Timers. Only the clock runs from the start.
  forms::Timer EngineTimer{*this, std::chrono::milliseconds(250)};
  forms::Timer AutoTimer{*this, std::chrono::milliseconds(500)};
  forms::Timer CommTimer{*this, std::chrono::milliseconds(500)};
  forms::Timer CardClock{*this, std::chrono::seconds(4)};
  forms::Timer ShokWatchDog{*this, std::chrono::seconds(1)};
  forms::Timer ClockTimer{*this, std::chrono::seconds(1)};

  // engine_link.cpp: after the timers, since closing the engine stops its watchdog.
  EngineLink engine_{link_.StatsView, ShokWatchDog};
};

}  // namespace quorvel
