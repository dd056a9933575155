#pragma once

#include <array>
#include <limits>

// What the sine loop remembers from one tick to the next. The run screen holds it, and the run
// controls reach into it. Levels are g peak, or lbf peak where they stand for a force.

namespace quorvel {

/// Servo ticks of drive that the loop remembers: enough for a measurement to show one at 2 Hz.
inline constexpr int kRememberedDrives = 64;
/// Some six seconds, over which a slow sweep's gain shows its slope.
inline constexpr int kSharpnessTicks = 256;

enum class Direction { kDown, kUp };

/// Measurements of the structure's gain that a sweep remembers, to foretell it a little way ahead:
/// enough for a sweep of half an octave a minute to fill the span of frequency that a fit takes.
inline constexpr int kTrendSamples = 256;

/// The structure's gain, as the input showed it, against the frequency of the drive that each
/// measurement answers: a ring, in natural logarithms.
struct GainTrend {
  std::array<double, kTrendSamples> log_hz{};
  std::array<double, kTrendSamples> log_gain{};
  int newest = 0;
  int count = 0;       ///< Filled, up to all of them.
  bool force = false;  ///< Of the force, not the table's acceleration.
};

/// A resonance that a sweep has passed over.
struct SweptMode {
  double log_hz = 0;  ///< Of its peak, natural logarithm.
  double ring = 0;    ///< Seconds that it takes to ring up on its peak: Q / (π f0). 0 for none.
};

/// A structure swept through a mode answers as it would standing at a frequency that follows the
/// drive's with the mode's group delay: its ring-up on its peak, less off it. In natural
/// logarithms, now and at each remembered servo tick.
struct LaggingAnswer {
  SweptMode mode;  ///< The latest passed over.
  double log_hz = 0;
  std::array<double, kRememberedDrives> recent_log_hz{};
};

/// How many guesses the loop weighs of the time that the structure under the control sensor takes
/// to ring up to a new drive.
inline constexpr int kRingUpGuesses = 6;

/// What the input is expected to show by now of the drives given, under each guess of the
/// structure's ring-up, and how far each guess has strayed from what the input then showed.
struct RingUp {
  std::array<float, kRingUpGuesses> shown{};
  /// The sum of the squares of each guess's tick-to-tick errors, in natural-log units.
  std::array<double, kRingUpGuesses> misfit{};
  /// The logarithm of the input over `shown` at the latest tick that told.
  std::array<double, kRingUpGuesses> last{};
  /// The least and the most of that logarithm under the guess of no ring-up, over the ticks told.
  double least_share = 0;
  double most_share = 0;
  int told_ticks = 0;  ///< Telling ticks in a row, up to the latest.
  int chosen = 0;
  int by_misfit = 0;  ///< The guess that the misfits alone would choose, taken at once.
};

/// Whether the readings answer the drive: over the latest ticks, the logarithms of each reading and
/// of the drive that it answers, both over the demand, and of the frequency that drive was played
/// at. The latest at `newest`, and `count` of them in all since the watch last began.
struct AnswerWatch {
  static constexpr int kTicks = 480;
  std::array<float, kTicks> log_read{};
  std::array<float, kTicks> log_drive{};
  std::array<float, kTicks> log_hz{};
  int newest = 0;
  int count = 0;
  bool force = false;  ///< The force governed them.
};

/// A break-point step is made with the drive all but off.
/// The loop ticks every 25 ms.
inline constexpr double kSineTicksPerSecond = 40;

enum class DwellPhase { kDwelling, kRampingDown, kDriveOff, kStepped, kRampingUp };

/// What stood at the end of a break-point dwell.
struct DwellRecord {
  float channel1 = 0;
  float channel2 = 0;
  float control = 0;
  float drive = 0;  ///< Per cent of full scale.
};

struct SweepState {
  float Freq = 0;  ///< Hz
  bool SweepUp = true;
  /// The break point behind `Freq`: the segment's lower one going up, its upper one going down.
  int BkptSeg = 0;
  bool AutoSweep = false;  ///< The frequency mode is Sweep, not Manual.
  bool Sweeping = false;   ///< The loop moves the frequency.
  float SweepRate = 0;     ///< Log: oct/min. Linear: Hz/s. Otherwise seconds at each step.
  float SweepCycCnt = 0;   ///< Remaining under the cycle schedule, otherwise accumulated.

  bool AutoStartArmed = false;  ///< The sweep is to start by itself once the level is reached.
  bool StartPressed = false;    ///< The run is a new one, not one continued.

  // Stepped sweeps.
  DwellPhase DwellState = DwellPhase::kDwelling;
  float DwellTime = 0;         ///< Seconds spent at this step.
  float FreqPrev = 0;          ///< The last whole-hertz step.
  bool AtEndBkpt = false;      ///< A step has reached an end: the next tick reverses.
  bool FirstStepDone = false;  ///< Of this run.
  DwellRecord CalPt;

  bool DemandDropped() const {
    return DwellState == DwellPhase::kRampingDown || DwellState == DwellPhase::kDriveOff;
  }
};

struct SineInput {
  float Ch1Accel = 0;
  float Ch2Accel = 0;
  float CtlAccel = 0;
  float CalSensAvg = 0;  ///< mV/g of the sensor on channel 2, taking channel 1 for the truth.
  float CalSens = 0;     ///< The same, compensated. Calibrate only.
};

/// What the force sensor has read for each g of the table, under force limiting: enough to tell a
/// sensor that fails, in part or whole, from a structure whose force per g changes with the
/// frequency or with the table's own motion.
struct ForceWatch {
  /// lbf for each g: the least that the structure can still be putting on the sensor, from what it
  /// has read, where none of its resonances rings on. 0 until it has read something that tells.
  float PerG = 0;
  float Hz = 0;     ///< The frequency at the latest tick watched.
  float Table = 0;  ///< The table's level then, g.
  // The table's recent rises and falls of level, in natural-log units, for as long as a resonance
  // of the load may still be catching up with them: it reads low after a rise, high after a fall.
  float Rise = 0;
  float Fall = 0;
  int FallenTicks = 0;  ///< Ticks for which it has read less than the structure could be giving.
  int Unwatched = 0;    ///< Ticks since the latest one watched, for a table too still to tell.
  // What it has read for each g, allowing for the lag, since the measurements told of the fall: a
  // resonance that rang the reading down goes on moving it.
  float LowestRead = 0;
  float HighestRead = 0;
  float Deepest = 0;  ///< The least it has read for each g since it came into doubt.
  int DeepestAt = 0;  ///< The tick in doubt at which it first read that least.
  // What it read for each g the tick before, in doubt, and the table's level then.
  float Previous = 0;
  float PreviousTable = 0;
  int StillTicks = 0;  ///< Ticks in doubt for which both have barely moved.
  /// The tick in doubt by which the measurements had told, 0 until they have, -1 once an early
  /// end has been given up and the whole measurement must tell.
  int MeasuredAt = 0;
  float DoubtTable = 0;  ///< The table's level when the reading came into doubt, g.
  int EarlyFrom = 0;     ///< The tick in doubt from which an early loss is watched, 0 if none.
  float EarlyLow = 0;    ///< The least and the most it has read for each g since then.
  float EarlyHigh = 0;
  float EarlyComeBack = 0;  ///< The most by which it has read over `Deepest` since then.
  /// What it read for each g, as it came, over the latest ticks watched (0 for a tick that told
  /// nothing): how the reading came down to where it rests. The latest at `Newest`, and
  /// `Remembered` of them in all.
  std::array<float, 256> Reads{};
  int Newest = 0;
  int Remembered = 0;
};

struct SineServo {
  float RefLvl = 0;           ///< The demand.
  bool ServoOn = false;       ///< The drive mode is Servo, not Manual.
  bool ServoEngaged = false;  ///< The loop has been started.
  bool GainHeld = false;      ///< The gain arrows have set `RefLvl`, not the break points.
  bool AtFullTest = false;    ///< The level is within 10 % of the demand now.
  bool FullLogged = false;    ///< It has been so once in this run.
  bool Answered = false;      ///< Since the start, the input has answered the drive.
  int AnswerTicks = 0;        ///< Ticks in a row for which it has read an answer.
  int UnansweredTicks = 0;    ///< Ticks in a row for which it has since fallen to no response.
  /// The most, in natural-log units, that the input has read of the drive that reaches it since it
  /// answered, over the ticks judged.
  double MostShare = -std::numeric_limits<double>::infinity();
  float dwell_demand = 0;  ///< `RefLvl` before a step dropped it.

  /// Under extremal control, force is nearer its limit than acceleration.
  bool SinForceGov = false;
  /// Under force limiting, the demand of the table: `RefLvl` is the force limit while force
  /// governs. The gain arrows hold this one, so that the limit still applies.
  float AccelDemand = 0;
  ForceWatch force;

  int LoopChkTicks = 0;  ///< Ticks that the servo still waits after a start.
  int SettleTicks = 0;   ///< Ticks for which the drive was held for want of a response.
  int RefHold = 0;       ///< Ticks for which a low level is put down to a jump of the demand.

  // As the previous tick left them.
  float PrevRef = 0;
  float RefStep = 0;  ///< The change of the demand.
  float PrevCtl = 0;
  float PrevDrive = 0;

  /// The drive of each of the latest servo ticks, as a ring. The input has yet to show the newest.
  std::array<float, kRememberedDrives> RecentDrives{};
  int NewestDrive = 0;
  float DriveShown = 0;  ///< The drive that the input is expected to show by now.
  RingUp ring_up;        ///< Learnt afresh at each start, and wherever the frequency moves.
  /// The natural logarithms of each remembered drive, and of the frequency at which it was played.
  std::array<double, kRememberedDrives> RecentLogDrives{};
  std::array<double, kRememberedDrives> RecentLogHz{};
  GainTrend Trend;        ///< Along a sweep; forgotten wherever the frequency stands.
  LaggingAnswer Lagging;  ///< Along a sweep, from what `Trend` foretells.
  /// Nepers by which the foretold changes of the gain have moved the drive, in all, and at each
  /// remembered tick: what the loop's own error has done is the rest.
  double Foreseen = 0;
  std::array<double, kRememberedDrives> RecentForeseen{};
  /// What the input is expected to show by now of the drive that the error alone has made.
  float CorrectionShown = 0;
  AnswerWatch answers;
  /// Along a sweep that the error alone follows: the logarithm of the input over the drive that it
  /// shows, at each of the latest ticks, and the sharpest resonance that its slope has shown, as
  /// the least Q that it can have.
  std::array<double, kSharpnessTicks> RecentLogGain{};
  int SharpnessNewest = 0;
  int SharpnessTicks = 0;  ///< Ticks of the sweep so far.
  double SweptQ = 0;
};

/// In the order in which a resonance is met.
enum class ResonancePhase { kSearching, kRising, kReturning, kDwelling, kLeaving, kLeft };

struct ResonanceState {
  bool ResTrack = false;  ///< The search may act.
  ResonancePhase ResState = ResonancePhase::kSearching;
  float ResPeak = 0;  ///< The best response of this candidate.
  float ResPeakFreq = 0;
  float ResSmooth = 0;      ///< The smoothed response.
  float ResRef = 0;         ///< Its best of the present rise, or of the dwell.
  float ResLvlRef = 0;      ///< Leaving: the level to fall below. Left: the level of a new one.
  float DwellSecs = 0;      ///< Left of the dwell.
  bool ResDir = false;      ///< The return and the tracking move upward.
  bool ResDirSave = false;  ///< `SweepUp`, kept while the dwell is held.
};

struct SineLoop {
  SweepState sweep;
  SineInput input;
  SineServo servo;
  ResonanceState resonance;
};

}  // namespace quorvel
