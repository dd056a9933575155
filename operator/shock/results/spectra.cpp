/*
 * Turns complex pulse and reference spectra into magnitudes in g and draws them on graph 9. Both
 * plotting routines set the shared `LineDf` first, fill `PlotDat1` or `PlotDat2`, and pass the
 * result to `ShokSpecGph`, which averages crowded lines and draws the trace. `SpectrumLines`
 * bounds both the filling and the drawing, so the two must use the same last line. The reference
 * and trace A share `PlotDat1`, so it holds whichever was filled last.
 */
#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>

#include "operator/common/test_state.h"
#include "operator/graphs/contract.h"
#include "operator/graphs/overlay.h"
#include "operator/shock/results/shock_graphs.h"
#include "operator/shock/results/targets.h"

namespace quorvel {
namespace {

using forms::Point;

// At 44.1 samples per ms, a frame of 32768 samples gives 44100 / 32768 = 1.3458 Hz per line; the
// long frame, twice that, halves the spacing.
constexpr float kShortFrameLineDf = 1.3458252f;
constexpr float kLongFrameLineDf = 0.6729125f;
/// The engine leaves its transforms scaled by the frame's half length in counts.
constexpr double kTransformScale = 32768;
// A logarithmic axis has no place for 0, so these floors replace values that are too small before
// they are scaled.
constexpr float kFirstLineFloor = 1e-7f;
constexpr float kSmallestLevel = 1e-6f;
constexpr float kFloorLevel = 1e-9f;
// The largest group has four lines, so a group that starts on the last line can read three more.
constexpr int kLastGroupReach = 3;
constexpr int kTraceWidthOnPaper = 4;
/// The drive is smoothed over about a tenth of the pulse.
constexpr double kSmoothingSamplesPerMs = 0.441;

/// Lines crowd at the right of a logarithmic axis, so they are drawn in ever larger groups.
int GroupSize(int line) { return line > 800 ? 4 : line > 400 ? 3 : line > 200 ? 2 : 1; }

std::complex<double> Bin(std::span<const float> spectrum, int line) {
  const auto at = static_cast<long>(2 * line);
  return {SampleOf(spectrum, at), SampleOf(spectrum, at + 1)};
}

double Magnitude(std::span<const float> spectrum, int line) {
  return std::abs(Bin(spectrum, line));
}

/// g per unit of a received spectrum.
constexpr double kReceivedScale = kGPerCount / kTransformScale;

// The average is taken of the complex values, so phase counts: lines of 1 and -1 give 0, not 1.
// The default case picks the larger channel anew for each line.
double ControlMagnitude(const PulseSpectra& spectra, ControlMode control, int line) {
  const double one = Magnitude(spectra.channel1, line);
  const double two = Magnitude(spectra.channel2, line);
  switch (control) {
    case ControlMode::kChannel1: return one;
    case ControlMode::kChannel2: return two;
    case ControlMode::kAverage:
      return std::abs((Bin(spectra.channel1, line) + Bin(spectra.channel2, line)) / 2.0);
    default: return two >= one ? two : one;
  }
}

/// The drive spectrum is scaled by the swing of the drive smoothed over about a tenth of the
/// pulse, to the measured control peak.
double DriveScale(const PulseSpectra& spectra, const SpectrumSetup& setup, bool trace_a) {
  // An 11 ms pulse gives 1 / 4.851, about 0.206. Below about 2.27 ms the quotient exceeds 1 and is
  // capped, which leaves the drive unsmoothed.
  const double alpha = std::min(1.0, 1 / (kSmoothingSamplesPerMs * setup.duration));
  const double first = SampleOf(spectra.drive_series, 0);
  double y = 0;
  // A flat drive has no swing. This tiny start for trace A, and the 0.01 set below for trace B,
  // keep the division from meeting 0.
  double largest = trace_a ? 1e-20 : 0;
  double smallest = 0;
  // Only the first half of the series in use is searched for the swing.
  const long end = static_cast<long>(std::floor(setup.series_end / 2));
  for (long i = 0; i <= end && i < std::ssize(spectra.drive_series); ++i) {
    y = (1 - alpha) * y + alpha * kGPerCount * (spectra.drive_series[i] - first);
    largest = std::max(largest, y);
    smallest = std::min(smallest, y);
  }
  double swing = largest - smallest;
  if (!trace_a && swing == 0) swing = 0.01;
  return setup.control_peak * kGPerCount / (10 * swing) / kTransformScale;
}

/// A ratio of two signals, which a program may hold, has no shock spectrum.
bool HasSpectrum(DataSrc source) {
  return source == DataSrc::kChannel1 || source == DataSrc::kChannel2 ||
         source == DataSrc::kControl || source == DataSrc::kDrive;
}

void Fill(Trace& plot, const PulseSpectra& spectra, DataSrc source, const SpectrumSetup& setup,
          int last, bool trace_a) {
  const double drive_scale = source == DataSrc::kDrive ? DriveScale(spectra, setup, trace_a) : 0;
  // Filling goes past `last` so that the final mean does not take in values left by an earlier
  // trace. `last` must come from `SpectrumLines`, or this would write beyond the plot.
  for (int line = 0; line <= last + kLastGroupReach; ++line) {
    double value = 0;
    switch (source) {
      case DataSrc::kChannel1: value = kReceivedScale * Magnitude(spectra.channel1, line); break;
      case DataSrc::kChannel2: value = kReceivedScale * Magnitude(spectra.channel2, line); break;
      case DataSrc::kControl:
        value = kReceivedScale * ControlMagnitude(spectra, setup.control, line);
        break;
      case DataSrc::kDrive: value = drive_scale * Magnitude(spectra.drive, line); break;
      default: break;
    }
    plot[static_cast<size_t>(line)] = static_cast<float>(value);
  }
}

void BeginSpectrumTrace() {
  UseShockGraph(DatGphNum);
  if (!DatPic) return;
  // While copying to the clipboard, the trace has to enter the persistent layer; `ShokSpecGph`
  // switches that off again when it is done.
  if (GphClip && !PrtFlag) DatPic->SetPersistent(true);
  DatPic->SetDrawStyle(forms::LineStyle::kSolid);
  DatPic->SetDrawWidth(PrtFlag ? kTraceWidthOnPaper : 1);
}

}  // namespace

float ShockLineDf(bool long_frame) { return long_frame ? kLongFrameLineDf : kShortFrameLineDf; }

int SpectrumLines(int max_bin) {
  // With 100 entries the cap is 96, so filling up to 96 + 3 ends exactly on the last index, 99.
  return std::clamp(max_bin, 0, static_cast<int>(PlotDat1.size()) - 1 - kLastGroupReach);
}

void ShokSpecGph(std::span<const float> values, forms::Color color, int last_line) {
  BeginSpectrumTrace();
  const std::optional<LogScale> scale = UseScale(DatGphNum);
  if (DatPic && scale && values.size() > 1) {
    const GraphSettings& graph = GphTbl[DatGphNum];
    const int last = std::min<int>(last_line, static_cast<int>(values.size()) - 1);
    Point at = scale->At(LineDf, std::max(values[1], kFirstLineFloor));
    for (int first = 1; first <= last; first += GroupSize(first)) {
      const int size = std::min<int>(GroupSize(first), static_cast<int>(values.size()) - first);
      const std::span group = values.subspan(static_cast<size_t>(first), static_cast<size_t>(size));
      const double mean = std::accumulate(group.begin(), group.end(), 0.0) / size;
      const Point to =
          scale->At((first + size - 1) * LineDf, mean < kSmallestLevel ? kFloorLevel : mean);
      // Points left of the plot are not drawn to but still move `at`, so the first visible segment
      // comes in from the edge. The segment that crosses the right edge is drawn before the loop
      // stops.
      if (to.x > 1) {
        if (at.x >= graph.width) break;
        GphLine(at, to, color, LineTarget::kData);
      }
      at = to;
    }
  }
  if (DatPic && !PrtFlag) DatPic->SetPersistent(false);
}

void PlotTargetSpectrum(std::span<const float> target, int max_bin, bool long_frame) {
  LineDf = ShockLineDf(long_frame);
  UseShockGraph(kShockFourierGraph);
  // The reference stays while the traces of each pulse replace those before them.
  if (DatPic && !PrtFlag) DatPic->SetPersistent(true);
  const int last = SpectrumLines(max_bin);
  for (int line = 0; line <= last + kLastGroupReach; ++line) {
    // The reference is already in g, so unlike the received spectra it needs no `kGPerCount`.
    PlotDat1[static_cast<size_t>(line)] =
        static_cast<float>(Magnitude(target, line) / kTransformScale);
  }
  // This call also ends the persistent drawing switched on above.
  ShokSpecGph(PlotDat1, forms::kBlack, last);
}

void PlotSpectrum(const PulseSpectra& spectra, const SpectrumSetup& setup) {
  LineDf = ShockLineDf(setup.long_frame);
  UseShockGraph(kShockFourierGraph);
  if (DatPic && !PrtFlag && !GphClip) DatPic->Clear();
  const GraphSettings& graph = GphTbl[kShockFourierGraph];
  const int last = SpectrumLines(setup.max_bin);
  // Trace B goes first, so that trace A lies on top where they cross. A source without a spectrum
  // leaves its plot array untouched.
  if (HasSpectrum(graph.trace2)) {
    Fill(PlotDat2, spectra, graph.trace2, setup, last, false);
    ShokSpecGph(PlotDat2, kTrace2Color, last);
  }
  if (HasSpectrum(graph.trace1)) {
    Fill(PlotDat1, spectra, graph.trace1, setup, last, true);
    ShokSpecGph(PlotDat1, kTrace1Color, last);
  }
}

}  // namespace quorvel
