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

/// A stereo device of one direction, as the machine offers it.
struct Device {
  /// ALSA's name, which is both what the operator sees and what opens the device.
  std::string name;
  /// The card behind it, in the words of the card's controls: their driver, long name and codec,
  /// as in "HDA-Intel: HDA Intel PCH at 0xf7f10000 irq 32; Realtek ALC892". Empty where the device
  /// has no controls.
  std::string card;
  /// It opens the card itself ("hw:", "plughw:"), so that no other program can play into it.
  bool direct = false;
  /// Other programs' sound can reach the same card through it: it goes to a sound server, or to
  /// ALSA's `dmix`, either of which mixes whatever other programs play into it.
  bool shared = false;

  bool operator==(const Device&) const = default;
};

/// The devices of one direction, each once, `kDefaultDevice` first. Empty when the machine has
/// none.
std::vector<Device> ListDevices(Direction direction);

/// Whether the configuration passes the device's sound of that direction, through any plugins that
/// wrap it, to a sound server or to ALSA's mixing (`dmix`) or sharing (`dsnoop`) of one card. The
/// device need not be present.
bool Shared(const std::string& name, Direction direction);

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
