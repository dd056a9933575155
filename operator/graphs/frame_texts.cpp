/*
 * Words and places the titles, legend and headings of the graph in `GphNum`, by test kind, units,
 * control mode and printing. WriteAxisTitles puts down the frequency and level titles;
 * WriteHeadings follows with the shock heading and the legend, which look for room beside what is
 * there. HasForceScale and HasRightScale decide which extra figures the level labels carry, and
 * share their tests with the titles. Positions are plot units with y growing downwards, so a rise
 * is subtracted from the height.
 */
#include "operator/graphs/frame_texts.h"

#include <algorithm>

#include "operator/common/run_state.h"
#include "operator/graphs/drawing.h"

namespace quorvel {
namespace {

using forms::kRed;
using forms::Point;

constexpr forms::Color kVelocityTitleColor = forms::Rgb(0, 128, 128);
const std::string kDemonstration = "DEMONSTRATION MODE";

constexpr Point kLevelTitle{60, 0};
/// The units stand close under their quantities.
constexpr double kUnitLine = 110;
constexpr double kRightUnitLine = 120;

constexpr double kFrequencyLabelsRise = 225;
constexpr double kShockFrequencyLabelsRise = 162;

/// How close two lines may stand. On a small picture that is more than their usual distance.
double LeastPitch(const Lettering& lettering) { return 0.85 * lettering.LineHeight(); }

// A line height of 200 gives a least pitch of 170, which replaces a usual 110; at 100 the pitch is
// 85 and the 110 stands.
double UnitLine(const Lettering& lettering, double usual) {
  return std::max(usual, LeastPitch(lettering));
}

const GraphSettings& Settings() { return GphTbl[GphNum]; }
bool IsMetric() { return Vsys.units == Units::kMetric; }

const char* ResolutionTitle() {
  switch (PgmParm.resolution) {
    case Resolution::kFine: return "Frequency (.5 Hz/ line)";
    case Resolution::k6Hz: return "Frequency ( 6 Hz/ line)";
    case Resolution::k10Hz: return "Frequency ( 10 Hz/ line)";
    // A value outside the other three is also set to 2 Hz in the program parameters, so asking for
    // the title can change them.
    default: PgmParm.resolution = Resolution::k2Hz; return "Frequency ( 2 Hz/ line)";
  }
}

const char* AnalysisTitle() {
  if (ShokDomain == ShockDomain::kThirdOctaveQ10) return "1/3 Oct Analysis, Q=10";
  if (ShokDomain == ShockDomain::kTwelfthOctaveQ10) return "1/12 Oct Analysis, Q=10";
  return "1/12 Oct Analysis, Q=50";
}

/// From the plot's lower right corner.
Point FrequencyTitleOffset() {
  // Paper is asked first, so a printed shock graph takes this offset too.
  if (PrtFlag) return {1660, 410};
  if (KindOf(GphNum) != TestKind::kShock) return {1485, 410};
  return {ShokDomain == ShockDomain::kFourier ? 1400.0 : 1188.0, 307};
}

void WriteFrequencyTitle(Lettering& lettering) {
  const GraphSettings& graph = Settings();
  const Point offset = FrequencyTitleOffset();
  // The title keeps a least pitch above the frequency labels. For a random graph with a line
  // height of 250, the labels rise 225 and the pitch is 212.5, so the title rises 437.5 instead of
  // 410.
  const double rise = std::max(offset.y, FrequencyLabelsRise(lettering) + LeastPitch(lettering));
  const Point at{graph.width - offset.x, graph.height - rise};
  if (KindOf(GphNum) == TestKind::kRandom) {
    lettering.Write(at, {{ResolutionTitle()}});
  } else if (KindOf(GphNum) == TestKind::kSine) {
    lettering.Write({graph.width / 2 - 300, at.y}, {{"Frequency (Hz)"}});
  } else if (GphNum == kShockFourierGraph) {
    lettering.Write(at,
                    {{Pulse.long_frame ? "Frequency (.7 Hz/ line)" : "Frequency (1.4 Hz/ line)"}});
  } else {
    lettering.Write(at, {{"Frequency (Hz)"}});
    lettering.Write({graph.width - 1440, at.y - lettering.LineHeight()}, {{AnalysisTitle()}});
  }
}

void WriteDensityTitle(Lettering& lettering, Point at) {
  if (RanForceCtl) {
    lettering.Write(at, {{"PSD, g2/Hz (CH1)"}});
    lettering.Write({0, at.y + lettering.LineHeight()}, {{"  lb2/Hz     (CH2)"}});
  } else {
    lettering.Write(at, {{DemoMode ? "PSD, g2/Hz  " + kDemonstration : "PSD, g2/Hz"}});
  }
}

// The left scale serves the acceleration and the quantity that shares its numbers.
bool VelocityOnLeft() { return !IsMetric() && Settings().show_alarm_or_velocity; }
bool DisplacementOnLeft() { return IsMetric() && Settings().show_abort_or_displacement; }
bool VelocityOnRight() { return IsMetric() && Settings().show_alarm_or_velocity; }
bool DisplacementOnRight() { return !IsMetric() && Settings().show_abort_or_displacement; }

void WriteDemoSineTitle(Lettering& lettering) {
  TextLine head{{"Accel, ", kRed}};
  std::string units = "g";
  if (VelocityOnLeft()) {
    head.push_back({"Vel.   ", kVelocityTitleColor});
    units = "g,  in/sec";
  } else if (DisplacementOnLeft()) {
    head.push_back({"Disp   "});
    units = "g,   mm";
  }
  head.push_back({kDemonstration});
  lettering.Write(kLevelTitle, head);
  lettering.Write({340, UnitLine(lettering, kUnitLine)}, {{units}});
}

void WriteSineTitle(Lettering& lettering) {
  const bool force = HasForceScale();
  TextLine head{{force ? "Accel / Force" : "Accel, ", kRed}};
  TextLine units{{force ? (IsMetric() ? "g,    kgs" : "g,    lbs") : "g,", kRed}};
  if (VelocityOnLeft()) {
    head.push_back({" Vel. ", kVelocityTitleColor});
    units.push_back({"     in/sec", kVelocityTitleColor});
  } else if (DisplacementOnLeft()) {
    head.push_back({" Disp  "});
  }
  lettering.Write(kLevelTitle, head);
  const double line = UnitLine(lettering, kUnitLine);
  lettering.Write({240, line}, units);
  if (DisplacementOnLeft()) lettering.Write({0, line + lettering.LineHeight()}, {{",   mm"}});
}

void WriteRightSineTitle(Lettering& lettering) {
  const double right = Settings().width;
  const Point at{right - (DemoMode ? 380 : 350), 0};
  const double line = UnitLine(lettering, kRightUnitLine);
  const std::string lead = DemoMode ? "" : ", ";
  // At most one of these holds, since they ask for opposite units; with neither, the right side
  // stays blank.
  if (DisplacementOnRight()) {
    lettering.Write(at, {{lead + "Disp"}});
    lettering.Write({right - 170, line}, {{"in."}});
  } else if (VelocityOnRight()) {
    lettering.Write(at, {{lead + "Vel.", kVelocityTitleColor}});
    lettering.Write({right - (DemoMode ? 210 : 245), line}, {{"m/s"}});
  }
}

void WriteLevelTitle(Lettering& lettering) {
  // A ratio of two sources gets no level title. The test goes before the kinds so that it holds
  // whichever kind the graph has.
  if (IsTransferFunction(Settings().trace1)) {
    if (DemoMode) lettering.Write(kLevelTitle, {{kDemonstration}});
  } else if (KindOf(GphNum) == TestKind::kRandom) {
    WriteDensityTitle(lettering, kLevelTitle);
  } else if (KindOf(GphNum) == TestKind::kSine) {
    DemoMode ? WriteDemoSineTitle(lettering) : WriteSineTitle(lettering);
    WriteRightSineTitle(lettering);
  } else {
    lettering.Write(kLevelTitle, {{DemoMode ? "Accel, g  " + kDemonstration : "Accel g"}});
    // A response spectrum holds the peak responses, in g, and no density.
    if (GphNum != kShockResponseGraph) WriteDensityTitle(lettering, {0, lettering.LineHeight()});
  }
}

std::string ReferenceName() {
  if (!Settings().show_reference || KindOf(GphNum) == TestKind::kSine) return "";
  if (KindOf(GphNum) == TestKind::kShock) return "Reference";
  return "Reference" + std::string(PrtFlag ? 3 : 8, ' ') + DmdGrmsTxt + " grms";
}

/// One run for each line.
std::vector<TextRun> Legend() {
  const GraphSettings& graph = Settings();
  const bool shock = KindOf(GphNum) == TestKind::kShock;
  if (IsProgramGraph(GphNum) || (shock && ShokMode == ShockScreen::kProgram)) return {};

  const TextRun first{SourceName(graph.trace1), kTrace1Color};
  // Ch1 / Drv as the second trace gets no line in the legend.
  const TextRun second{graph.trace2 == DataSrc::kCh1OverDrive ? "" : SourceName(graph.trace2),
                       kTrace2Color};
  const TextRun reference{ReferenceName()};
  std::vector<TextRun> lines;
  if (!first.text.empty()) {
    // The order here is the order on the graph. Missing names are still in the list and are
    // dropped below, which closes the gaps.
    lines = {first, second, reference};
  } else if (!reference.text.empty()) {
    // With no first trace the reference leads, and a shock graph gets it alone.
    lines = {reference, shock ? TextRun{} : second};
  } else if (!shock) {
    // The second trace is drawn without the first, and is not to be left unnamed.
    lines = {second};
  }
  std::erase_if(lines, [](const TextRun& line) { return line.text.empty(); });
  return lines;
}

}  // namespace

std::string SourceName(DataSrc source) {
  switch (source) {
    case DataSrc::kChannel1: return "Channel 1";
    case DataSrc::kChannel2: return "Channel 2";
    case DataSrc::kControl: return "Control";
    case DataSrc::kDrive: return "Drive";
    case DataSrc::kCh1OverCh2: return "Ch1 / Ch2";
    case DataSrc::kCh2OverCh1: return "Ch2 / Ch1";
    case DataSrc::kCh1OverDrive: return "Ch1 / Drv";
    // The empty name doubles as the sign for no trace: Legend drops such lines.
    default: return "";
  }
}

double FrequencyLabelsRise(const Lettering& lettering) {
  const bool shock = KindOf(GphNum) == TestKind::kShock;
  // The usual rise gives way to tall letters: at a line height of 300 the pitch of 255 exceeds
  // 225.
  return std::max(shock ? kShockFrequencyLabelsRise : kFrequencyLabelsRise, LeastPitch(lettering));
}

void WriteAxisTitles(Lettering& lettering) {
  WriteFrequencyTitle(lettering);
  WriteLevelTitle(lettering);
}

void WriteHeadings(Lettering& lettering) {
  if (KindOf(GphNum) == TestKind::kShock) {
    const bool fourier = GphNum == kShockFourierGraph;
    const TextLine heading{{fourier ? "Fourier Analysis" : "Shock Response Spectrum"}};
    const Point at{fourier ? 2800.0 : 2300.0, 58};
    lettering.Write({lettering.ClearPlace(at, heading, Lettering::Side::kRight), at.y}, heading);
  }

  const std::vector<TextRun> legend = Legend();
  if (legend.empty()) return;
  const double inset = KindOf(GphNum) == TestKind::kRandom ? 2700 : 1500;
  // One place is sought, for the first line at its height, and the lines below take over its left
  // edge. On a random plot 7800 wide the search starts at 5100. Rows stand at 50, 300 and 550.
  const double left = lettering.ClearPlace({Settings().width - inset, LegendLine(0)},
                                           {legend.front()}, Lettering::Side::kLeft);
  int row = 0;
  for (const TextRun& line : legend) lettering.Write({left, LegendLine(row++)}, {line});
}

// Forces are labelled on sine run graphs under force control, as long as the layout shows channel
// 2 somewhere. With two graphs, showing it in one gives both of them force labels.
bool HasForceScale() {
  return KindOf(GphNum) == TestKind::kSine && !IsProgramGraph(GphNum) && SinForceCtl &&
         SinGphTest();
}

bool HasRightScale() {
  // Random graphs are ruled out first because their alarm and abort limits share these two flags,
  // and would otherwise bring up a right scale.
  return KindOf(GphNum) != TestKind::kRandom && !IsTransferFunction(Settings().trace1) &&
         (VelocityOnRight() || DisplacementOnRight());
}

bool SinGphTest() {
  const auto shows_channel2 = [](Graph graph) {
    return GphTbl[graph].trace1 == DataSrc::kChannel2 || GphTbl[graph].trace2 == DataSrc::kChannel2;
  };
  // Settings of graphs outside the layout in use do not count.
  if (PgmParm.graph_layout == GraphLayout::kSingle) return shows_channel2(kSineBigGraph);
  return shows_channel2(kSineUpperGraph) || shows_channel2(kSineLowerGraph);
}

}  // namespace quorvel
