#pragma once

#include <string>
#include <vector>

#include "operator/common/graph_settings.h"

namespace quorvel {

/// What the two entries of one axis offer, the largest value first.
struct PickLists {
  std::vector<std::string> start;
  std::vector<std::string> end;
};

// For a logarithmic graph: its round values, aligned on the right by leading blanks.

PickLists FrequencyLists(Graph graph);
PickLists LevelLists(Graph graph);

// For the shock time history: the starts that go with the present end, and the ends that go with
// the present start, to give seven or ten round steps near the present ones.

PickLists TimeListsAround(double from, double to, bool long_frame);
PickLists LevelListsAround(double from, double to);

}  // namespace quorvel
