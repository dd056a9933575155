#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/host/card_family.h"
#include "engine/host/compatibility.h"
#include "platform/sound/mixer.h"

namespace dravek {

struct MixerSetting {
  sound::ControlId control = 0;
  uint32_t value = 0;
};

/// What measurement state means on one card.
struct MixerPlan {
  /// To be made in this order. A control may come more than once.
  std::vector<MixerSetting> settings;

  /// The controls that are set back when another program changes them.
  std::vector<sound::ControlId> guarded;

  /// The guarded controls that choose what is recorded.
  std::vector<sound::ControlId> record_sources;

  // The controls with a role; a card may lack any of them.
  std::optional<sound::ControlId> master;
  std::optional<sound::ControlId> master_mute;
  std::optional<sound::ControlId> wave;
  std::optional<sound::ControlId> line_in;
  std::optional<sound::ControlId> bass;
  std::optional<sound::ControlId> treble;

  /// The Realtek HD layout, on which only the master can be set by request.
  bool fixed_controls = false;
};

/// The plan of the card's family. A mixer that does not have the layout its card's name promises
/// gets the generic plan, which goes by the types of lines and controls.
MixerPlan PlanMixer(const std::vector<sound::Line>& destinations, const CardFamily& card,
                    const HostSystem& system);

}  // namespace dravek
