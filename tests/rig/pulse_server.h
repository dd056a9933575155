#pragma once

#include <filesystem>

#include "tests/rig/environment.h"

namespace rig {

/// A private PulseAudio whose only device is a null sink at 44100 Hz. While it exists, ALSA's
/// `default` plays into that sink and captures from its monitor, for this process and those it
/// starts. The server ends with this object, or with the thread that made it.
class PulseServer {
 public:
  /// Keeps its files in `folder`. Throws `std::runtime_error` when the server does not come up.
  explicit PulseServer(const std::filesystem::path& folder);
  ~PulseServer() { Kill(); }

  /// As if it had crashed.
  void Kill();

 private:
  ScopedVariable server_, runtime_, settings_, cookie_;
  AlsaConfiguration alsa_;
  int process_ = 0;
};

}  // namespace rig
