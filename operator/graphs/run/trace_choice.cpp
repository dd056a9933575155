/*
 * Lets the operator change the two traces of a graph from a menu, one pick at a time. `MayToggle`
 * decides which items can be picked, and `Toggle` carries out the pick without checking it, so a
 * caller must ask the first before using the second. `DataSrcChk` brings settings back in line
 * after channels have changed.
 */
#include "operator/graphs/run/trace_choice.h"

#include <optional>
#include <utility>
#include <vector>

#include "operator/graphs/contract.h"
#include "platform/forms/menu.h"

namespace quorvel {
namespace {

using Channels = std::span<const InputChannel, 3>;

// Replacing both traces takes four picks: two to take the old ones off and two to add the new.
constexpr int kMostPicks = 4;

bool Measurable(DataSrc source, Channels channels) {
  switch (source) {
    case DataSrc::kChannel1: return channels[1].IsOn();
    case DataSrc::kChannel2: return channels[2].IsOn();
    case DataSrc::kCh1OverCh2:
    case DataSrc::kCh2OverCh1: return channels[1].IsOn() && channels[2].IsOn();
    case DataSrc::kCh1OverDrive:
    case DataSrc::kControl:
    case DataSrc::kDrive: return true;
    // An empty trace ends up here too, and `DataSrcChk` just empties it again.
    default: return false;
  }
}

bool Shows(const GraphSettings& graph, DataSrc source) {
  return graph.trace1 == source || graph.trace2 == source;
}

std::optional<DataSrc> AskForSource(const forms::Control& button, const GraphSettings& graph,
                                    std::span<const SourceItem> sources) {
  std::optional<DataSrc> pick;
  // The vector has its full size from the start, because the menu is given pointers to its
  // elements.
  std::vector<forms::MenuItem> items(sources.size());
  forms::MenuItem ok;
  forms::PopupMenu menu;
  for (size_t row = 0; row < sources.size(); ++row) {
    const DataSrc source = sources[row].source;
    items[row] = {
        .enabled = sources[row].offered ? MayToggle(source, graph, ChanTbl) : Shows(graph, source),
        .checked = Shows(graph, source),
        .OnClick = [&pick, source] { pick = source; }};
    menu.Add({{&items[row], sources[row].name, sources[row].caption}});
  }
  // OK has no handler, so choosing it leaves `pick` empty and ends the round of menus.
  menu.Add({{&ok, "DataOK", "-- &OK --"}});
  menu.ShowBelow(button);
  return pick;
}

}  // namespace

void DataSrcChk(GraphSettings& graph, Channels channels) {
  if (graph.trace2 == graph.trace1) graph.trace2 = DataSrc::kNone;
  for (DataSrc* trace : {&graph.trace1, &graph.trace2}) {
    if (!Measurable(*trace, channels)) *trace = DataSrc::kNone;
  }
  // This comes last, since the loop may have emptied the first trace alone: with channel 1 off,
  // Channel 1 and Drive become Drive and nothing.
  if (graph.trace1 == DataSrc::kNone) std::swap(graph.trace1, graph.trace2);
}

bool MayToggle(DataSrc source, const GraphSettings& graph, Channels channels) {
  if (Shows(graph, source)) return true;
  if (!Measurable(source, channels) || IsTransferFunction(graph.trace1)) return false;
  // A transfer function needs an empty graph, a signal only a free second trace. Beside Control
  // alone, Drive may be added but a transfer function may not.
  return (IsTransferFunction(source) ? graph.trace1 : graph.trace2) == DataSrc::kNone;
}

void Toggle(DataSrc source, GraphSettings& graph) {
  if (graph.trace1 == source) {
    // The second trace moves up, so the first is never empty while the second is in use.
    graph.trace1 = std::exchange(graph.trace2, DataSrc::kNone);
  } else if (graph.trace2 == source) {
    graph.trace2 = DataSrc::kNone;
  } else {
    (graph.trace1 == DataSrc::kNone ? graph.trace1 : graph.trace2) = source;
  }
}

void ChooseSources(const forms::Control& button, Graph graph, std::span<const SourceItem> sources,
                   const std::function<void()>& redraw) {
  for (int picks = 0; picks < kMostPicks; ++picks) {
    // The settings are read afresh for each menu, so its ticks show the picks made so far.
    const std::optional<DataSrc> source = AskForSource(button, GphTbl[graph], sources);
    if (!source) return;
    Toggle(*source, GphTbl[graph]);
    redraw();
  }
}

void ChooseTraces(const forms::Control& button, Graph graph,
                  std::span<const SourceItem> transfer_functions,
                  const std::function<void()>& redraw) {
  std::vector<SourceItem> sources(std::begin(kSignalItems), std::end(kSignalItems));
  sources.insert(sources.end(), transfer_functions.begin(), transfer_functions.end());
  ChooseSources(button, graph, sources, redraw);
}

}  // namespace quorvel
