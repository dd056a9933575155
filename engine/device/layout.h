#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace dravek {

/// A sound device cannot be opened, or can no longer be relied on. The text says why.
struct DeviceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// The format and the rings that a mode needs. Sizes and offsets count bytes.
struct DeviceLayout {
  int rate = 0;
  std::size_t play_bytes = 0;
  std::size_t capture_bytes = 0;
  /// The writer runs each time the play cursor passes one of these.
  std::vector<std::size_t> event_offsets;
};

/// A play ring of equal blocks, with an event at the end of each.
DeviceLayout BlockLayout(int rate, std::size_t blocks, std::size_t block_bytes,
                         std::size_t capture_bytes);

/// For example "8000 Hz, 16-bit Stereo". A rate of 0 stands for no device.
std::string FormatText(int rate);

}  // namespace dravek
