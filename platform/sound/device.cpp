#include "platform/sound/device.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <cstdlib>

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

bool Suitable(std::string_view name) {
  return std::ranges::none_of(kUnsuitable, [&](auto start) { return name.starts_with(start); });
}

}  // namespace

std::vector<std::string> ListDevices(Direction direction) {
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
  return names;
}

void RaiseThreadPriority() {
  const sched_param priority{.sched_priority = kRealTimePriority};
  ::sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &priority);
}

}  // namespace sound
