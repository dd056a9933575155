#pragma once

#include <string_view>

// The fixed response of each type of input chain, undone. `type` is the interface type letter; one
// that has no curve of its own takes that of "M". Frequencies are in Hz and must be above 0.

namespace quorvel {

/// A sine amplitude as the engine measured it, calibrated.
float SinCalCurve(std::string_view type, float level, float frequency);

/// One line of the engine's input spectrum, calibrated. `line_spacing` is in Hz.
float RanCalCurve(std::string_view type, float value, float line_spacing, float frequency);

/// The corner, in Hz, of the first-order high-pass that the type's coupling capacitor makes of an
/// input, as its sine curve makes up for it: the two lose as much at 10 Hz. 0 for a type whose
/// curve lifts nothing.
double InputCouplingHz(std::string_view type);

}  // namespace quorvel
