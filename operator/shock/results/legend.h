#pragma once

#include <string>
#include <vector>

#include "platform/forms/canvas.h"

// The legend of the time history, which the received traces' peaks stand beside.

namespace quorvel {

struct LegendSlot {
  std::string text;
  forms::Color color = forms::kBlack;
};

/// From the top: trace A, trace B and the reference, each where the graph shows it. A slot kept for
/// the reference is empty where the reference is not shown.
std::vector<LegendSlot> TimeHistoryLegend();

/// Where the legend stands in the canvas's current font: its left edge and the distance between
/// its lines, which a small picture makes larger than usual.
struct LegendPlace {
  double left;
  double pitch;
  double Row(int row) const { return kTop + row * pitch; }

  static constexpr double kTop = 58;
};
LegendPlace TimeHistoryLegendPlace(const forms::Canvas& canvas, double plot_width);

}  // namespace quorvel
