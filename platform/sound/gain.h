#pragma once

#include <atomic>
#include <cstdint>
#include <span>

#include "platform/sound/device.h"

namespace sound {

/// Levels run from 0 to this.
inline constexpr std::uint32_t kFullLevel = 65535;

/// What the mixer's master volume, wave volume and mute do to the samples that leave a play buffer.
/// One is shared by the buffer and the mixer. Any thread.
struct OutputGain {
  std::atomic<std::uint32_t> master = kFullLevel;
  std::atomic<std::uint32_t> wave = kFullLevel;
  std::atomic<bool> muted = false;

  /// Multiplies by master / 65535 and wave / 65535, to the nearest count. Full levels change no bit
  /// and a level of 0 leaves exact zeros.
  void Apply(std::span<Frame> frames) const;
};

}  // namespace sound
