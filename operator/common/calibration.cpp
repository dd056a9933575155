#include "operator/common/calibration.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "operator/common/messages.h"
#include "operator/common/test_state.h"
#include "platform/host/files.h"
#include "platform/host/paths.h"
#include "platform/text/items.h"
#include "platform/text/rounding.h"

namespace quorvel {
namespace {

constexpr int kCalibrationTopic = 3002;

// The travel of the calibration panels' sliders, either side of nominal.
constexpr float kRandomTravel = 25;
constexpr float kSineTravel = 50;
constexpr int kFrequencyTravel = 10;

std::filesystem::path CalInfoFile() { return host::PathOf(host::Folder::kQVUtil) / "CalInfo"; }

struct StoredCalibration {
  Calibration values;
  bool has_shock_notes = false;
};

/// An item that is no number comes back as 0, which no calibration value may be.
double NextValue(text::ItemReader& reader) {
  const text::Value item = reader.Next();
  return item.IsNumber() ? item.Number() : 0;
}

/// Nothing when the file is missing or ends before the sine notes.
std::optional<StoredCalibration> ReadStored() {
  text::ItemReader reader(host::ReadFile(CalInfoFile()).value_or(""));
  StoredCalibration stored;
  Calibration& values = stored.values;
  values.random_ch1 = text::ToSingle(NextValue(reader));
  values.random_ch2 = text::ToSingle(NextValue(reader));
  values.input_frequency = text::ToInt16(NextValue(reader));
  values.random_notes = reader.NextText();
  values.interface_type = reader.NextText();
  values.sine_ch1 = text::ToSingle(NextValue(reader));
  values.sine_ch2 = text::ToSingle(NextValue(reader));
  values.sine_notes = reader.NextText();
  if (reader.Failed()) return std::nullopt;

  values.shock_notes = reader.NextText();
  stored.has_shock_notes = !reader.Failed();
  if (!reader.AtEnd()) values.shock_peaks = RecordedPeaks{reader.NextText(), reader.NextText()};
  return stored;
}

bool WithinTravel(float channel1, float channel2, float travel) {
  return std::abs(channel1 - Calibration::kNominalFactor) <= travel &&
         std::abs(channel2 - Calibration::kNominalFactor) <= travel;
}

bool RandomFactorsFit(const Calibration& values) {
  return WithinTravel(values.random_ch1, values.random_ch2, kRandomTravel);
}

bool SineFactorsFit(const Calibration& values) {
  return WithinTravel(values.sine_ch1, values.sine_ch2, kSineTravel);
}

bool FrequencyFits(const Calibration& values) {
  return std::abs(values.input_frequency - Calibration::kNominalFrequency) <= kFrequencyTravel;
}

/// Only a panel writes the file, so a value beyond its slider's travel was never a calibration: a
/// factor of 10 made the table read ten times low, and the servo drove it ten times too hard.
/// Each panel saves the other panel's factors as it found them, so a use judges only the factors
/// that it takes; both trim the input frequency.
bool Serves(const StoredCalibration& stored, CalibrationUse use) {
  const Calibration& values = stored.values;
  if (!FrequencyFits(values)) return false;
  switch (use) {
    case CalibrationUse::kRandomRun: return RandomFactorsFit(values);
    case CalibrationUse::kSineRun:
    case CalibrationUse::kShockRun: return SineFactorsFit(values);
    case CalibrationUse::kPanel: return stored.has_shock_notes && RandomFactorsFit(values);
    case CalibrationUse::kSinePanel: return stored.has_shock_notes && SineFactorsFit(values);
  }
  return false;
}

bool ForPanel(CalibrationUse use) {
  return use == CalibrationUse::kPanel || use == CalibrationUse::kSinePanel;
}

/// A panel writes back all that it holds. So of a whole file that it refused, it starts from
/// nominal only in what was beyond its travel, and keeps the rest, the other panel's factors
/// above all, as the file has them.
void KeepWhatFits(const StoredCalibration& stored, CalibrationUse use) {
  const Calibration& values = stored.values;
  if (!stored.has_shock_notes) return;
  if (FrequencyFits(values)) InFreqCal = values.input_frequency;
  CalComp = values.interface_type;
  if (use == CalibrationUse::kSinePanel || RandomFactorsFit(values)) {
    RanCalCh1 = values.random_ch1;
    RanCalCh2 = values.random_ch2;
    RanCalNotes = values.random_notes;
  }
  if (use == CalibrationUse::kPanel || SineFactorsFit(values)) {
    SinCalCh1 = values.sine_ch1;
    SinCalCh2 = values.sine_ch2;
    SinCalNotes = values.sine_notes;
  }
}

}  // namespace

float LineInLevel(std::string_view interface_type) {
  constexpr std::string_view kUnityGainTypes = "ABCDEFGHJKZ";
  constexpr float kUnity = 17760, kRaised = 21959;
  const bool unity =
      interface_type.size() == 1 && kUnityGainTypes.find(interface_type) != std::string_view::npos;
  return unity ? kUnity : kRaised;
}

float ChannelFactor(float calibration, const InputChannel& channel) {
  constexpr float kChannelOff = 0.001F;
  return channel.IsOn() ? static_cast<float>(calibration / channel.sensitivity) : kChannelOff;
}

void NominalCal() {
  CalInfo = {.shock_notes = CalInfo.shock_notes, .shock_peaks = CalInfo.shock_peaks};
}

bool ReadCalInfo(CalibrationUse use) {
  if (NoUnitFound()) {
    NominalCal();
    return true;
  }

  const std::optional<StoredCalibration> stored = ReadStored();
  const std::string notes_in_force = ShokCalNotes;
  // Even a file that does not serve has shock items that the next save must keep.
  CalInfo = stored ? stored->values : Calibration();
  // The notes on the shock equalisation in force are the operator's, not the file's to lose.
  if (!stored || !stored->has_shock_notes) ShokCalNotes = notes_in_force;
  if (stored && Serves(*stored, use)) return true;

  // Timers run while the box is up, and must not meet the refused values.
  NominalCal();
  if (stored && ForPanel(use)) KeepWhatFits(*stored, use);
  if (ForPanel(use)) {
    HelpMsgBox(kCalibrationTopic, "Can't read the Calibration Info file: CalInfo");
  } else {
    std::error_code unknown;
    HelpMsgBox(kCalibrationTopic,
               std::filesystem::exists(CalInfoFile(), unknown)
                   ? "The CalInfo file holds no calibration that the panels make, will continue "
                     "with nominal calibration values"
                   : "Could not find the CalInfo file, will continue with nominal calibration "
                     "values");
  }
  return false;
}

bool WriteCalInfo() {
  if (NoUnitFound()) return true;

  std::optional<RecordedPeaks> peaks = CalInfo.shock_peaks;
  if (const auto stored = ReadStored(); stored && !peaks) peaks = stored->values.shock_peaks;

  std::vector<text::Value> items = {RanCalCh1, RanCalCh2, InFreqCal,   RanCalNotes, CalComp,
                                    SinCalCh1, SinCalCh2, SinCalNotes, ShokCalNotes};
  if (peaks) items.insert(items.end(), {peaks->short_frame, peaks->long_frame});

  const std::error_code error = host::ReplaceFile(CalInfoFile(), text::Record(items));
  if (error) {
    HelpMsgBox(kCalibrationTopic,
               "Can't write the Calibration Info file: CalInfo (" + error.message() + ")");
  }
  return !error;
}

}  // namespace quorvel
