/*
 * Offers the data actions for the graphs and carries out the one chosen, with the run's state
 * deciding which are on offer.
 */
#include "operator/common/record_menus.h"
#include "operator/graphs/run/graph_page.h"
#include "operator/random/run/rrun_form.h"

namespace quorvel {
namespace {

constexpr GraphPageLayout kPage{.header = {1500, 900},
                                .graph = {1800, 2500},
                                .big_note = {2100, 11200},
                                .half_note = {2100, 6900},
                                .to_second_graph = 6300};

}  // namespace

void RrunForm::ConnectDataManager() {
  RrunPrtGphBut.OnClick = [this] { RrunPrtGphBut_Click(); };
}

void RrunForm::RrunPrtGphBut_Click() {
  // Storing needs a running test and copying one that is not running; printing waits until the
  // screen is idle. No choice means that nothing is done.
  const std::optional<DataAction> choice = AskDataManager(
      RrunPrtGphBut,
      {.print = Idle(), .copy = !Running(), .store = Running(), .recall = !Stopping()});
  if (!choice) return;
  switch (*choice) {
    case DataAction::kPrint: return PrintGraphs();
    case DataAction::kCopy: return graphs_->CopyToClipboard(RrunPrtGphBut);
    case DataAction::kStore: return StoreDataSet();
    case DataAction::kRecall: return RecallDataSet();
  }
}

void RrunForm::PrintGraphs() {
  const std::vector<Pane> panes = AskForPanes(RrunPrtGphBut, PaneCount::kOneOrBoth);
  if (panes.empty()) return;
  // Held in a local so that the pause lasts until the page is printed; it starts only once panes
  // have been chosen.
  const auto pause = PauseEngineWatchdog();
  PrintGraphPage(*graphs_, panes, log_view_.Notes(), kPage,
                 LiveDataTime{.date = live_data_date_, .time = DatSetTime});
}

}  // namespace quorvel
