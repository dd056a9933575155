#include "engine/host/card_family.h"

namespace dravek {

CardFamily CardFamilyOf(std::string_view input_device) {
  const auto has = [&](std::string_view part) { return input_device.find(part) != part.npos; };
  const bool realtek_hd = has("Realtek High Defini");
  return {.AudigyCard = has("Audigy"),
          .SbAudigyCard = has("Sound Blaster Audigy"),
          .HdAudioCard = has("High Definition Audio"),
          .RealtekCard = has("Realtek") && !realtek_hd,
          .RealtekHdCard = realtek_hd};
}

}  // namespace dravek
