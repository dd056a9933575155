#pragma once

#include "operator/common/panels/vsys_panel.h"
#include "operator/sine/program/break_point.h"

// What a sine program asks of the shaker and of the inputs, on a load without resonances. The
// inputs are judged only when the shaker has a force rating.

namespace quorvel {

/// The most that any of the points asks.
ShakerDemand DemandOf(SineProfile profile, const VibrationSystem& system);

/// Whether that quantity of the point comes close to a rating, or overloads an input.
bool NearALimit(const BreakPoint& point, BkptQty quantity, const TestProgram& program);

/// Whether the greatest acceleration overloads that channel. A force sensor does not count.
bool AccelerometerOverloaded(int channel, const TestProgram& program);

}  // namespace quorvel
