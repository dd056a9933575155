/*
 * Keeps the table of panes through which graph routines reach the screens, and points the drawing
 * targets at their pictures. A registration enters the address of its own pane and takes it out
 * when it ends. SelectGraph and SelectDataGraph look the picture up at the moment of the call, so
 * a screen must have registered before it selects. SetUpGraphs gives the graphs of one test kind
 * their sizes, from which the scales are worked out.
 */
#include "operator/graphs/contract.h"

#include "operator/graphs/geometry.h"
#include "platform/text/rounding.h"

namespace quorvel {
namespace {

struct PlotSize {
  Graph graph;
  double height;
  double width;
};

constexpr PerGraph<PlotSize> kPlotSizes = {{
    {kRandomProgramGraph, 5000, 9000},
    {kRandomUpperGraph, 4300, 7800},
    {kRandomLowerGraph, 4300, 7800},
    {kRandomBigGraph, 8588, 7800},
    {kSineProgramGraph, 6500, 10000},
    {kSineBigGraph, 7245, 7800},
    {kSineUpperGraph, 3640, 7800},
    {kSineLowerGraph, 3640, 7800},
    {kShockTimeGraph, 5800, 8000},
    {kShockFourierGraph, 5800, 8000},
    {kShockResponseGraph, 5800, 8000},
}};

PerGraph<const GraphPane*> panes{};

}  // namespace

void GphLogScale(Graph graph) {
  const LogScale scale = ScaleOf(GphTbl[graph]).value_or(LogScale{});
  GphXLog[graph] = text::ToSingle(scale.x_scale);
  GphYLog[graph] = text::ToSingle(scale.y_scale);
}

void SetUpGraphs(TestKind kind) {
  Axes = AxisListsOf(kind);
  for (const PlotSize& size : kPlotSizes) {
    if (KindOf(size.graph) != kind) continue;
    GphTbl[size.graph].height = size.height;
    GphTbl[size.graph].width = size.width;
  }
}

GraphRegistration::GraphRegistration(Graph graph, GraphPane pane)
    : graph_(graph), pane_(std::move(pane)) {
  // This address stays good because a registration can be neither copied nor moved.
  panes[graph_] = &pane_;
}

GraphRegistration::~GraphRegistration() {
  // A later registration for the same graph may have taken the slot, and must keep it.
  if (panes[graph_] == &pane_) panes[graph_] = nullptr;
  for (forms::Canvas** target : {&GphPic, &DatPic, &CrossBoxPic}) {
    if (*target == pane_.picture) *target = nullptr;
  }
}

const GraphPane& PaneOf(Graph graph) {
  static const GraphPane none;
  return panes[graph] ? *panes[graph] : none;
}

void SelectGraph(Graph graph) {
  GphNum = graph;
  GphPic = PaneOf(graph).picture;
}

void SelectDataGraph(Graph graph) {
  DatGphNum = graph;
  DatPic = PaneOf(graph).picture;
}

void ShowFreq() {
  if (const auto& show = PaneOf(kSineBigGraph).ShowFreq) show();
}

}  // namespace quorvel
