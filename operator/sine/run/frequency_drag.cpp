/*
 * Lets the operator drag the frequency line on a graph while the form is idle. A press near the
 * line sets FrqDrag and wipes the traces, moves then turn the pointer's position into a frequency,
 * and the release clears the flag and plots again. Without a drag, a move does no more than choose
 * the pointer's shape.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "operator/common/sine_motion.h"
#include "operator/graphs/geometry.h"
#include "operator/sine/run/srun_form.h"

namespace quorvel {
namespace {

/// Either side of the frequency line, in plot units.
constexpr double kGrip = 20;

}  // namespace

void SrunForm::ConnectFrequencyDrag() {
  graphs_->OnMouseDown = [this](Graph graph, const forms::MouseEvent& mouse) {
    FrqDrag = mouse.button == forms::MouseButton::kLeft && OnFrequencyLine(graph, mouse.at.x);
    if (!FrqDrag) return;
    WipeTraces();
    HideDots();
  };
  graphs_->OnMouseMove = [this](Graph graph, const forms::MouseEvent& mouse) {
    if (FrqDrag) return DragFrequency(graph, mouse.at.x);
    if (ZoomArmed) return;
    PaneOf(graph).picture->SetMousePointer(OnFrequencyLine(graph, mouse.at.x)
                                               ? forms::Pointer::kSizeWestEast
                                               : forms::Pointer::kCross);
  };
  graphs_->OnMouseUp = [this](Graph, const forms::MouseEvent&) {
    // Clears the flag and reads its old value in one step, so a release that ends no drag plots
    // nothing.
    if (!std::exchange(FrqDrag, false)) return;
    PlotStuff();
    HideDots();
  };
}

bool SrunForm::OnFrequencyLine(Graph graph, double x) const {
  const std::optional<LogScale> scale = ScaleOf(GphTbl[graph]);
  // The test for a scale comes before its use, as the value may be empty. With the line at 1000,
  // 981 and 1019 grip it and 1020 does not.
  return Idle() && SinBkptLast > 0 && scale && std::abs(x - scale->X(sweep_.Freq)) < kGrip;
}

void SrunForm::DragFrequency(Graph graph, double x) {
  const std::optional<LogScale> scale = ScaleOf(GphTbl[graph]);
  // The run input can start a test while the button is held.
  if (!scale || !Idle()) return;
  // With AutoSweep set, the profile's first and last points are the limits, so a pointer dragged
  // past them leaves the frequency at the end point.
  const float lowest = sweep_.AutoSweep ? Profile().front().frequency : kLowestSineFrequency;
  const float highest = sweep_.AutoSweep ? Profile().back().frequency : kHighestSineFrequency;
  MoveFrequencyTo(static_cast<float>(std::clamp<double>(scale->Frequency(x), lowest, highest)));
}

void SrunForm::MoveFrequencyTo(float frequency) {
  sweep_.Freq = std::clamp(frequency, kLowestSineFrequency, kHighestSineFrequency);
  PlotFromFrequency();
  FindBkptSeg();
  CalcRef();
  ShowFreq();
}

}  // namespace quorvel
