/*
 * Puts the latest measurement on the screen. ShowData runs the sequence: it floors the drive and
 * the amplitudes, moves the marker letters, refreshes the read-outs when they are due, and last
 * extends the traces. The floors come first because the marker positions and the recorded plot
 * point both read the floored values through PresentPoint. The frequency lines and the hiding of
 * the letters are separate steps, which ShowData does not call.
 */
#include <algorithm>

#include "operator/graphs/contract.h"
#include "operator/graphs/geometry.h"
#include "operator/sine/records/markers.h"
#include "operator/sine/run/srun_form.h"
#include "operator/sine/servo/input.h"

namespace quorvel {
namespace {

using brantle::SineDrvL;

/// From the point that a letter marks to its corner, in plot units.
constexpr forms::Point kLetterOffset{-40, -120};
constexpr forms::Rect kLetterSize{0, 0, 165, 195};

// Without a marker the label is hidden and keeps its old place and caption. The offset is added in
// plot units, before the change to twips, so a point at (1000, 2000) puts the corner at (960,
// 1880).
void PlaceLetter(forms::Label& label, const std::optional<Marker>& marker,
                 const forms::Picture& pane, const LogScale& scale, double frequency) {
  label.SetVisible(marker.has_value());
  if (!marker) return;
  const forms::Point at = scale.At(frequency, marker->level);
  const forms::Point corner = pane.ToTwips({at.x + kLetterOffset.x, at.y + kLetterOffset.y});
  label.SetCaption(std::string(1, marker->letter));
  label.Move(corner.x, corner.y);
}

}  // namespace

void SrunForm::PlaceMarkers() {
  for (MarkedPane& marked : marked_) {
    for (const size_t trace : {0, 1}) {
      const std::string name = marked.name + std::string(trace == 0 ? "Pri" : "Sec");
      const forms::Look look{.font = forms::Font{"Bookman Old Style", 8.25, true},
                             .fore = trace == 0 ? kTrace1Color : kTrace2Color};
      marked.pane.Add({
          {marked.ACdot[trace], name + "ACdot", kLetterSize, "A", look, forms::kHidden},
          {marked.Disdot[trace], name + "Disdot", kLetterSize, "D", look, forms::kHidden},
      });
    }
  }
}

void SrunForm::ShowData() {
  FloorDrive();
  // The floor is written back into input_ itself, so the read-outs and the recorder see it as well
  // as the markers. A logarithmic scale has no place for zero.
  for (float* amplitude : {&input_.Ch1Accel, &input_.Ch2Accel, &input_.CtlAccel}) {
    *amplitude = std::max(*amplitude, kLeastAmplitude);
  }
  const bool single = PgmParm.graph_layout == GraphLayout::kSingle;
  for (MarkedPane& marked : marked_) {
    // In the single layout only the big graph passes this test, and in the other layouts only the
    // rest do.
    if (single == (marked.graph == kSineBigGraph)) MoveMarkers(marked);
  }
  if (ReadOutsDue()) {
    ShowReadOuts();
    // False means that the system meter has just stopped the run, so this measurement is not
    // plotted.
    if (!WatchSystemLevel()) return;
  }
  PlotTraces();
}

void SrunForm::FloorDrive() {
  constexpr float kLeastShownDrive = 0.01F;
  if (StatsView[SineDrvL] < kLeastShownDrive) StatsView[SineDrvL] = kLeastShownDrive;
}

SinePoint SrunForm::PresentPoint() {
  // Towards the top of the band less comes out than the counts say.
  constexpr float kOutputDroopHz = 200000;
  // At 2000 Hz the factor is 1 - 0.01 = 0.99. The result is then given as a percentage of
  // kFullSineDrive.
  const float drive = (1 - sweep_.Freq / kOutputDroopHz) * StatsView[SineDrvL];
  return {sweep_.Freq, input_.Ch1Accel, input_.Ch2Accel, input_.CtlAccel,
          100 * drive / kFullSineDrive};
}

void SrunForm::MoveMarkers(MarkedPane& marked) {
  const std::optional<LogScale> scale = ScaleOf(GphTbl[marked.graph]);
  if (!scale) return;
  const SinePoint now = PresentPoint();
  for (const int trace : {0, 1}) {
    // Traces are counted from 1 here, but from 0 in the label arrays.
    const TraceMarkers markers = MarkersOf(Program, marked.graph, trace + 1, now);
    PlaceLetter(marked.ACdot[trace], markers.value, marked.pane, *scale, now.frequency);
    PlaceLetter(marked.Disdot[trace], markers.motion, marked.pane, *scale, now.frequency);
  }
}

void SrunForm::MoveFrequencyLines() {
  for (MarkedPane& marked : marked_) {
    const std::optional<LogScale> scale = ScaleOf(GphTbl[marked.graph]);
    // Zero has no place on a logarithmic axis. Written this way, the test turns away a NaN too,
    // and the line stays where it was.
    if (!scale || !(sweep_.Freq > 0)) continue;
    marked.line.SetLeft(marked.pane.ToTwips({scale->X(sweep_.Freq), 0}).x);
  }
}

void SrunForm::HideDots() {
  for (MarkedPane& marked : marked_) {
    for (forms::Label& letter : marked.ACdot) letter.SetVisible(false);
    for (forms::Label& letter : marked.Disdot) letter.SetVisible(false);
  }
}

}  // namespace quorvel
