#include "platform/sound/device.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/sound/knob.h"
#include "platform/sound/pcm.h"

namespace sound {
namespace {

/// Beginnings of names that ALSA lists, but that are no analogue stereo socket.
constexpr std::array<std::string_view, 13> kUnsuitable = {
    "a52",   "hdmi",     "iec958", "lavrate",   "null",     "oss",  "samplerate",
    "speex", "surround", "upmix",  "usbstream", "vdownmix", "modem"};

/// Below the sound servers, which have shorter deadlines than ours.
constexpr int kRealTimePriority = 4;

std::string HintText(const void* hint, const char* field) {
  const std::unique_ptr<char, void (*)(void*)> text(snd_device_name_get_hint(hint, field),
                                                    std::free);
  return text ? text.get() : "";
}

/// The plugins through which other programs' sound reaches the same card: the sound servers, and
/// ALSA's own mixing of several programs into one card (and its sharing of one card's input).
constexpr std::array<std::string_view, 5> kSharingTypes = {"pulse", "pipewire", "jack", "dmix",
                                                           "dsnoop"};

/// How many plugins deep a device is followed towards its card. A configuration that goes round
/// in a circle cannot open, so it counts as not shared.
constexpr int kDeepestChain = 16;

/// The prefixes of the devices that open a card with nothing between it and the program.
constexpr std::array<std::string_view, 2> kDirectPrefixes = {"hw:", "plughw:"};

bool Suitable(std::string_view name) {
  return std::ranges::none_of(kUnsuitable, [&](auto start) { return name.starts_with(start); });
}

/// Whether the name opens a card of this machine itself, as "plughw:CARD=PCH,DEV=0" or "hw:1,0".
bool OpensCard(const std::string& name) {
  const bool direct =
      std::ranges::any_of(kDirectPrefixes, [&](auto prefix) { return name.starts_with(prefix); });
  const std::string controls = ControlsName(name);
  return direct && snd_card_get_index(controls.substr(controls.find(':') + 1).c_str()) >= 0;
}

/// The card behind the device, as its controls describe it.
std::string CardDescription(const std::string& name) {
  snd_ctl_t* controls = nullptr;
  if (snd_ctl_open(&controls, ControlsName(name).c_str(), SND_CTL_NONBLOCK) < 0) return "";
  const std::unique_ptr<snd_ctl_t, int (*)(snd_ctl_t*)> closed(controls, snd_ctl_close);
  snd_ctl_card_info_t* info = nullptr;
  snd_ctl_card_info_alloca(&info);
  if (snd_ctl_card_info(controls, info) < 0) return "";
  std::string text =
      std::string(snd_ctl_card_info_get_driver(info)) + ": " + snd_ctl_card_info_get_longname(info);
  if (const std::string codec = snd_ctl_card_info_get_mixername(info); !codec.empty()) {
    text += "; " + codec;
  }
  return text;
}

bool SharedPcm(snd_config_t* pcm, Direction direction, int depth);

/// Whether a plugin's definition is one of the sharing kind, or passes the sound of that direction
/// on to one: a plug, a volume, a route or hooks to their slave, and `asym` to its side.
bool SharedDefinition(snd_config_t* definition, Direction direction, int depth) {
  snd_config_t* type = nullptr;
  const char* text = nullptr;
  if (snd_config_search(definition, "type", &type) < 0 || snd_config_get_string(type, &text) < 0) {
    return false;
  }
  const std::string_view kind(text);
  if (std::ranges::count(kSharingTypes, kind) != 0) return true;
  const char* onward = "slave.pcm";
  if (kind == "asym") onward = direction == Direction::kPlay ? "playback.pcm" : "capture.pcm";
  snd_config_t* next = nullptr;
  return snd_config_search(definition, onward, &next) >= 0 && SharedPcm(next, direction, depth + 1);
}

/// `pcm` is either the name of a device, as "dmix:CARD=PCH", or a definition written in place.
bool SharedPcm(snd_config_t* pcm, Direction direction, int depth) {
  if (depth > kDeepestChain) return false;
  const char* name = nullptr;
  if (snd_config_get_string(pcm, &name) < 0) return SharedDefinition(pcm, direction, depth);
  snd_config_t* definition = nullptr;
  if (snd_config_search_definition(snd_config, "pcm", name, &definition) < 0) return false;
  const bool shared = SharedDefinition(definition, direction, depth);
  snd_config_delete(definition);
  return shared;
}

Device Describe(const std::string& name, Direction direction) {
  return {.name = name,
          .card = CardDescription(name),
          .direct = OpensCard(name),
          .shared = Shared(name, direction)};
}

}  // namespace

bool Shared(const std::string& name, Direction direction) {
  SilenceAlsaMessages();
  if (snd_config_update() < 0) return false;
  snd_config_t* device = nullptr;
  if (snd_config_make_string(&device, "pcm") < 0) return false;
  const std::unique_ptr<snd_config_t, int (*)(snd_config_t*)> deleted(device, snd_config_delete);
  return snd_config_set_string(device, name.c_str()) >= 0 && SharedPcm(device, direction, 0);
}

std::vector<Device> ListDevices(Direction direction) {
  SilenceAlsaMessages();
  std::vector<std::string> names{std::string(kDefaultDevice)};
  void** hints = nullptr;
  if (snd_device_name_hint(-1, "pcm", &hints) >= 0) {
    for (void** hint = hints; *hint; ++hint) {
      const std::string name = HintText(*hint, "NAME");
      if (Suitable(name) && std::ranges::count(names, name) == 0) names.push_back(name);
    }
    snd_device_name_free_hint(hints);
  }
  // The hints also name sound servers that are not running.
  std::erase_if(names, [&](const std::string& name) { return !Pcm::Exists(name, direction); });
  std::vector<Device> devices;
  for (const std::string& name : names) devices.push_back(Describe(name, direction));
  return devices;
}

void RaiseThreadPriority() {
  const sched_param priority{.sched_priority = kRealTimePriority};
  ::sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &priority);
}

}  // namespace sound
