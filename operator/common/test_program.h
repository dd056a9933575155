#pragma once

#include <array>
#include <string>
#include <vector>

#include "operator/common/graph_settings.h"
#include "operator/common/vibration_system.h"
#include "platform/text/value.h"

// The values of the enumerators in this header are those of the program files.

namespace quorvel {

enum class TestKind { kRandom, kSine, kShock };

struct BreakPoint {
  float frequency = 0;  ///< Hz
  /// Random: dB/octave of the segment that ends here. A sine row keeps its pair code in its place.
  float slope = 0;
  float level = 0;  ///< Random: g²/Hz. Sine: g peak.

  bool IsEmpty() const { return !(frequency > 0 && level > 0); }

  /// Sine: the two quantities that define the point, a hexadecimal digit each, the newer one low.
  int PairCode() const;
  void SetPairCode(int code) { slope = static_cast<float>(code); }

  bool operator==(const BreakPoint&) const = default;
};

/// Program files hold rows 0 to 50. The rest stay empty, so that a walk may look ahead.
inline constexpr int kSavedBreakPoints = 51;
using BreakPointTable = std::array<BreakPoint, 56>;

struct InputChannel {
  double sensitivity = 0;  ///< mV/g; mV/lb on channel 2 under force limiting.
  bool alarm = false;
  bool abort = false;

  bool IsOn() const { return sensitivity > 0.1; }

  bool operator==(const InputChannel&) const = default;
};

enum class ControlMode {
  kAverage,
  kChannel1,
  kChannel2,
  kExtremal,
  kResonanceDwell,  ///< Sine: channel 1 controls while channel 2 searches.
};

enum class SwpMode { kLog, kLinear, kStepBreakPoint, kStep1Hz, kCalibrate };

/// The unit in which the editor shows the sweep rate. The stored rate does not depend on it.
enum class SwpRateUnit {
  kRate,         ///< "Oct / min" or "Hz / sec"
  kInverseRate,  ///< "min / Oct" or "sec / Hz"
  kCyclesPerMinute,
  kMinutesPerCycle,
  kSeconds,
  kMinutes,
};

/// Limits and sweep settings.
struct ProgramSettings {
  // Random and shock.
  double alarm_offset = 0;  ///< Random: dB. Shock: per cent of the peak acceleration.
  double abort_offset = 0;
  bool alarm_high = false;
  bool alarm_low = false;
  bool abort_high = false;
  bool abort_low = false;

  // Random.
  double detect_bandwidth = 0;  ///< Per cent of the band that must be outside a limit.
  bool log_bandwidth = false;   ///< That share is counted in octaves, not in lines.

  // Sine.
  SwpMode sweep_mode = SwpMode::kLog;
  double sweep_rate = 0;  ///< Log: oct/min. Linear: Hz/s. Otherwise seconds at each point.
  SwpRateUnit sweep_rate_unit = SwpRateUnit::kRate;
  double resonance_q = 0;
  double resonance_dwell_minutes = 0;

  // Shock.
  double detect_time = 0;
  bool detect_in_percent = false;  ///< Of the pulse length; otherwise the time is in ms.
  double control_cutoff = 0;       ///< Hz; 0 is automatic.

  bool operator==(const ProgramSettings&) const = default;
};

enum class GraphLayout { kSingle = 1, kDual = 2 };
enum class Schedule { kNone = 0, kTimed = 2, kSweepCycles = 3 };
enum class PulseTrigger { kManual, kExternal, kAutomatic };

/// The random analysis range, named for its Hz per line; fine is 0.5 Hz.
enum class Resolution { kFine = 1, k2Hz = 2, k6Hz = 6, k10Hz = 10 };

/// A sine program has one cell for both the direction of the automatic sweep start and the request
/// for demonstration mode. The request counts as downward.
enum class SweepStart { kUp = -1, kDown = 0, kDemoRequest = 1 };

/// How the test is run. Times are "hh:mm:ss" as entered, and may be empty.
struct RunParameters {
  // Random and sine.
  bool external_start = false;
  Schedule schedule = Schedule::kNone;
  std::string run_time;
  GraphLayout graph_layout = GraphLayout::kSingle;

  // Random and shock.
  bool alarms_on = false;
  bool demo_request = false;

  // Sine and shock.
  bool channel_panel = false;  ///< Shown in place of the control panel.

  // Random.
  double pretest_level = 0;  ///< dB
  bool pretest_hold = false;
  bool cycling = false;
  std::string on_time;
  std::string off_time;
  double averaging_weight = 0;  ///< 0 is the plain running mean.
  Resolution resolution = Resolution::k2Hz;
  double reference_grms = 0;
  bool full_bandwidth = false;  ///< The overall level sums every line, not only the profile's.

  // Sine.
  double trip_sensitivity = 1;  ///< 0.5 high, 1 normal, 2 low.
  bool sweep_on = false;        ///< Otherwise the frequency is set by hand.
  bool servo_on = false;        ///< Otherwise the drive is.
  bool auto_sweep_start = false;
  SweepStart sweep_start = SweepStart::kDown;
  bool single_sweep = false;
  double sweep_cycles = 0;
  double servo_speed = 1;  ///< 2 fast, 1 normal, 0.4 slow, 0.125 extra slow.

  // Shock.
  double equalisation_level = 0;  ///< dB
  bool manual_equalisation = false;
  bool hold_after_equalisation = false;
  PulseTrigger pulse_trigger = PulseTrigger::kManual;
  bool end_by_count = false;  ///< Otherwise by time.
  int total_pulses = 0;
  std::string total_time;
  double repetition_seconds = 1;  ///< 1 is as fast as the run allows.

  bool operator==(const RunParameters&) const = default;
};

enum class PulseShape {
  kHalfSine,
  kTerminalPeakSawtooth,
  kInitialPeakSawtooth,
  kTriangle,
  kTrapezoid,
  kShockSpectrum,
};

enum class PrePostOpt { kBestShockResponse, kMinimumDisplacement, kMinimumDrivePower, kMilStd810 };

/// Every shock series, sent or received, holds one sample per period of this rate.
inline constexpr int kShockRate = 44100;
inline constexpr double kShockSamplesPerMs = kShockRate / 1000.0;
/// One A/D count of a received shock series or spectrum, in g at the nominal calibration that the
/// counts are scaled to.
inline constexpr double kGPerCount = 0.00386;

struct ShockPulse {
  PulseShape shape = PulseShape::kHalfSine;
  float peak = 0;      ///< g
  float duration = 0;  ///< ms
  PrePostOpt pre_post = PrePostOpt::kBestShockResponse;
  bool time_domain = false;  ///< The graph opens on the time history, not on the spectrum.
  bool polarity_a = false;
  bool long_frame = false;  ///< 1500 ms in place of 750 ms.

  bool operator==(const ShockPulse&) const = default;
};

struct ForceLimit {
  bool on = false;
  float limit = 0;  ///< lbf: rms in random, peak in sine.

  bool operator==(const ForceLimit&) const = default;
};

/// The items of the file a program was read from, kept so that a save returns unused items
/// untouched and unchanged ones in the form they came in. No concern of the screens.
struct FileItems {
  std::vector<text::Value> items;

  /// Where two programs came from does not make them differ.
  bool operator==(const FileItems&) const { return true; }
};

/// One test, of whichever kind. A file holds only what its kind uses; a load leaves the rest.
struct TestProgram {
  BreakPointTable break_points{};
  std::array<GraphSettings, kGraphCount> graphs{};
  std::array<InputChannel, 3> channels{};  ///< By channel number; 0 is not used.
  ControlMode control = ControlMode::kAverage;
  ProgramSettings settings;
  RunParameters parameters;
  VibrationSystem system;
  ShockPulse pulse;
  ForceLimit random_force;
  ForceLimit sine_force;

  std::string name;
  std::string date;
  std::string memo;  ///< Line breaks are CR LF.

  FileItems as_read;

  bool operator==(const TestProgram&) const = default;
};

/// The divisor of sine force axes and read-outs.
constexpr float ForceScale(float sine_force_limit) { return sine_force_limit > 200 ? 100 : 1; }

}  // namespace quorvel
