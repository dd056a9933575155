/*
 * Prints the header, graphs and notes of a run by pointing the shared drawing state at the printer
 * and calling the same redraw as the screen does. The date, time and data slot of the run's own
 * data are put in for the length of the printing only.
 */
#include "operator/graphs/run/graph_page.h"

#include "operator/common/printing.h"
#include "operator/common/run_state.h"
#include "operator/graphs/drawing.h"
#include "operator/graphs/run/log_view.h"
#include "platform/text/strings.h"
#include "platform/text/times.h"

namespace quorvel {
namespace {

std::string Header() {
  if (DatSetDate.empty()) return HdrText;
  return HdrText + text::kCrLf + DatSetDate + "  " + text::FormatTime(DatSetTime, "h:mm:ss");
}

const std::string& NoteOf(Pane pane, const GraphNotes& notes) {
  return pane == Pane::kBig ? notes.big : pane == Pane::kUpper ? notes.upper : notes.lower;
}

void PrintGraph(forms::Printer& printer, forms::Point corner, Graph graph) {
  const Graph current = GphNum;
  printer.SetOrigin(corner);
  GphNum = DatGphNum = graph;
  GphPic = DatPic = &printer;
  // The flag also sends the cursor's stamp to the printer, so it is up only around the redraw.
  PrtFlag = true;
  GphRedraw();
  PrtFlag = false;
  SelectGraph(current);
  SelectDataGraph(current);
}

}  // namespace

void PrintGraphPage(const RunGraphs& graphs, std::span<const Pane> panes, const GraphNotes& notes,
                    const GraphPageLayout& layout, const std::optional<LiveDataTime>& live) {
  // The screen shows the run's own data without a date; on paper it is dated as a data set is.
  const bool dating = DatSetDate.empty() && live && !live->date.empty();
  // The date needs no copy, because it is replaced only when it is empty.
  const std::string time_shown = DatSetTime;
  const int slot_shown = DataSetSel;
  if (dating) {
    DatSetDate = live->date;
    DatSetTime = live->time;
    DataSetSel = kRunData;
  }
  PrintCopies([&](forms::Printer& printer) {
    PrintText(printer, layout.header, Header());
    // Starting at zero inside the callback makes each call lay out its page from the top.
    double down = 0;
    for (const Pane pane : panes) {
      const forms::Point note = pane == Pane::kBig ? layout.big_note : layout.half_note;
      PrintGraph(printer, {layout.graph.x, layout.graph.y + down}, graphs.GraphOf(pane));
      PrintNote(printer, {note.x, note.y + down}, NoteOf(pane, notes), NoteLineLimit(pane));
      down += layout.to_second_graph;
    }
  });
  if (dating) {
    DatSetDate.clear();
    DatSetTime = time_shown;
    DataSetSel = slot_shown;
  }
}

}  // namespace quorvel
