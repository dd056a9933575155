/*
 * Derives a mode's ring sizes and event positions, and the text that describes its format.
 */
#include "engine/device/layout.h"

namespace dravek {

DeviceLayout BlockLayout(int rate, std::size_t blocks, std::size_t block_bytes,
                         std::size_t capture_bytes) {
  DeviceLayout layout{rate, blocks * block_bytes, capture_bytes};
  for (std::size_t block = 1; block <= blocks; ++block) {
    // Two blocks of 100 bytes give offsets 99 and 199.
    layout.event_offsets.push_back(block * block_bytes - 1);
  }
  return layout;
}

std::string FormatText(int rate) {
  return std::to_string(rate) + " Hz, " + (rate == 0 ? "0" : "16") + "-bit Stereo";
}

}  // namespace dravek
