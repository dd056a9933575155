#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/host/card_family.h"
#include "engine/host/compatibility.h"
#include "engine/host/mixer_plan.h"
#include "engine/host/reporter.h"
#include "platform/sound/mixer.h"

namespace dravek {

/// The user's settings that are kept beyond the engine's own life.
struct SavedMixer {
  uint32_t line_in = 0;
  uint32_t master = 0;
  uint32_t wave = 0;
  uint32_t bass = 0;
  uint32_t treble = 0;
  uint32_t muted = 0;

  bool operator==(const SavedMixer&) const = default;
};

/// Holds the card's mixer in measurement state for a run. For the engine's primary thread. Every
/// setting is in force when its call returns, and nothing here touches `EngAck`.
///
/// A call that returns false could not set the master volume. The drive is then out of control:
/// show `MasterFailureText` and end the engine as the watchdog does. Other failures are only
/// reported.
class MixerControl {
 public:
  /// `mixer` must outlive this object. Sets nothing yet.
  MixerControl(sound::Mixer& mixer, const CardFamily& card, const HostSystem& system,
               Reporter report);

  /// Notes the user's settings and goes to measurement state, with the master at 0.
  [[nodiscard]] bool PrepareMixer();

  /// The SetMixer request: applies the levels in `Stats` that `MixerFlags` selects.
  [[nodiscard]] bool SetMixer();

  /// On the Realtek HD layout this silences the output, whatever `level` is.
  [[nodiscard]] bool SetMasterVolume(uint32_t level);

  /// The master volume last set.
  uint32_t MasterVolume() const;

  enum class Change {
    kNone,
    kRepaired,  ///< Show the warning against adjusting the mixer.
    kMasterFailed,
  };

  /// For when the mixer's `ChangeDescriptor` is readable: sets back what others have changed,
  /// unless `ignore` is set or the mixer is not in measurement state.
  [[nodiscard]] Change RepairMixer(bool ignore);

  /// What `PrepareMixer` found.
  SavedMixer Found() const;
  /// For the card's own controls, which the mixer gives back by itself.
  sound::Mixer& Device() { return mixer_; }

  /// Puts every control back as it was found, except that those in `saved` get their values from
  /// there. Stop the output first.
  void RestoreMixer(const SavedMixer& saved);

  /// The message box for the latest failure to set the master volume.
  std::string MasterFailureText() const;

 private:
  bool Write(sound::ControlId control, uint32_t value);
  bool Hold(sound::ControlId control, uint32_t value);
  bool HoldMaster(uint32_t level);
  /// True when the card has the control and it had to be changed.
  bool ApplyLevel(std::optional<sound::ControlId> control, float level);
  bool Repair(sound::ControlId control);

  sound::Mixer& mixer_;
  const MixerPlan plan_;
  const bool wave_is_adjustable_;
  const Reporter report_;

  std::map<sound::ControlId, uint32_t> found_;
  std::map<sound::ControlId, uint32_t> held_;  ///< Empty outside measurement state.
  uint32_t failed_master_level_ = 0;
};

}  // namespace dravek
