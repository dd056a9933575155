/*
 * Builds the list of control names and tip texts for one screen. `TipsOf` picks the tables that
 * apply to the screen, and `Expand` fills in the screen's prefix and the kind of test, splits rows
 * that name several controls and numbers the members of control arrays. Tables shared by several
 * screens write "*" where names or texts differ, while tables of a single screen spell its names
 * out. Nothing here looks a name up on a screen or removes duplicates, so a control must occur
 * only once among the tables joined for a screen.
 */
#include "operator/common/tip_lists.h"

#include <span>
#include <sstream>

#include "platform/forms/control.h"
#include "platform/text/strings.h"

namespace quorvel {
namespace {

/// In `controls`, names are separated by blanks and "*" stands for the screen's prefix. In `text`,
/// "*" stands for the kind of test.
struct Row {
  // A name may carry its own index, as "SpgmCtlBut(0)" does, when the members of an array need
  // different texts. `members` then stays 0.
  const char* controls;
  // Fixed for the screen: it cannot follow the state of a run, so a control with two meanings
  // needs both of them in its text.
  const char* text;
  /// When given, the controls are arrays, and this many members of each get the text.
  size_t members = 0;
};

// Joined into the random and sine program screens and the shock screen. "*Ch1Sen" becomes
// "RpgmCh1Sen", "SpgmCh1Sen" or "ShokCh1Sen". The run screens of random and sine do not take this
// table, and their access button is spelled differently, "*AccessBut" in place of "*AccesBut".
constexpr Row kEveryEditor[] = {
    {"*AccesBut", "Password Access panel"},
    {"*GphMnu", "Graph layout panel"},
    {"*Ch1Sen", "Channel 1 input sensitivity in mV/g"},
    {"*Ch2Sen", "Channel 2 input sensitivity in mV/g"},
    {"*VsysShkr", "Vibration system designator (optional)"},
    {"*VsysSysBut", "Vibration system save/recall"},
    {"*VsysPay", "Payload weight (required for system level check)"},
    {"*VsysArm", "Shaker armature weight (required for system level check)"},
    {"*VsysMxd", "Shaker armature displacement, peak to peak (required for system level check)"},
    {"*VsysUnitBut", "English or Metric units"},
    {"*VsysGph", "Projected vibration system operating level based on a non-resonant load"},
    {"*PgmNew", "Recall the standard Preferences test program"},
    {"*PgmRcal", "Recall a previously Saved/Named test program"},
    {"*PgmSav", "Save this test program, including the Run * Test screen parameters"},
    {"*PgmName", "Test program name (optional)"},
    {"*PgmDate", "Test program saved date (automatic)"},
    {"*PgmMemo", "Test program notes (optional)"},
    {"*ExitBut", "Return to the main menu"},
};

// This text and those below serve controls whose names differ by more than the prefix, so that one
// shared row could not reach them. This one is for "*VsysAlrm" on the break point editors and
// "ShokVsysAbrt" on the shock screen. A change of wording reaches every row that uses the
// constant.
constexpr char kSystemAbort[] =
    "Shut the system down if System levels are exceeded during run time";
// For "RpgmBkptFq3", a single control, and for the whole array "SFrq" of the sine editor.
constexpr char kBreakPointFrequency[] = "Break Point Frequency in ascending order";
// The shock screen uses this twice, for "ShokTstAnoBut" through `kEveryRun` and for
// "ShokTstLogBut" in its own table.
constexpr char kNotationSwitch[] = "Toggles between the Test Log and graph Annotation panels";
constexpr char kOutputLevel[] = "Controller output signal level";
// For "RrunSysStat" and "ShokSysStatus"; the sine run has no row with this text.
constexpr char kControlStatus[] = "Current Controller control status";
constexpr char kAlarmSwitch[] = "Alarm/Abort activate/deactivate";
// The random editor has a named button for each way of starting, the sine editor members 0 and 1
// of one array. That is why this text and the next are used in both tables.
constexpr char kManualStart[] = "Start and stop the test with the buttons on the screen";
constexpr char kExternalStart[] = "Start and stop the test with the External Interface 'RUN' input";
constexpr char kShowsControlLevels[] =
    "Displays the Control Function vibration levels or Calibration Data and Frequency";
constexpr char kShowsChannelLevels[] =
    "Displays the different channel vibration levels/Calibration Data and Frequency";

// For the random and sine program screens. The names without "*" are the same on both, so the
// prefix leaves them alone. The shock screen does not take this table, and its system abort box
// has a row in `kShock` instead.
constexpr Row kBreakPointEditors[] = {
    {"DemoBut", "Switches between Operate and Demo modes"},
    {"ZoomButton", "Graph Zoom in function"},
    {"*BkptTst", "Go to the Run * Test screen with this program"},
    {"*BkptDel", "Deletes the active Break Point"},
    {"*BkptIns", "Inserts a Break Point lower in frequency than the active"},
    {"*BkptAdd", "Add a new Break Point to the bottom of the list"},
    {"*BkptClr", "Deletes all Break Points"},
    {"*VsysAlrm", kSystemAbort},
    {"*ScdTrT", "Total time to run at Full Test level (hh:mm:ss)"},
};

// The sine editor stays out of this table: it offers its control modes through the array
// "SpgmCtlBut" and has rows of its own for them. In the last row both columns use the mark, so
// that "*But" becomes "RpgmBut" with "Random Test screen", or "ShokBut" with "Shock Test screen".
constexpr Row kRandomAndShockEditors[] = {
    {"*Ch1Alm", "Channel 1 Alarm activate/deactivate"},
    {"*Ch2Alm", "Channel 2 Alarm activate/deactivate"},
    {"*Ch1Abt", "Channel 1 Abort activate/deactivate"},
    {"*Ch2Abt", "Channel 2 Abort activate/deactivate"},
    {"*CntCh1", "Control on Channel 1"},
    {"*CntCh2", "Control on Channel 2"},
    {"*CntAvg", "Control on Average of Channel 1 and 2"},
    {"*CntExt", "Control on line maximum of Channel 1 or 2 (Extremel)"},
    {"*CntAlDb", "Alarm level relative to the test specification"},
    {"*CntAbDb", "Abort level relative to the test specification"},
    {"*CntAlHi", "Upper acceleration Alarm activate/deactivate"},
    {"*CntAlLo", "Lower acceleration Alarm activate/deactivate"},
    {"*CntAbHi", "Upper acceleration Abort activate/deactivate"},
    {"*CntAbLo", "Lower acceleration Abort activate/deactivate"},
    {"*But", "* Test screen"},
};

// The random editor must not take this table, since `kRandomEditor` already has "RpgmVsysMxf" with
// the text for a random force rating. Joining both would give that control two tips.
constexpr Row kSineAndShockEditors[] = {
    {"*VsysMxf", "System sine force rating: Amplifier+Shaker (required for system level check)"},
    {"*VsysMxV",
     "System sine peak velocity rating: Amplifier+Shaker (required for system level check)"},
};

// Joined into both run screens and the shock screen. The four "Log" buttons have the same name on
// each of them, and only the last row depends on the prefix.
constexpr Row kEveryRun[] = {
    {"LogClearBut", "Clears the Test Log or graph Annotation panels"},
    {"LogRecallBut", "Recalls a previous test Data Set and Program"},
    {"LogSaveBut", "Saves the current test Data Set to disk"},
    {"LogPrintBut", "Prints the current Test Log"},
    {"*TstAnoBut", kNotationSwitch},
};

// The shock screen must not take this table: its "*ExitBut" would become "ShokExitBut", which
// already has a tip from `kEveryEditor`, about returning to the main menu. Here the button leads
// back to the program screen instead, and the second "*" puts the kind of test into that text.
constexpr Row kRandomAndSineRuns[] = {
    {"*AccessBut", "Password Access panel"},
    {"*ExitBut", "Return to the Program * Test screen"},
    {"*SysName", "Vibration System, edit on Program * Test screen"},
    {"*SysLoad", "Payload weight, edit on Program * Test screen"},
    {"*SysMtrBut", "System Level monitor on/off. Assumes a non-reactive load"},
    {"*SysMeter", "System Level monitor. Assumes a non-reactive load"},
    {"*StatLite", kOutputLevel},
    {"LogMarkBut", "Marks the Test Log with the current time and acceleration levels"},
    {"*TimerTETlbl", "Time elapsed since first Start command"},
    {"*TimerTFTlbl", "Total combined time running at the Full Test level"},
    {"*TimerHoldBut", "Manually Stops or Starts the timer"},
    {"*TimerResetBut", "Provides specific timer resets"},
    {"*ZoomBut", "Graph Zoom in function"},
    {"*DDispTGph", "Upper Graph layout panel"},
    {"*DDispTDta", "Upper Graph display data"},
    {"*DDispBGph", "Lower or single Graph layout panel"},
    {"*DDispBData", "Lower or single Graph display data"},
    {"*PrtGphBut", "Save, Print or Recall test Data Set"},
    {"*BDispBut", "Single Graph display"},
    {"*DDispBut", "Dual Graph display"},
};

// The sine run has no part in this table, because `kSineRun` holds a row for "SrunStopBut" with a
// text that leaves out Alt+S. Taking both would list that button twice.
constexpr Row kRandomAndShockRuns[] = {
    {"*UpBut", "Manually raise control level 1 dB/click. Alarms must be off"},
    {"*DnBut", "Manually lower control level 1 dB/click. Alarms must be off"},
    {"*StopBut", "Manual Stop, also: Alt+S or Escape when running"},
    {"*ResetBut", "Clear Servo for a cold Start"},
    {"*RunBut",
     "Start running, Manual go to Full Test, Hold servo output constant(open loop) or Resume "
     "normal servo"},
};

// None of these names has a prefix, so the same three controls are named for the sine run and the
// shock screen.
constexpr Row kSineAndShockRuns[] = {
    {"ExtRunStat", "External Interface 'RUN' status, Green=Run, Red=Stop"},
    {"EStopStat", "External Interface 'Emergency Stop' status, Green=Run, Red=Stop"},
    {"ExtAlarmStat", "External Interface 'Alarm' status, Green=Run, Red=Alarm"},
};

// Full names, as only the random program screen takes this table. "RpgmVsysClip" is one box for
// two settings, which is why its text names both the clip level and the Kurtosis target.
constexpr Row kRandomEditor[] = {
    {"RpgmBkptFq3", kBreakPointFrequency},
    {"RpgmBkptG23", "Break Point acceleration density in g2/Hz"},
    {"RpgmBkptSl3", "Slope in dB/octave of segment below the active Break Point"},
    {"RpgmBkptSl4", "Slope in dB/octave of then segment above the active Break Point"},
    {"RpgmCntDet", "Percent of the spectrum that must be outside a limit for an Alarm or Abort"},
    {"RpgmCntBWBut", "Count the detection percentage in linear band width"},
    {"RpgmCntOctBut", "Count the detection percentage in octaves"},
    {"RpgmScdPtLvl", "Pretest equalization level in dB below Full Test"},
    {"RpgmScdHldBut", "Hold at the Pretest level until Full Test is selected"},
    {"RpgmScdAtoBut", "Go to Full Test as soon as the Pretest is equalized"},
    {"RpgmScdManBut", kManualStart},
    {"RpgmScdExtBut", kExternalStart},
    {"RpgmScdTstBut", "Shut down after the total run time"},
    {"RpgmScdContBut", "Run without pauses"},
    {"RpgmScdCycBut", "Run in timed On/Off cycles"},
    {"RpgmScdOn", "On time of each cycle (hh:mm:ss)"},
    {"RpgmScdOff", "Off time of each cycle (hh:mm:ss)"},
    {"RpgmVsysMxf",
     "System random force rating: Amplifier+Shaker (required for system level check)"},
    {"RpgmVsysClip", "Drive signal clip level in volts, or the Kurtosis target"},
    {"DriveSigClip", "Clip the peaks of the drive signal"},
    {"KurtLevel", "Control the Kurtosis of the vibration (3 is Gaussian)"},
};

// The row of alarm lamps names 12 controls that share one text, so the 15 rows give 26 tips. Its
// names are spread over two literals, which the compiler joins. The blank at the end of the first
// one is needed, or "RrunCh1LAbLite" and "RrunCh2AlmLbl" would run together into one name.
constexpr Row kRandomRun[] = {
    {"RrunCntrlBut", "Return from a manually set level to the programmed level"},
    {"RrunCntrlLbl", "Vibration levels of the control signal"},
    {"RrunCtlRef", "Programmed Full Test acceleration"},
    {"RrunDmdAcc", "Acceleration that the servo is aiming for now"},
    {"RrunAccelMeter", "Measured control acceleration, rms"},
    {"RrunVelMeter", "Control velocity, peak"},
    {"RrunDispMeter", "Control displacement, peak to peak"},
    {"RrunResumeBut", "Restart the test with the drive spectrum it had when it stopped"},
    {"RrunStartSrcBut", "Start from the programmed drive, or from the drive of the recalled test"},
    {"RrunSysStat", kControlStatus},
    {"RrunAlmOffBut", kAlarmSwitch},
    {"RrunCh1AlmLbl RrunCh1AbtLbl RrunCh1UAlLite RrunCh1LAlLite RrunCh1UAbLite RrunCh1LAbLite "
     "RrunCh2AlmLbl RrunCh2AbtLbl RrunCh2UAlLite RrunCh2LAlLite RrunCh2UAbLite RrunCh2LAbLite",
     "Alarm status: D.Gray=not enabled, L.Gray=enabled/not active, Light col.=active, Bright "
     "col.=violation"},
    {"RrunTimerTRClbl", "Time remaining to run at Full Test level for a timed shutdown test"},
    {"RrunTimerTTClbl", "Time until the next On or Off cycle"},
    {"RrunAvgBut", "Data averaging panel"},
};

// Break points come in 11 rows, members 0 to 10, and the "Cnst" arrays have 10 members, one for
// each gap between two neighbours. These first eight rows give 4 times 11 and 4 times 10, together
// 84 tips. The indexes of "SpgmCtlBut" do not follow the enumerators of `ControlMode`: button 0 is
// channel 1, whose value is 1, and button 2 is the average, whose value is 0.
constexpr Row kSineEditor[] = {
    {"SAcl", "Break Point Acceleration, peak", 11},
    {"SVel", "Break Point Velocity, peak", 11},
    {"SDsp", "Break Point Displacement, peak to peak", 11},
    {"SFrq", kBreakPointFrequency, 11},
    {"SAclCnst", "Constant Acceleration between these two Break Points", 10},
    {"SVelCnst", "Constant Velocity between these two Break Points", 10},
    {"SDspCnst", "Constant Displacement between these two Break Points", 10},
    {"SFrqCnst", "Step in level at one Frequency between these two Break Points", 10},
    {"SpgmCtlBut(0)", "Channel 1 control"},
    {"SpgmCtlBut(1)", "Channel 2 control"},
    {"SpgmCtlBut(2)", "Channel 1&2 averaged control"},
    {"SpgmCtlBut(3)", "Channel 1 or 2 maximum control (Extremel)"},
    {"SpgmCtlBut(4)", "Channel 1 control, Channel 2 Resonance search"},
    {"SpgmCtlResQ SpgmCtlResQLbl", "Resonance Search resonance criteria"},
    {"SpgmCtlTrpSen SpgmScdPtLvlLbl", "Start-up open loop detector sensitivity"},
    {"SpgmSwpMode",
     "Frequency sweep mode: Logarithmic, Linear, Step to Breakpoint or 1 Hz or Calibration"},
    {"SpgmSwpRate", "Sweep rate, or dwell time at each step"},
    {"SpgmSwpRateUnits", "Changes the units of the sweep rate or dwell time"},
    {"SpgmSwpResDTime", "Time to dwell at each resonance, in minutes"},
    {"SpgmRunScdBut(0)", kManualStart},
    {"SpgmRunScdBut(1)", kExternalStart},
    {"ScheduledTest(0)", "Shut down after the total run time"},
    {"ScheduledTest(1)", "Shut down after the total sweep cycles"},
    {"SpgmScdSwCyc", "Sweep cycles for shut down (1 cycle=return to start)"},
};

// The arrow texts describe both the sweep and the manual use, since a tip stays the same when the
// operator changes the mode. "FrqLeftAroBut" and "FrqRightAroBut" are arrays of 3, and each member
// gets the whole text.
constexpr Row kSineRun[] = {
    {"DetailsButton", kShowsControlLevels},
    {"ControlButton", kShowsChannelLevels},
    {"DeviceID", "Enter the Calibration device ID for the sensitivity report"},
    {"SrunTimerTRClbl",
     "Time remaining to run at Full Test level for a timed shutdown test or remaining dwell time"},
    {"CycleCtrLbl", "Sweep cycles run, or remaining in a scheduled test"},
    {"SweepCycRst", "Resets the sweep cycle counter"},
    {"AutoSwpStrtChk", "Start sweeping as soon as the reference level is reached"},
    {"AutoSwpStrtUp", "The automatic sweep starts upward"},
    {"AutoSwpStrtDn", "The automatic sweep starts downward"},
    {"SingleButton", "Stop the sweep at the end breakpoint"},
    {"ContButton",
     "Auto reverse sweep direction at the end breakpoints or Auto shut down and reset for "
     "Calibration"},
    {"SweepRateFast", "Sweep faster than programmed"},
    {"SweepRatePgm", "Sweep at the programmed rate"},
    {"SweepRateSlow", "Sweep slower than programmed"},
    {"SrunSweepRate", "Sweep rate or dwell time in use"},
    {"FrqAutoBut", "The Frequency follows the sweep"},
    {"FrqManBut", "The Frequency is moved with the arrows"},
    {"FrqLeftAroBut",
     "Sweep: Starts and stops the sweep or resets Frequency down. Manual: Moves the Frequency down",
     3},
    {"FrqRightAroBut",
     "Sweep: Starts and stops the sweep or resets Frequency up. Manual: Moves the Frequency up", 3},
    {"SrunStopBut", "Manual Stop, also: Escape when running"},
    {"ClearDataButton", "Clears the measured data from the graphs"},
    {"SrunServoOnBut", "Start a new test"},
    {"SrunServoCntBut", "Continue the test from where it stopped"},
    {"SrunServoUpAro",
     "Servo: Increases the servo reference acceleration. Manual: Increases the signal output "
     "voltage"},
    {"SrunServoDnAro",
     "Servo: Decreases the servo reference acceleration. Manual: Decreases the signal output "
     "voltage"},
    {"SrunServoServoBut", "The servo holds the reference acceleration"},
    {"SrunServoManBut", "The output is set with the arrows (open loop)"},
    {"ExtRunLite", "The test starts and stops with the External Interface 'RUN' input"},
    {"GainUpLite", "Flashes while the output signal is on"},
    {"ArrowsKey", "Selects keyboard Arrow key control of output signal level and frequency"},
    {"ServoSpeed", "How quickly the servo corrects the output"},
    {"TripSens", "Start-up open loop detector sensitivity (also on program screen)"},
};

// The shock screen both edits and runs a test, so this table mixes the two, and "ShokTestBut"
// describes the switch in both directions. "ShokPShape" covers members 0 to 4 and "PrePulse"
// members 0 to 3. The two polarity buttons share a row because their names are separated by a
// blank. Rows for controls that other screens also have, such as the sensitivities or the log
// buttons, come from the shared tables and must not be repeated here.
constexpr Row kShock[] = {
    {"ShokTestBut", "Switches between the Program and Run Shock Test screens"},
    {"ShokPShape", "Shape of the main pulse", 5},
    {"PeakAccel", "Peak Acceleration of the pulse. Enter any two of the four values"},
    {"PeakVel", "Peak Velocity of the pulse. Enter any two of the four values"},
    {"PulseDur", "Duration of the main pulse in ms. Enter any two of the four values"},
    {"PeakDisp", "Displacement, peak to peak. Enter any two of the four values"},
    {"PrePulDur", "Duration of the Pre-pulse in ms"},
    {"PostPulDur", "Duration of the Post-pulse in ms"},
    {"PrePulse", "Pre and Post pulses that bring the shaker back to rest", 4},
    {"ShokCntDet", "Time that the pulse must be outside a limit for an Alarm or Abort"},
    {"ShokCntPcBut", "Detect time in percent of the pulse length"},
    {"ShokCntMsBut", "Detect time in ms"},
    {"FreqRange", "Highest frequency that the servo controls"},
    {"DomainBut", "Time History, Fourier Spectrum or Shock Response Spectrum display"},
    {"EqMLbl", "How the pulses that equalize the shaker are triggered"},
    {"EqManBut", "Trigger each equalization pulse manually"},
    {"EqAutoBut", "Equalization pulses follow each other automatically"},
    {"EqLevel", "Equalization level in dB below Full Test"},
    {"TPMLbl", "How the Full Test pulses are triggered"},
    {"TPManBut", "Trigger each test pulse manually"},
    {"TPExtBut", "Trigger each test pulse with the External Interface 'RUN' input"},
    {"TPAutoBut", "Test pulses follow each other automatically"},
    {"TPTotPBut", "End the test after a number of pulses"},
    {"TPTotTBut", "End the test after a total time"},
    {"TPTotPulBox", "Total test pulses, or total test time (hh:mm:ss)"},
    {"TPRepRBox", "Seconds from one test pulse to the next"},
    {"ShokVsysPolN", "Accelerometer and conditioner give a positive signal as the table moves up"},
    {"ShokVsysPolI", "Accelerometer or conditioner inverts: negative signal as the table moves up"},
    {"ShokVsysAbrt", kSystemAbort},
    {"ChannelPanelBut", kShowsControlLevels},
    {"ControlPanelBut", kShowsChannelLevels},
    {"ShokAlarmOnBut", kAlarmSwitch},
    {"ShokCh1AlLite",
     "Ch1 Alarm status: D.Gray=not enabled, L.Gray=enabled/not active, yellow=alarm, red=abort"},
    {"ShokCh2AlLite",
     "Ch2 Alarm status: D.Gray=not enabled, L.Gray=enabled/not active, yellow=alarm, red=abort"},
    {"PolarityABut PolarityBBut", "Reverses the direction of the pulse"},
    {"OutputLite", "Drive: Blue=pulse sent, Green=pulse evaluated, Red=no pulse or shut down"},
    {"FullTstTime", "Time the automatic Full Test has been firing (hh:mm:ss)"},
    {"FullTstRstBut", "Resets the Full Test time"},
    {"EqRecPk", "Peak volts of the calibration pulse, as the external instrument shows them"},
    {"EqMemoBox", "Notes kept with the equalization"},
    {"EqCapBut", "Captures the equalization from the calibration pulse just received"},
    {"EqClearBut", "Clears the captured equalization back to none"},
    {"EqSaveBut", "Saves the equalization of this frame and leaves the calibration"},
    {"EqCancelBut", "Leaves the calibration and restores the equalization that was in force"},
    {"ShokSysStatus", kControlStatus},
    {"ShokContOut", kOutputLevel},
    {"ShokDispDataBut", "Graph display data"},
    {"PrintGphBut", "Prints the graph with the test summary and notes, or copies it"},
    {"ShokGph", "Click => Measures the last pulse again and redraws it"},
    {"ShokTstSumBut", "Shows the Test Log History below the test summary"},
    {"ShokTstLogBut", kNotationSwitch},
    {"ShokTstLog", "Control+Click => Displays the Test Log History"},
};

// One row for members 0 to 11, which all show the same text.
constexpr Row kCompensationTable[] = {{"Compensation", "Sensitivity compensation factors", 12}};

// This panel and the two after it are expanded without a prefix or a kind of test. Their names
// must therefore be complete, and a "*" in a row would simply disappear.
constexpr Row kAccess[] = {
    {"AccesTextBox", "Enter the Level 1 or Master password"},
    {"AcsAllLbl", "What every operator may do"},
    {"AcsLvl1Lbl", "What the Level 1 password allows"},
    {"AccesEditBut", "Edit the permissions and, as Master, the passwords"},
    {"AccesDemoBut", "Switches between Operate and Demo modes"},
    {"AccesRevBut", "Revert to the access level All"},
    {"AccesOkBut", "Closes the Password Access panel"},
};

constexpr Row kDataAverage[] = {
    {"AvgMnuRst", "Restarts the averaging"},
    {"AvgMnuAvg", "Weight of the newest spectrum in the average. All weights every one alike"},
    {"FullBwAvg", "Over-all acceleration from entire Quorvel band width"},
    {"SpecBwAvg", "Over-all acceleration from the programmed spectrum band only"},
};

// The texts cannot name the kind of test here, so a box whose meaning depends on it lists the
// choices, as in "Velocity or Alarm line(s)".
constexpr Row kGraphPanel[] = {
    {"GphMnuFst", "Frequency or time at the left edge of the graph"},
    {"GphMnuFend", "Frequency or time at the right edge of the graph"},
    {"GphMnuGst", "Level at the bottom of the graph"},
    {"GphMnuGend", "Level at the top of the graph"},
    {"GphMnuRef", "Displays the Acceleratior or Spectrum reference line"},
    {"GphMnuAlrm", "Displays the Velocity or Alarm line(s)"},
    {"GphMnuAbrt", "Displays the Displacement or Abort line(s)"},
    {"GphMnuDflt", "Recalls the graph layout of the program file"},
    {"GphMnuAuto", "Fits the graph to the test program"},
};

// The tips come out in the order of `lists`, and within a list in the order of its rows. For
// example, "*ExitBut" with "Return to the Program * Test screen", expanded with "Srun" and "Sine",
// gives "SrunExitBut" and "Return to the Program Sine Test screen".
std::vector<Tip> Expand(std::initializer_list<std::span<const Row>> lists,
                        std::string_view prefix = "", std::string_view test = "") {
  std::vector<Tip> tips;
  for (const std::span<const Row> list : lists) {
    for (const Row& row : list) {
      // Made once for a row and copied into each of its tips. Every "*" is replaced, so a text
      // cannot show one.
      const std::string tip = text::ReplaceAll(row.text, "*", test);
      // The prefix goes in before the names are split, so each name in a row can have its own
      // mark. A prefix with a blank in it would break a name in two.
      std::istringstream names(text::ReplaceAll(row.controls, "*", prefix));
      // Reading with `>>` skips runs of blanks, so extra ones between names do no harm, and a row
      // without names gives no tip.
      for (std::string name; names >> name;) {
        // Only a count of 0 stands for a plain control. A count of 1 would still go through the
        // loop below and name member 0 of an array.
        if (row.members == 0) tips.push_back({name, tip});
        // Numbered from 0, so 11 members end at index 10. With several names in a row, each of
        // them would get this many tips.
        for (size_t i = 0; i < row.members; ++i) tips.push_back({forms::Indexed(name, i), tip});
      }
    }
  }
  return tips;
}

}  // namespace

// The result is built anew at each call and owns its strings. To add a control, put it into the
// narrowest table whose screens all have it, then check the joined tables below for the same name.
std::vector<Tip> TipsOf(TipScreen screen) {
  switch (screen) {
    case TipScreen::kRandomProgram:
      return Expand({kEveryEditor, kBreakPointEditors, kRandomAndShockEditors, kRandomEditor},
                    "Rpgm", "Random");
    case TipScreen::kRandomRun:
      // Names on the run screens start with "Rrun" or "Srun", those on the program screens with
      // "Rpgm" or "Spgm". The prefix must match the tables listed, because the single-screen
      // tables already have it written into their names.
      return Expand({kEveryRun, kRandomAndSineRuns, kRandomAndShockRuns, kRandomRun}, "Rrun",
                    "Random");
    case TipScreen::kSineProgram:
      return Expand({kEveryEditor, kBreakPointEditors, kSineAndShockEditors, kSineEditor}, "Spgm",
                    "Sine");
    case TipScreen::kSineRun:
      return Expand({kEveryRun, kRandomAndSineRuns, kSineAndShockRuns, kSineRun}, "Srun", "Sine");
    case TipScreen::kShock:
      // Takes the editor tables and the run tables together, as one screen does both jobs. Left
      // out are `kBreakPointEditors` and `kRandomAndSineRuns`, the latter because of its different
      // exit button.
      return Expand({kEveryEditor, kRandomAndShockEditors, kSineAndShockEditors, kEveryRun,
                     kRandomAndShockRuns, kSineAndShockRuns, kShock},
                    "Shok", "Shock");
    // The inner braces make a list of one table, which `Expand` handles like any longer list.
    case TipScreen::kCompensationTable: return Expand({kCompensationTable});
    case TipScreen::kAccess: return Expand({kAccess});
    case TipScreen::kDataAverage: return Expand({kDataAverage});
    case TipScreen::kGraphPanel: return Expand({kGraphPanel});
  }
  // Reached by a value that has no case above; such a screen gets an empty list.
  return {};
}

}  // namespace quorvel
