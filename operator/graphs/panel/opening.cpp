// What the panel shows of each kind of graph.

#include <utility>

#include "operator/common/run_state.h"
#include "operator/graphs/contract.h"
#include "operator/graphs/panel/gph_mnu_form.h"
#include "operator/graphs/panel/graph_panel.h"
#include "operator/graphs/panel/pick_lists.h"

namespace quorvel {
namespace {

struct AxisWording {
  std::string_view heading;
  std::string_view units;
};
constexpr AxisWording kFrequency{"Frequency Range", "     From           (Hz)          To"};
constexpr AxisWording kTime{"Time Range", "     From         (msec)        To"};
constexpr AxisWording kDensity{"Acceleration Density Range", "     From        (g2/Hz)        To"};
constexpr AxisWording kPeak{"Acceleration Range", "     From         (g-pk)        To"};

/// A switch without a caption is not shown.
struct Wording {
  AxisWording across;
  AxisWording up;
  std::string_view reference;
  std::string_view second;
  std::string_view third;
};

// Graphs that are neither random nor sine reach the last two returns. The final one leaves the
// second and third captions empty, and ShowWording hides those switches for it.
Wording WordingOf(Graph graph) {
  if (KindOf(graph) == TestKind::kRandom) {
    return {kFrequency, kDensity, "Show Spectrum Reference", "Show Alarm Limits",
            "Show Abort Limits"};
  }
  if (KindOf(graph) == TestKind::kSine) {
    return {kFrequency, kPeak, "Show Acceleration Reference", "Show Velocity Reference",
            "Show Displacement Reference"};
  }
  if (graph == kShockTimeGraph) {
    return {kTime, kPeak, "Show Acceleration Reference", "Show Alarm/Abort Limits",
            "Hide Pre / Post Pulses"};
  }
  return {kFrequency, kDensity, "Show Reference"};
}

// Any domain other than time and Fourier counts as the response graph.
Graph ShownShockGraph() {
  if (ShokDomain == ShockDomain::kTime) return kShockTimeGraph;
  return ShokDomain == ShockDomain::kFourier ? kShockFourierGraph : kShockResponseGraph;
}

}  // namespace

// Reloads the entries from GphTbl, so a typed range that has not been stored there is dropped. The
// lists, the wording and the switches are left to Activate.
void GphMnuForm::Setup() {
  SavedGph = GphNum;
  entries_ = LoadEntries(SavedGph, GphTbl[SavedGph]);
  ShowEntries();
}

// Makes the panel's own graph the selected one again, since the screens stay live and another may
// have been selected meanwhile.
void GphMnuForm::GphTarget() {
  SelectGraph(SavedGph);
  if (KindOf(SavedGph) == TestKind::kRandom) SelectDataGraph(SavedGph);
}

bool GphMnuForm::OnSineRunGraph() const {
  return KindOf(SavedGph) == TestKind::kSine && !IsProgramGraph(SavedGph);
}

// Also on each return from another window, where the graph may have been zoomed meanwhile.
void GphMnuForm::Activate() {
  // The shock graphs share one picture, and the operator may have switched it to another of them.
  if (KindOf(SavedGph) == TestKind::kShock) SavedGph = ShownShockGraph();
  // The order matters: Setup copies GphNum back into SavedGph, so the selection must be right
  // before it, and the steps after it work from SavedGph and the loaded entries.
  GphTarget();
  Setup();
  FillLists();
  ShowWording();
  LoadSwitches();
  MakeRoomForForce(OnSineRunGraph() && SinForceCtl);
  OkHold = false;
  FrqTyped = false;

  // The request is cleared as it is read, so one Ctrl press gives one fit and the next activation
  // opens the panel as usual.
  if (std::exchange(GphAutoReq, false)) GphMnuAuto_Click();
  if (OnSineRunGraph()) ShowFreq();
}

void GphMnuForm::FillLists() {
  // The lists of the time history are built around its present range and so depend on the entries.
  // Those of the other graphs follow from the graph alone.
  if (OnTimeHistory()) {
    FrqListBld(true, true);
    LvlListBld(true, true);
    return;
  }
  const PickLists frequencies = FrequencyLists(SavedGph);
  GphMnuFst.SetItems(frequencies.start);
  GphMnuFend.SetItems(frequencies.end);
  const PickLists levels = LevelLists(SavedGph);
  GphMnuGst.SetItems(levels.start);
  GphMnuGend.SetItems(levels.end);
}

void GphMnuForm::ShowWording() {
  const Wording wording = WordingOf(SavedGph);
  GphMnuLFRlbl.SetCaption(wording.across.heading);
  GphMnuFTlbl.SetCaption(wording.across.units);
  GphMnuPsdLbl.SetCaption(wording.up.heading);
  GphMnuAFTLbl.SetCaption(wording.up.units);
  GphMnuRef.SetCaption(wording.reference);
  GphMnuAlrm.SetCaption(wording.second);
  GphMnuAlrm.SetVisible(!wording.second.empty());
  GphMnuAbrt.SetCaption(wording.third);
  GphMnuAbrt.SetVisible(!wording.third.empty());
}

}  // namespace quorvel
