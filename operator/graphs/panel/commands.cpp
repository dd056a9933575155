// OK, Cancel, Auto and Pref.

#include <utility>

#include "operator/common/program_format.h"
#include "operator/common/run_state.h"
#include "operator/graphs/drawing.h"
#include "operator/graphs/panel/fitted_ranges.h"
#include "operator/graphs/panel/gph_mnu_form.h"
#include "operator/graphs/panel/graph_panel.h"
#include "operator/graphs/panel/time_history.h"
#include "platform/host/files.h"

namespace quorvel {
namespace {

/// A sine run has its engine write further ahead while the screen is busy with the panel.
void ResumeRunPace() {
  // The callback is looked up on the sine pane whatever graph the panel belongs to, and an unset
  // one is skipped.
  const auto& resume = PaneOf(kSineBigGraph).resume_run_pace;
  if (resume && ScrnRunState == RunState::kRunning) resume();
}

// Nothing when the file cannot be read or does not parse as a program for this graph's kind of
// test.
std::optional<GraphSettings> InProgramFile(Graph graph) {
  const std::optional<std::string> contents = host::ReadFile(PgmPath);
  const auto saved = contents ? ParseProgram(KindOf(graph), *contents, Program) : std::nullopt;
  if (!saved) return std::nullopt;
  return saved->graphs[graph];
}

}  // namespace

void GphMnuForm::ConnectCommands() {
  GphMnuOK.OnClick = [this] { GphMnuOK_Click(); };
  GphMnuCncl.OnClick = [this] { GphMnuCncl_Click(); };
  GphMnuAuto.OnClick = [this] { GphMnuAuto_Click(); };
  GphMnuDflt.OnClick = [this] { GphMnuDflt_Click(); };
  Command1.OnClick = [this] { WhatsThisMode(); };
}

// The handlers draw after this call, so GphMnuOpen is already false when the plot is drawn again.
void GphMnuForm::Close() {
  RetCode = ReturnCode::kGraphPanel;
  GphTarget();
  GphMnuOpen = false;
  Hide();
}

void GphMnuForm::GphMnuOK_Click() {
  if (std::exchange(OkHold, false)) return;
  if (OnTimeHistory()) {
    StoreTimeHistory();
  } else {
    GphTbl[SavedGph] = WithLogRanges(SavedGph, GphTbl[SavedGph], entries_);
  }
  StoreSwitches();
  Close();
  GphRedraw();
  ResumeRunPace();
}

// Picked ranges are round already, unless zero has to fall on a grid line.
void GphMnuForm::StoreTimeHistory() {
  const LinearAxis time = DividedAxis(entries_.Fst.Val, entries_.Fend.Val);
  const LinearAxis level = KeptLevelAxis(entries_.Gst.Val, entries_.Gend.Val);
  UseTimeHistoryAxes(time, level);
  // A level axis from -20 to 60 has zero inside and goes to GphAutoRange even when both ends were
  // picked; one from 0 to 60 starts on zero and does not.
  const bool spans_zero = level.from < 0 && level.to >= 0;
  // A step of zero or less cannot divide an axis, so such ranges are worked out anew too.
  if (FrqTyped || spans_zero || time.step <= 0 || level.step <= 0) GphAutoRange();
}

void GphMnuForm::GphMnuCncl_Click() {
  Close();
  OnTimeHistory() ? GphFrame() : GphRedraw();
  ResumeRunPace();
}

void GphMnuForm::GphMnuAuto_Click() {
  const FitConditions conditions{.show_alarm = GphMnuAlrm.Value(),
                                 .show_abort = GphMnuAbrt.Value(),
                                 .reference_duration = ShokSegDur.Total()};
  entries_ = FittedRanges(SavedGph, Program, conditions, entries_);
  ShowEntries();
  // Fitted ends are computed and not picked, so on the time history they need rounding like typed
  // ones: a peak of 33 g without a margin gives an end at 39.6 g.
  FrqTyped = true;
  GphMnuOK_Click();
  // While OkHold is set, the OK handler returns early and the panel stays open with the fitted
  // entries; the pace is then resumed here.
  ResumeRunPace();
}

void GphMnuForm::GphMnuDflt_Click() {
  RetCode = ReturnCode::kGraphPanel;
  const std::optional<GraphSettings> saved = InProgramFile(SavedGph);
  // Without a readable program the graph's settings stay as they are and the panel stays open.
  if (!saved) return ResumeRunPace();

  GraphSettings& graph = GphTbl[SavedGph];
  graph.TakeRanges(*saved);
  graph.show_reference = saved->show_reference;
  // The time history's divisions must not be left to describe the ranges that are gone.
  if (OnTimeHistory()) GphAutoRange();
  Close();
  GphRedraw();
  if (OnSineRunGraph()) ShowFreq();
  GphMnuAuto_Click();
}

}  // namespace quorvel
