#pragma once

#include "operator/graphs/contract.h"
#include "platform/forms/printer.h"

namespace quorvel {

/// Makes `graph` the current graph for frame and traces alike, drawn on the printer while printing,
/// else on the picture that its screen has registered, else on what the caller has set.
inline void UseShockGraph(Graph graph) {
  GphNum = DatGphNum = graph;
  if (PrtFlag) {
    GphPic = DatPic = &forms::Printer::Get();
  } else if (forms::Picture* picture = PaneOf(graph).picture) {
    GphPic = DatPic = picture;
  }
}

}  // namespace quorvel
