#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sound {

/// The only sample format: signed 16-bit stereo.
struct Frame {
  std::int16_t left = 0;
  std::int16_t right = 0;
  bool operator==(const Frame&) const = default;
};

/// Ring sizes, offsets and cursors count bytes. Sizes, offsets and cursors are whole frames.
inline constexpr std::size_t kFrameBytes = sizeof(Frame);

enum class Direction { kPlay, kCapture };

/// The device to open when none was chosen.
inline constexpr std::string_view kDefaultDevice = "default";

/// The ALSA names of the stereo devices of one direction, each once, `kDefaultDevice` first. A name
/// is both what the operator sees and what opens the device. Empty when the machine has none.
std::vector<std::string> ListDevices(Direction direction);

/// Lets the calling thread run ahead of ordinary work, where the user has the right to that. Meant
/// for the thread that keeps a play buffer filled, which must then sleep whenever it waits.
void RaiseThreadPriority();

/// An open device, or null and a sentence that says why not.
template <typename Device>
struct Opened {
  std::unique_ptr<Device> device;
  std::string failure;
};

}  // namespace sound
