#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "operator/common/run_state.h"
#include "operator/common/test_program.h"

// The reference that a shock run equalises the shaker to: a pre-pulse, the main pulse and a
// post-pulse laid end to end from the start of the analysis frame, in g.

namespace quorvel {

/// The samples of an analysis frame.
inline constexpr int32_t kShortFrameLen = 32768;  ///< 750 ms
inline constexpr int32_t kLongFrameLen = 65536;   ///< 1500 ms
constexpr int32_t FrameLen(bool long_frame) { return long_frame ? kLongFrameLen : kShortFrameLen; }

/// The nearest sample to a time in ms; a half goes to the even one.
int32_t SampleAt(double milliseconds);

/// The levels of the pre-pulse, the main pulse and the post-pulse, in g. The two ramp options
/// rise one peak from the pre-pulse level, so their main pulse peaks at 0.8 of the peak entered.
struct SegmentAmplitudes {
  float pre_pulse = 0;
  float pulse = 0;
  float post_pulse = 0;
};

struct Segments {
  SegmentAmplitudes amplitudes;
  SegmentDurations durations;  ///< ms; the main pulse is always the pulse's duration.
};

/// The segments of `pulse`, from its shape, option, peak and duration. A shape or option that no
/// program can hold gives nothing.
std::optional<Segments> SegmentsOf(const ShockPulse& pulse);

/// How long the whole reference may be on a frame, and what a longer one is shortened to, in ms.
struct FrameLimit {
  float most = 0;
  float shortened = 0;
  int message = 0;  ///< Tells the operator that the duration was shortened.
};
FrameLimit FrameLimitOf(bool long_frame);

/// The duration that makes the reference of `pulse` as long as the frame's shortened total, when
/// it is now longer than the frame allows; nothing when it fits.
std::optional<float> ShortenedDuration(const ShockPulse& pulse, bool long_frame);

/// Where the parts of a reference end, by sample. 32 bits: the pre-pulse of a long trapezoid is
/// over 40000 samples.
struct TargetIndices {
  int32_t pre_end = 0;   ///< The last sample of the pre-pulse.
  int32_t main_end = 0;  ///< The last sample of the main pulse, after the drop of a sawtooth.
  int32_t length = 0;    ///< `ShokTsLen`: the samples of the whole reference.
};

/// The reference of `pulse` in g, one sample every 1/44.1 ms from index 0. Zeroes all of `target`
/// first and writes nothing beyond it; `target` is the caller's, usually the frame of the
/// engine's target view and one sample more. A reference that does not fit its frame (see
/// `ShortenedDuration`) is cut at the end of `target`. A pulse whose duration or peak is not a
/// positive number, or whose shape or option no program can hold, leaves `target` zero and gives
/// nothing.
///
/// `ramp_adjustments` false leaves out what the "Minimum Drive Power" option does to the end of the
/// main pulse (the sawtooth's drop, and no negative samples in its second half), as the time
/// history shows that reference when its pre- and post-pulses are hidden.
struct Target {
  Segments segments;
  TargetIndices indices;
};
std::optional<Target> SynthesizeTarget(const ShockPulse& pulse, std::span<float> target,
                                       bool ramp_adjustments = true);

}  // namespace quorvel
