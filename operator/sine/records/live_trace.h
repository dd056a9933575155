#pragma once

#include "operator/common/test_program.h"
#include "operator/sine/records/plot_store.h"
#include "platform/forms/canvas.h"

namespace quorvel {

/// What a trace of that source shows of the point; 0 for none.
float TraceValue(DataSrc source, const SinePoint& point);

/// Adds to a graph's traces what the sweep has passed since the point `drawn_to`, and returns the
/// point that they reach now. They stay a little behind the frequency marker.
int ExtendTraces(forms::Canvas& canvas, const TestProgram& program, Graph graph,
                 const SinePlot& plot, const SweepState& sweep, int drawn_to);

}  // namespace quorvel
