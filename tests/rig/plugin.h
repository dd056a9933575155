#pragma once

#include <alsa/asoundlib.h>
#include <sys/timerfd.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/host/descriptor.h"

namespace rig {

/// The path that the plugin's entry in the ALSA configuration gives for the shared world.
inline std::string WorldPath(snd_config_t* entry) {
  snd_config_t* node = nullptr;
  const char* path = "";
  if (snd_config_search(entry, "world", &node) >= 0) snd_config_get_string(node, &path);
  return path;
}

/// Stands in for the card's interrupt: a descriptor that turns readable every so often.
class Ticker {
 public:
  explicit Ticker(std::chrono::milliseconds interval) {
    const timespec each{0, std::chrono::nanoseconds(interval).count()};
    const itimerspec setting{each, each};
    ::timerfd_settime(timer_.Get(), 0, &setting, nullptr);
  }

  int Descriptor() const { return timer_.Get(); }

  void Acknowledge() {
    std::uint64_t ticks = 0;
    [[maybe_unused]] const ssize_t none_due = ::read(timer_.Get(), &ticks, sizeof ticks);
  }

 private:
  host::Descriptor timer_{::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)};
};

}  // namespace rig
