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

/// The four signals, in the order the menus show them.
inline constexpr SourceItem kSignalItems[] = {
    {DataSrc::kChannel1, "DataSrc1", "Channel &1"},
    {DataSrc::kChannel2, "DataSrc2", "Channel &2"},
    {DataSrc::kControl, "DataCtlSig", "&Control"},
    {DataSrc::kDrive, "DataDrv", "&Drive"},
};

/// The menu of a Display Data button, for a graph of the shared test state: these sources, in this
/// order. It opens again after each pick, for as many as a change of both traces takes, and
/// `redraw` follows each pick.
void ChooseSources(const forms::Control& button, Graph graph, std::span<const SourceItem> sources,
                   const std::function<void()>& redraw);

/// The same over the four signals, then `transfer_functions`.
void ChooseTraces(const forms::Control& button, Graph graph,
                  std::span<const SourceItem> transfer_functions,
                  const std::function<void()>& redraw);

}  // namespace quorvel
