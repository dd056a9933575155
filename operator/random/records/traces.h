#pragma once

#include "operator/common/graph_settings.h"
#include "operator/common/run_state.h"
#include "operator/random/servo/lines.h"

namespace quorvel {

/// The smallest value that a graph draws, and one that it leaves out.
inline constexpr float kLeastDrawn = 1.1e-6F;
inline constexpr float kNotDrawn = 9.9e-7F;

/// The run as its graphs see it. Looking never changes what was measured.
struct TraceSources {
  ConstLines control;
  ConstLines channel1;
  ConstLines channel2;
  ConstLines drive;
  ConstLines reference;
  double control_level = 0;      ///< g rms
  double drive_rms = 0;          ///< Converter counts.
  double spacing = 0;            ///< Hz per line.
  double first_break_point = 0;  ///< Hz
  Resolution resolution = Resolution::k2Hz;
  RandomPhase phase = RandomPhase::kStopped;
};

enum class TraceNumber { kFirst, kSecond };

/// Fills lines 1 to `kLastLine` of `plot`, unless the source is none. The drive is scaled to lie
/// near the control spectrum; a transfer function is a ratio of amplitudes.
void BuildTrace(Lines plot, DataSrc source, TraceNumber number, const TraceSources& run);

}  // namespace quorvel
