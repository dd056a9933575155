#pragma once

#include <cstdint>
#include <span>

#include "operator/common/test_program.h"

// The drive is corrected only inside a band below a cutoff: fully below its lower edge, not at all
// above its upper edge, and through a raised cosine on a log frequency axis between them. Bin i of
// a frame of N samples stands for i · 44100 / N Hz.

namespace quorvel {

/// The automatic cutoff in Hz: short pulses need a wider band. It is worked out from the least
/// duration when the pulse is shorter than that.
float AutoCutoff(const ShockPulse& pulse);

/// The cutoff that a choice in the list stands for, in Hz; 0, or no positive number, is automatic.
/// An automatic cutoff of a shock spectrum is here held to half the frame's samples. The band
/// itself goes by `ControlBandOf`, which never reaches beyond 10000 Hz.
float ChosenCutoff(double choice, const ShockPulse& pulse, int32_t frame_len);

struct ControlBand {
  float cutoff = 0;  ///< Hz, at most 10000.
  float low = 0;     ///< Hz: 0.45 of the cutoff.
  float high = 0;    ///< Hz: 8 times the lower edge, at most 10000.
  int32_t low_bin = 0;
  int32_t high_bin = 0;
  int32_t max_bin = 0;  ///< The bin of 10000 Hz: as far as the spectra are drawn.
};

/// The band for a choice as `ChosenCutoff` takes it, without the half-frame limit.
ControlBand ControlBandOf(double choice, const ShockPulse& pulse, int32_t frame_len);

/// Writes the weight of every bin of the frame, 0 to `frame_len` - 1, into `window`, which holds at
/// least that many; the rest of `window` is left as it was. The upper half mirrors the lower one
/// about (N - 1) / 2, as the bins of a real series do.
void FillControlWindow(const ControlBand& band, int32_t frame_len, std::span<float> window);

}  // namespace quorvel
