#pragma once

#include <optional>

#include "operator/graphs/contract.h"
#include "operator/graphs/geometry.h"

// The pieces that plots are drawn with.

namespace quorvel {

/// The ends of the segment that GphLine draws, in plot coordinates.
inline float BandX1 = 0;
inline float BandY1 = 0;
inline float BandX2 = 0;
inline float BandY2 = 0;

enum class LineTarget {
  kGraph,  ///< On `GphPic`, within the plot of `GphNum`.
  kData,   ///< On `DatPic`, within the plot of `DatGphNum` and clear of the cursor's read-outs.
};

/// Draws the segment as ClipSegment leaves it, and then makes the pen of `GphPic` solid. `BandY1`
/// and `BandY2` become the heights of the ends that were drawn.
void GphLine(forms::Color color, LineTarget target);
/// The same, after setting the ends.
void GphLine(forms::Point from, forms::Point to, forms::Color color, LineTarget target);

/// The marker of a step sweep on `GphPic`, unless its centre lies outside the plot.
void GphCircle(forms::Point centre, forms::Color color);

/// The scale of a graph, which also becomes `GphXScl` and `GphYScl`.
std::optional<LogScale> UseScale(Graph graph);

/// Readies `GphPic` for the references of graph `GphNum`; false when there is nothing to draw on.
bool BeginReferences();
/// Adds the cursor of a run graph.
void EndReferences();

inline constexpr double kBreakPointRadius = 30;

}  // namespace quorvel
