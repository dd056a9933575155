#include "engine/host/card_family.h"

namespace dravek {

CardFamily CardFamilyOf(std::string_view card) {
  const auto has = [&](std::string_view part) { return card.find(part) != part.npos; };
  // ALSA names an HD-audio card by its driver, and the maker of its codec in the codec's name.
  const bool hd_audio = has("High Definition Audio") || has("HDA-Intel");
  const bool realtek_hd = has("Realtek High Defini") || (hd_audio && has("Realtek"));
  return {.AudigyCard = has("Audigy"),
          .SbAudigyCard = has("Sound Blaster Audigy"),
          .HdAudioCard = hd_audio,
          .RealtekCard = has("Realtek") && !realtek_hd,
          .RealtekHdCard = realtek_hd};
}

}  // namespace dravek
