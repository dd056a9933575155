/*
 * Offers print, copy, store and recall of the graphs from one button, each enabled by the state of
 * the run. `PrintBusy` is raised when printing is chosen and lowered by `PrintTimer`.
 */
#include "operator/common/record_menus.h"
#include "operator/graphs/run/graph_page.h"
#include "operator/sine/run/srun_form.h"

namespace quorvel {
namespace {

constexpr GraphPageLayout kPage{.header = {1750, 900},
                                .graph = {2050, 2500},
                                .big_note = {2025, 10025},
                                .half_note = {2025, 6400},
                                .to_second_graph = 6300};

}  // namespace

void SrunForm::ConnectDataManager() {
  SrunPrtGphBut.OnClick = [this] {
    // The pace changes only during a run. The menu and the chosen action have both returned before
    // the run's own pace is put back.
    SetPace(SinDrawPace);
    ManageData();
    SetPace(SinRunPace);
  };
  PrintTimer.OnTimer = [this] {
    PrintTimer.SetEnabled(false);
    record_.PrintBusy = false;
  };
}

void SrunForm::ManageData() {
  const bool under_way = ScrnRunState != RunState::kIdle;
  const std::optional<DataAction> choice = AskDataManager(
      SrunPrtGphBut, {.print = Idle(), .copy = !under_way, .store = under_way, .recall = Idle()});
  // Closing the menu without a choice changes nothing.
  if (!choice) return;
  switch (*choice) {
    case DataAction::kPrint: return PrintGraphs();
    case DataAction::kCopy: return graphs_->CopyToClipboard(SrunPrtGphBut);
    case DataAction::kStore: return StoreDataSet();
    case DataAction::kRecall: return RecallDataSet();
  }
}

void SrunForm::PrintGraphs() {
  // The timer alone lowers this flag, so it stays up for the timer's interval even when no pane is
  // chosen.
  record_.PrintBusy = true;
  PrintTimer.Restart();
  const std::vector<Pane> panes = AskForPanes(SrunPrtGphBut, PaneCount::kOneOrBoth);
  if (panes.empty()) return;
  const auto pause = PauseEngineWatchdog();
  // The stop keeps what the graphs show as the data set of the last stop.
  const SineDataSet& last_stop = DataRam[kLastStopSlot];
  // Stays empty when no stop has been recorded, and the page then gets no date or time from here.
  std::optional<LiveDataTime> live;
  if (!last_stop.IsFree()) live = {.date = last_stop.date, .time = last_stop.time};
  PrintGraphPage(*graphs_, panes, log_view_.Notes(), kPage, live);
}

}  // namespace quorvel
