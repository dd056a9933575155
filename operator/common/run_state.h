#pragma once

#include <array>
#include <string>

// What the run screens publish for the graphs and the common services to read. All of it belongs
// to the user-interface thread.

namespace quorvel {

// Every kind of run.

/// The interface unit's latest status: "S" and seven letters. The serial polls rewrite it.
inline std::string UnitReply;

/// Hz per spectral line, in random and on the shock spectra.
inline float LineDf = 0;

/// The two traces of the graph being drawn, by spectral line. The long shock frame needs them all.
using Trace = std::array<float, 14864>;
inline Trace PlotDat1{};
inline Trace PlotDat2{};

/// When the data on the graphs were taken. An empty date means that no data set is shown.
inline std::string DatSetTime;
inline std::string DatSetDate;

/// The slot of the stored data set that is shown, 0 to 9.
inline int DataSetSel = 0;

// Random.

enum class RandomPhase { kStopped, kNoiseTest, kLoopTest, kPretest, kRampToFullTest, kFullTest };
inline RandomPhase RanPhase = RandomPhase::kStopped;

/// The program is that of a recalled test, so the run screen's recalled drive belongs to it.
inline bool LogRecalled = false;

/// The alarm and abort limits are being tested.
inline bool AlmOn = false;

/// The channel has risen far enough for its lower limits to be tested.
inline bool Ch1LoArm = false;
inline bool Ch2LoArm = false;

inline bool RanForceOver = false;

/// Overall levels of the data shown, in g rms; channel 2 in lbf rms under force limiting.
inline float DatCh1Grms = 0;
inline float DatCh2Grms = 0;
inline float DatCtlGrms = 0;

/// The demanded level in g rms, as the screens show it.
inline std::string DmdGrmsTxt;

// Sine and shock.

enum class RunState { kIdle, kRunning, kHandshake, kArmed };
inline RunState ScrnRunState = RunState::kIdle;

// Sine.

/// The engine's write-ahead in normal running, and around long screen work.
inline constexpr int SinRunPace = 6;
inline constexpr int SinDrawPace = 10;

struct SinePoint {
  float frequency = 0;  ///< Hz. Point 0 keeps the natural-log step between points here instead.
  float channel1 = 0;   ///< g peak
  float channel2 = 0;
  float control = 0;
  float drive = 0;  ///< Per cent of full scale.
};
inline std::array<SinePoint, 1036> SinPlot{};

// Shock.

enum class ShockScreen { kProgram, kRun };
inline ShockScreen ShokMode = ShockScreen::kProgram;

/// What the shock graph shows; the last three are response spectra.
enum class ShockDomain { kTime, kFourier, kThirdOctaveQ10, kTwelfthOctaveQ10, kTwelfthOctaveQ50 };
inline ShockDomain ShokDomain = ShockDomain::kTime;

/// The 1500 ms analysis frame is in force.
inline bool ShokFrame15 = false;

/// The three parts of the reference time series, in ms.
struct SegmentDurations {
  float pre_pulse = 0;
  float pulse = 0;
  float post_pulse = 0;

  float Total() const { return pre_pulse + pulse + post_pulse; }
};
inline SegmentDurations ShokSegDur;

}  // namespace quorvel
