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

/// The plugins that hand the sound to a sound server.
constexpr std::array<std::string_view, 3> kServerTypes = {"pulse", "pipewire", "jack"};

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

/// Whether the configuration makes the device one of a sound server's plugins.
bool ThroughServer(const std::string& name) {
  if (snd_config_update() < 0) return false;
  snd_config_t* definition = nullptr;
  if (snd_config_search_definition(snd_config, "pcm", name.c_str(), &definition) < 0) return false;
  snd_config_t* type = nullptr;
  const char* text = nullptr;
  const bool server = snd_config_search(definition, "type", &type) >= 0 &&
                      snd_config_get_string(type, &text) >= 0 &&
                      std::ranges::count(kServerTypes, std::string_view(text)) != 0;
  snd_config_delete(definition);
  return server;
}

Device Describe(const std::string& name) {
  return {.name = name,
          .card = CardDescription(name),
          .direct = OpensCard(name),
          .server = ThroughServer(name)};
}

}  // namespace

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
  for (const std::string& name : names) devices.push_back(Describe(name));
  return devices;
}

void RaiseThreadPriority() {
  const sched_param priority{.sched_priority = kRealTimePriority};
  ::sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &priority);
}

}  // namespace sound
