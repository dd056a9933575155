#pragma once

#include <cmath>
#include <span>

#include "operator/random/reference/profile.h"
#include "operator/random/reference/spectrum.h"

namespace quorvel {

/// One value for each spectral line, indexed by the line's number. Element 0 is no line.
using Lines = std::span<float>;
using ConstLines = std::span<const float>;

/// Lines 1 to `kLastLine`.
inline Lines Used(Lines lines) { return lines.subspan(1, kLastLine); }
inline ConstLines Used(ConstLines lines) { return lines.subspan(1, kLastLine); }
inline Lines Used(LineSpectrum& lines) { return Used(Lines(lines)); }

inline bool InBand(float reference_level) { return reference_level >= kLeastBandLevel; }

inline double AmplitudeRatio(double decibels) { return std::pow(10, decibels / 20); }
inline double PowerRatio(double decibels) { return std::pow(10, decibels / 10); }

/// Neighbouring lines that are measured and driven as one.
struct Block {
  int first = 0;
  int width = 1;

  int Last() const { return first + width - 1; }
  Lines Of(Lines lines) const { return lines.subspan(first, width); }
  double Mean(ConstLines lines) const;
};

/// The block that begins at `line`. The coarse ranges join three or five lines, but keep the full
/// resolution at the low end, where a block would be a good part of an octave.
Block BlockAt(int line, Resolution resolution);

/// Gives the lines of each block their mean.
void SmoothBlocks(Lines lines, Resolution resolution);

}  // namespace quorvel
