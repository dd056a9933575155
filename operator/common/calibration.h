#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "operator/common/test_program.h"

namespace quorvel {

/// The peak volts observed at the last shock equalisation of each frame, as they were typed.
struct RecordedPeaks {
  std::string short_frame;  ///< 750 ms
  std::string long_frame;   ///< 1500 ms

  bool operator==(const RecordedPeaks&) const = default;
};

/// The corrections of this installation's input chain.
struct Calibration {
  static constexpr float kNominalFactor = 100;
  static constexpr int kNominalFrequency = 400;
  static constexpr char kNominalNotes[] = "File Missing, Null Calibration used";

  float random_ch1 = kNominalFactor;
  float random_ch2 = kNominalFactor;
  int input_frequency = kNominalFrequency;  ///< The random line spacing scales with it.
  std::string random_notes = kNominalNotes;
  std::string interface_type = "C";  ///< The letter that selects the calibration curves.
  float sine_ch1 = kNominalFactor;
  float sine_ch2 = kNominalFactor;
  std::string sine_notes = kNominalNotes;
  std::string shock_notes;
  std::optional<RecordedPeaks> shock_peaks;

  bool operator==(const Calibration&) const = default;
};

inline Calibration CalInfo;

// Its values, by the names the screens use.
inline auto& RanCalCh1 = CalInfo.random_ch1;
inline auto& RanCalCh2 = CalInfo.random_ch2;
inline auto& InFreqCal = CalInfo.input_frequency;
inline auto& RanCalNotes = CalInfo.random_notes;
inline auto& CalComp = CalInfo.interface_type;
inline auto& SinCalCh1 = CalInfo.sine_ch1;
inline auto& SinCalCh2 = CalInfo.sine_ch2;
inline auto& SinCalNotes = CalInfo.sine_notes;
inline auto& ShokCalNotes = CalInfo.shock_notes;

/// The mixer level that gives the inputs of that type of interface their nominal gain.
float LineInLevel(std::string_view interface_type);

/// What the engine is to multiply a channel's samples by.
float ChannelFactor(float calibration, const InputChannel& channel);

/// Sets everything but the shock notes and peaks to its nominal value.
void NominalCal();

enum class CalibrationUse {
  // A run does without the shock notes, and takes the factors that its kind's panel can set.
  kRandomRun,
  kSineRun,
  kShockRun,   ///< Its factors are the sine run's.
  kPanel,      ///< The random run's panel needs the shock notes, and values its sliders can show.
  kSinePanel,  ///< Likewise; its channel sliders reach twice as far.
};

/// Loads `CalInfo` from its file. When that fails, or the file holds a value beyond the travel of
/// the panel that sets it, it tells the operator, takes the nominal values and returns false.
/// Without an interface unit it takes them at once and returns true.
bool ReadCalInfo(CalibrationUse use);

/// Saves `CalInfo`; while that has no shock peaks, those in the file are carried over. When that
/// fails it tells the operator and returns false. Without an interface unit it writes nothing.
bool WriteCalInfo();

}  // namespace quorvel
