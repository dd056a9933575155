#pragma once

#include <optional>
#include <string>

#include "operator/sine/program/break_point.h"

namespace quorvel {

/// Makes channel 2 and the control mode agree with force control and the sweep mode, whatever the
/// operator's rights. At least one channel must be on; if it is a force sensor, it controls alone.
void SettleControl(TestProgram& program);

/// Only a file can bring one: the editor's own entries are corrected as they are made.
struct BadPoint {
  int row;
  std::string text;
};
std::optional<BadPoint> FirstBadPoint(SineProfile profile);

/// 1 g over the whole range, for a Test with no break point.
void UseDefaultProfile(TestProgram& program);

/// The natural-log step between the points of the run's plot. The profile must have a point.
float PlotStep(SineProfile profile);

}  // namespace quorvel
