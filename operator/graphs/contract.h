#pragma once

#include <array>
#include <functional>

#include "operator/common/test_state.h"
#include "operator/graphs/axis_lists.h"
#include "platform/forms/decorations.h"
#include "platform/forms/picture.h"
#include "platform/forms/ranges.h"

// What a screen sets before it calls a graph routine, and what the routines leave for it. All of it
// belongs to the user-interface thread. No routine throws: one whose target is null draws nothing,
// and what has no place on the axes is left out.

namespace quorvel {

constexpr TestKind KindOf(Graph graph) {
  if (graph <= kRandomBigGraph) return TestKind::kRandom;
  return graph <= kSineLowerGraph ? TestKind::kSine : TestKind::kShock;
}
constexpr bool IsProgramGraph(Graph graph) {
  return graph == kRandomProgramGraph || graph == kSineProgramGraph;
}
constexpr bool IsTransferFunction(DataSrc source) {
  return source == DataSrc::kCh1OverCh2 || source == DataSrc::kCh2OverCh1 ||
         source == DataSrc::kCh1OverDrive;
}

inline constexpr forms::Color kGridColor = forms::Rgb(255, 192, 192);
inline constexpr forms::Color kTrace1Color = forms::kBlue;
inline constexpr forms::Color kTrace2Color = forms::Rgb(0, 128, 0);
inline constexpr forms::Color kForceColor = forms::Rgb(0, 128, 0);

/// `DataSetSel` while a printout dates the run's own data, which is no stored data set.
inline constexpr int kRunData = -1;

/// The graph whose frame and references are drawn, and what they are drawn on.
inline Graph GphNum = kRandomProgramGraph;
inline forms::Canvas* GphPic = nullptr;

/// The same for the measured traces.
inline Graph DatGphNum = kRandomProgramGraph;
inline forms::Canvas* DatPic = nullptr;

/// What the cursor's read-out boxes are stamped on.
inline forms::Canvas* CrossBoxPic = nullptr;

/// The drawing goes to the printer, whose origin the caller has put at the graph's corner.
inline bool PrtFlag = false;
/// The traces go into the picture's persistent layer, for a copy to the clipboard.
inline bool GphClip = false;

/// Plot units per natural-log unit, of the graph drawn last; 0 when its ranges are unusable.
inline double GphXScl = 0;
inline double GphYScl = 0;

template <class T>
using PerGraph = std::array<T, kGraphCount>;

/// The same for each graph, as of its last GphLogScale.
inline PerGraph<float> GphXLog{};
inline PerGraph<float> GphYLog{};
void GphLogScale(Graph graph);

/// The cursor is shown; its read-out boxes are stamped; its place in plot coordinates.
inline PerGraph<bool> CrossOn{};
inline PerGraph<bool> CrossBox{};
inline PerGraph<float> CrossX{};
inline PerGraph<float> CrossY{};

/// The next press on a graph zooms in.
inline bool ZoomArmed = false;
/// The zoom button has zoomed out, and its Click is to be ignored.
inline bool ZoomCtlClick = false;
/// Where the pointer was last seen over a graph.
inline int ZoomX = 0;
inline int ZoomY = 0;

/// The lists of the test kind entered last.
inline AxisLists Axes;
inline const auto& FrqGrid = Axes.frequency_grid;
inline const auto& FrqGrid2 = Axes.frequency_dots;
inline const auto& FrqLblVals = Axes.frequency_labels;
inline const auto& GphGridVals = Axes.level_grid;
inline const auto& GphDotVals = Axes.level_dots;
inline const auto& GphLblVals = Axes.level_labels;

/// On entering a test kind: builds its axis lists and gives its graphs their plot sizes.
void SetUpGraphs(TestKind kind);

/// What the graph routines need of the screen that shows a graph. Only the picture is a must.
struct GraphPane {
  forms::Picture* picture = nullptr;

  /// Run graphs: the labels whose captions begin with the cursor's frequency and level, and the
  /// handler that stamps the read-out boxes.
  const forms::Label* cursor_frequency = nullptr;
  const forms::Label* cursor_level = nullptr;
  std::function<void()> stamp_cursor;
  /// Random run graphs: fills the plot arrays, which they share, before each drawing of the traces.
  std::function<void()> build_traces;
  /// Sine run graphs: draws the measured traces of graph `GphNum` at the end of a redraw.
  std::function<void()> draw_traces;

  /// The random program graph: the editor's scroll bar, whose value is the selected break point and
  /// whose maximum is the first free row.
  const forms::ScrollBar* BkptVsb = nullptr;
  /// The big sine graph: moves the frequency markers of all sine run graphs.
  std::function<void()> ShowFreq;
  /// The big sine graph: sets the engine's write-ahead back to `SinRunPace`. The settings panel
  /// calls it after its commands while a test runs.
  std::function<void()> resume_run_pace;
  /// The shock time history: draws all of it.
  std::function<void()> ShokTsGph;
};

/// Hands a pane over for as long as it lives, or until a later one for the same graph. A screen
/// holds one for each of its graphs, declared after the controls that it names. When it ends, no
/// drawing target is left pointing at its picture.
class GraphRegistration {
 public:
  GraphRegistration(Graph graph, GraphPane pane);
  ~GraphRegistration();
  GraphRegistration(const GraphRegistration&) = delete;
  GraphRegistration& operator=(const GraphRegistration&) = delete;

 private:
  Graph graph_;
  GraphPane pane_;
};

/// An empty pane while the graph's screen is not loaded.
const GraphPane& PaneOf(Graph graph);

/// Sets `GphNum`, and points `GphPic` at that graph's picture.
void SelectGraph(Graph graph);
/// The same for `DatGphNum` and `DatPic`.
void SelectDataGraph(Graph graph);

/// The sine run screen's, if it is loaded.
void ShowFreq();

}  // namespace quorvel
