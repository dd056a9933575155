/*
 * Divides the spectrum into blocks for the coarse resolutions and levels each block to its mean.
 */
#include "operator/random/servo/lines.h"

#include <algorithm>
#include <numeric>

namespace quorvel {
namespace {

constexpr int kUnjoinedBlocks = 10;
/// The widest block still ends within the spectrum from here.
constexpr int kLastBlockStart = 1031;

int SmoothWidth(Resolution resolution) {
  switch (resolution) {
    case Resolution::k6Hz: return 3;
    case Resolution::k10Hz: return 5;
    default: return 1;
  }
}

}  // namespace

double Block::Mean(ConstLines lines) const {
  const ConstLines own = lines.subspan(first, width);
  return std::accumulate(own.begin(), own.end(), 0.0) / width;
}

Block BlockAt(int line, Resolution resolution) {
  const int width = SmoothWidth(resolution);
  return {line, line > kUnjoinedBlocks * width && line <= kLastBlockStart ? width : 1};
}

void SmoothBlocks(Lines lines, Resolution resolution) {
  for (int line = 1; line <= kLastLine;) {
    const Block block = BlockAt(line, resolution);
    std::ranges::fill(block.Of(lines), static_cast<float>(block.Mean(lines)));
    line += block.width;
  }
}

}  // namespace quorvel
