#pragma once

#include <string_view>

#include "engine/device/layout.h"

namespace dravek {

/// What the word on the command line asks for.
struct EngineMode {
  enum class Kind { kRandom, kSine, kShock, kSetup, kView };

  Kind kind = Kind::kRandom;
  /// For the status window.
  std::string_view text;
  std::size_t fft_size = 0;
  /// Empty in the modes that open no device.
  DeviceLayout layout;

  bool HasDevices() const { return layout.rate != 0; }
};

/// `tail` is everything after the program's name. What is not a known word is the random mode.
EngineMode ParseEngineMode(std::string_view tail);

}  // namespace dravek
