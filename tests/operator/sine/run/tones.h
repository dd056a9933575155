#pragma once

#include <vector>

#include "tests/rig/recording.h"

namespace quorvel {

/// The table's motion over a few whole periods, measured without the controller's help.
struct Tone {
  double seconds;  ///< Of its middle, from the start of the recording.
  double hz;
  double g;  ///< Peak.
};

/// One after the other, each at least `length` seconds long. A still table gives none.
std::vector<Tone> TonesOf(const rig::Recording& recording, int channel, double length = 0.05);

}  // namespace quorvel
