#pragma once

#include "operator/graphs/contract.h"

// A graph is drawn as the frame, then the references, then the measured traces. The frame and the
// references of a run graph are persistent; the traces, and the references of a program graph, are
// transient and replace the ones before them. Each routine leaves persistent drawing off.

namespace quorvel {

/// Clears `GphPic` and draws the grid, labels, titles and legend of graph `GphNum`. Leaves the pen
/// dotted and the font that of the labels. The shock time history is left to its screen.
void GphFrame();

/// The reference spectrum, its limits, and the break points or the cursor.
void RanGph();

/// The acceleration, velocity, displacement and force references, and the break points or the
/// cursor. Ends with ShowFreq, unless it has printed a run graph.
void SinGph();

/// Draws `PlotDat1`, `PlotDat2` and their overall levels on `DatPic`. Above line 200 it draws the
/// means of neighbouring lines.
void RanLogGph();

/// Draws the traces of `SinPlot` on `DatPic`, and floors the values that were never measured.
void SinLogGph();

/// Draws graph `GphNum` anew after a change of its ranges, keeping the cursor on its values. Only a
/// run graph gets its traces, a shock spectrum only its frame, the time history nothing.
void GphRedraw();

/// Narrows graph `GphNum` around a point of its plot and redraws it.
void GphZoomIn(forms::Point at);
/// Brings back the ranges from before the last zoom-in of graph `GphNum`, if there was one.
void GphZoomOut();

/// Whether a sine run graph of the current layout shows channel 2.
bool SinGphTest();

}  // namespace quorvel
