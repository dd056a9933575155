#include "operator/common/choice_menu.h"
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
  enum class Choice { kPrint, kCopy, kStore, kRecall };
  const Offer<Choice> store{Choice::kStore, "PrintLogData", "&Log Data"};
  const Offer<Choice> recall{Choice::kRecall, "PrintLogData", "&Recall Data", !Stopping()};
  const std::optional<Choice> choice =
      AskBelow<Choice>(RrunPrtGphBut,
                       {{Choice::kPrint, "PrintGphNow", "Print Graph &Now", Idle()},
                        {Choice::kCopy, "PrintClipboard", "Graph to C&lipboard", !Running()},
                        Running() ? store : recall},
                       "PrintCancel");
  if (!choice) return;
  switch (*choice) {
    case Choice::kPrint: return PrintGraphs();
    case Choice::kCopy: return CopyGraph();
    case Choice::kStore: return StoreDataSet();
    case Choice::kRecall: return RecallDataSet();
  }
}

void RrunForm::PrintGraphs() {
  const std::vector<Pane> panes = AskForPanes(RrunPrtGphBut, PaneCount::kOneOrBoth);
  if (panes.empty()) return;
  const auto pause = PauseEngineWatchdog();
  PrintGraphPage(*graphs_, panes, log_view_.Notes(), kPage);
}

void RrunForm::CopyGraph() {
  for (const Pane pane : AskForPanes(RrunPrtGphBut, PaneCount::kOne))
    graphs_->CopyToClipboard(pane);
}

}  // namespace quorvel
