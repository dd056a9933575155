#pragma once

#include <functional>
#include <span>

#include "operator/common/test_program.h"
#include "platform/forms/control.h"

// A graph has two traces. The first is empty only if both are, and a transfer function stands
// alone.

namespace quorvel {

/// Drops a source that is shown twice, and those that need a channel that is off.
void DataSrcChk(GraphSettings& graph, std::span<const InputChannel, 3> channels);

/// Whether the operator may add that source to the graph, or take it off.
bool MayToggle(DataSrc source, const GraphSettings& graph,
               std::span<const InputChannel, 3> channels);
void Toggle(DataSrc source, GraphSettings& graph);

struct SourceItem {
  DataSrc source;
  const char* name;
  const char* caption;
  bool offered = true;  ///< Otherwise it can only be taken off.
};

/// The menu of a Display Data button, for a graph of the shared test state: the four signals, then
/// `transfer_functions`. It opens again after each pick, for as many as a change of both traces
/// takes.
void ChooseTraces(const forms::Control& button, Graph graph,
                  std::span<const SourceItem> transfer_functions,
                  const std::function<void()>& redraw);

}  // namespace quorvel
