/*
 * Computes shock response spectra and draws them as lines on a logarithmic graph, on the screen or
 * on paper. The drawing routine works on the graph that `DatGphNum` names, so the routines for the
 * received channels and for the reference select the response graph before they call it. Picture,
 * print flag and clip flag are shared state, read anew at each call.
 */
#include <algorithm>
#include <cmath>

#include "operator/common/test_state.h"
#include "operator/graphs/contract.h"
#include "operator/graphs/overlay.h"
#include "operator/shock/results/shock_graphs.h"
#include "operator/shock/results/targets.h"

namespace quorvel {
namespace {

using forms::Point;

/// g. What is smaller lies far below every axis.
constexpr double kFirstBandFloor = 1e-7;
// A logarithmic axis has no place for 0, so a peak below this is drawn at `kFloorPeak` instead.
constexpr double kSmallestPeak = 1e-6;
constexpr double kFloorPeak = 1e-9;
constexpr int kTraceWidthOnPaper = 4;

forms::Color ColorOf(ResponseTrace trace) {
  switch (trace) {
    case ResponseTrace::kA: return kTrace1Color;
    case ResponseTrace::kB: return kTrace2Color;
    default: return forms::kBlack;
  }
}

// Nothing for a source without a response spectrum, such as the drive. Any source not listed
// counts as the control.
std::optional<SpectrumSource> SourceOf(DataSrc source) {
  switch (source) {
    case DataSrc::kUnset:
    case DataSrc::kNone:
    case DataSrc::kDrive: return std::nullopt;
    case DataSrc::kChannel1: return SpectrumSource::kChannel1;
    case DataSrc::kChannel2: return SpectrumSource::kChannel2;
    default: return SpectrumSource::kControl;
  }
}

}  // namespace

void PlotSrs(const ResponseSpectrum& spectrum, ResponseTrace trace) {
  UseShockGraph(DatGphNum);
  const std::optional<LogScale> scale = UseScale(DatGphNum);
  if (!DatPic || !scale || spectrum.peaks.empty()) return;
  forms::Canvas& canvas = *DatPic;
  if (!PrtFlag) canvas.SetPersistent(GphClip || trace == ResponseTrace::kReference);
  canvas.SetDrawStyle(forms::LineStyle::kSolid);
  canvas.SetDrawWidth(PrtFlag ? kTraceWidthOnPaper : 1);

  const GraphSettings& graph = GphTbl[DatGphNum];
  const SpectrumBands& bands = spectrum.bands;
  const forms::Color color = ColorOf(trace);
  // The first band is also the first target of the loop, so a spectrum of a single band still gets
  // a line.
  Point at =
      scale->At(bands.Frequency(bands.first), std::max(spectrum.peaks.front(), kFirstBandFloor));
  for (int band = bands.first; band <= bands.last; ++band) {
    const double peak = spectrum.At(band);
    const Point to = scale->At(bands.Frequency(band), peak < kSmallestPeak ? kFloorPeak : peak);
    // A segment that ends at the left edge or before it is skipped, but `at` moves on, so the next
    // one can enter from outside.
    if (to.x > 1) {
      // Relies on x growing with the band. In a graph 600 wide, a segment from 590 to 610 is still
      // drawn; the next starts at 610 and ends the loop.
      if (at.x >= graph.width) break;
      GphLine(at, to, color, LineTarget::kData);
    }
    at = to;
  }
  if (!PrtFlag) canvas.SetPersistent(false);
}

void PlotChannelSRS(const PulseSeries& received, const ResponseSetup& setup,
                    const DrawingHooks& hooks) {
  UseShockGraph(kShockResponseGraph);
  // Paper is never cleared here, nor is the screen while `GphClip` is set.
  if (!PrtFlag && !GphClip && DatPic) DatPic->Clear();
  const GraphSettings& graph = GphTbl[kShockResponseGraph];
  const auto draw = [&](DataSrc source, ResponseTrace trace, int progress) {
    const std::optional<SpectrumSource> of = SourceOf(source);
    // Leaves before the hooks, so a trace without a spectrum reports no progress.
    if (!of) return;
    if (hooks.service_unit) hooks.service_unit();
    if (hooks.progress) hooks.progress(progress);
    PlotSrs(
        SourceSpectrum(received, *of, setup.control, setup.pulse, setup.durations, setup.domain),
        trace);
  };
  // B goes first, so that A lies on top where the two cross.
  draw(graph.trace2, ResponseTrace::kB, 2);
  draw(graph.trace1, ResponseTrace::kA, 4);
  if (hooks.progress) hooks.progress(0);
}

// Clears nothing, so the reference joins what the graph already shows.
void PlotReferenceSRS(std::span<const float> target, const ResponseSetup& setup) {
  UseShockGraph(kShockResponseGraph);
  const PulseSeries series{.reference = target};
  PlotSrs(SourceSpectrum(series, SpectrumSource::kReference, setup.control, setup.pulse,
                         setup.durations, setup.domain),
          ResponseTrace::kReference);
}

}  // namespace quorvel
