#pragma once

#include <string_view>

namespace dravek {

/// What the input's card says of itself, in words such as `sound::Device::card`. Most cards set no
/// flag at all.
struct CardFamily {
  bool AudigyCard = false;
  bool SbAudigyCard = false;
  bool HdAudioCard = false;
  bool RealtekCard = false;
  bool RealtekHdCard = false;

  /// What the `HdAudio` word tells the run screens.
  bool HdAudio() const { return HdAudioCard || RealtekCard || RealtekHdCard; }

  bool operator==(const CardFamily&) const = default;
};

CardFamily CardFamilyOf(std::string_view card);

}  // namespace dravek
