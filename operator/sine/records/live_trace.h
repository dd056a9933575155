#pragma once

#include "operator/common/test_program.h"
#include "operator/sine/records/plot_store.h"
#include "platform/forms/canvas.h"

namespace quorvel {

/// Adds to a graph's traces what the sweep has passed since the point `drawn_to`, and returns the
/// point that they reach now. They stay a little behind the frequency marker.
int ExtendTraces(forms::Canvas& canvas, const TestProgram& program, Graph graph,
                 const SinePlot& plot, const SweepState& sweep, int drawn_to);

}  // namespace quorvel
