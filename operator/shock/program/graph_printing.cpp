// Printing the graph with the test's header and note, copying it, and printing the log.

#include "library/operator_side.h"
#include "operator/common/interface_unit.h"
#include "operator/common/printing.h"
#include "operator/common/run_state.h"
#include "operator/common/test_state.h"
#include "operator/graphs/drawing.h"
#include "operator/shock/program/shock_test.h"
#include "platform/forms/clipboard.h"
#include "platform/text/strings.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

// Where things stand on the page, in twips from the corner of the printable area.
constexpr forms::Point kHeaderCorner{1500, 900};
constexpr forms::Point kNoteCorner{2100, 11200};
constexpr forms::Point kGraphCorner{1800, 2500};
constexpr size_t kNoteLines = 6;

/// ms: the engine's time-out in a run, and while a note is printed, which holds keep-alives off.
constexpr float kNoteWatchdogMs = 20000;

}  // namespace

void ShockTest::ConnectGraphPrinting() {
  PrintGphBut.OnClick = [this] { PrintGphBut_Click(); };
  PrintGphNow.OnClick = [this] { print_pick_ = PrintPick::kPrint; };
  PrintGphClipbd.OnClick = [this] { print_pick_ = PrintPick::kClipboard; };
  PrintGphCncl.OnClick = [this] { print_pick_ = PrintPick::kNone; };
  LogPrintBut.OnClick = [this] { LogPrintBut_Click(); };
  ShokPrintLogNow.OnClick = [this] { print_pick_ = PrintPick::kPrint; };
  ShokPrintLogClip.OnClick = [this] { print_pick_ = PrintPick::kClipboard; };
  ShokPrintLogCncl.OnClick = [this] { print_pick_ = PrintPick::kNone; };
}

void ShockTest::SetEngineWatchdog(float ms) {
  link_.StatsView[brantle::WatchdogMs] = ms;
  if (!InDemonstration()) brantle::callEngine(brantle::EngineRequest::Heartbeat);
}

void ShockTest::PrintGphBut_Click() {
  print_pick_ = PrintPick::kNone;
  // The menu and the printer dialog hold the timers up.
  SetEngineWatchdog(0);
  PrintGphOpt.ShowBelow(PrintGphBut);
  switch (print_pick_) {
    case PrintPick::kPrint: PrintGraph(); break;
    case PrintPick::kClipboard: CopyGraph(); break;
    case PrintPick::kNone: break;
  }
  EndPrinting();
}

void ShockTest::PrintGraph() {
  ShokWatchDog_Timer();
  link_.BusyHold = true;
  forms::DoEvents();
  // The unit would take the printer dialog's wait for a PC that has stopped.
  SendToUnit(unit_command::kPauseWatch);
  const std::string header = log_.TstHdr[1] + text::kCrLf + log_.TstHdr[3] + text::kCrLf +
                             log_.TstHdr[5] + text::kCrLf + log_.TstHdr[6] + text::kCrLf + "   " +
                             log_.TstEndTime;
  PrintCopies([&](forms::Printer& printer) {
    SetEngineWatchdog(0);
    PrintText(printer, kHeaderCorner, header);
    PrintNote(printer);
    printer.SetOrigin(kGraphCorner);
    GphPic = DatPic = &printer;
    PrtFlag = true;
    if (ShokDomain == ShockDomain::kTime) {
      GphNum = DatGphNum = kShockTimeGraph;
      DrawTimeHistory();
      DrawReceivedTraces();
    } else {
      PlotShokGph();
    }
    PrtFlag = false;
    SetEngineWatchdog(0);
  });
  // Printed, cancelled or failed, the unit watches the PC again, and the engine hears from the
  // screen at the next tick.
  SendToUnit(unit_command::kWatchPc);
  PrtFlag = false;
  ShokWatchDog.SetEnabled(true);
  link_.KeepAliveTime = host::Now() - 3s;
  ShokWatchDog_Timer();
}

void ShockTest::PrintNote(forms::Printer& printer) {
  const std::string note = ShokBigAnno.Text();
  if (note.empty()) return;
  ShokWatchDog_Timer();
  ShokWatchDog.SetEnabled(false);
  SetEngineWatchdog(kNoteWatchdogMs);
  link_.KeepAliveTime = host::Now() + 21s;
  forms::DoEvents();
  quorvel::PrintNote(printer, kNoteCorner, note, kNoteLines);
  ShokWatchDog.SetEnabled(true);
  SetEngineWatchdog(kUsualEngineWatchdogMs);
  ShokWatchDog_Timer();
}

void ShockTest::CopyGraph() {
  GphClip = true;
  ShowPulseTraces();
  forms::CopyToClipboard(ShokGph);
  GphClip = false;
  // The copy drew the traces into the persistent layer.
  ShokGph.SetPersistent(true);
  ShokGph.Clear();
  ShokGph.SetPersistent(false);
  ShowDomain();
}

// Whichever way the command ended, the graph is the screen's again and the run may go on.
void ShockTest::EndPrinting() {
  PrtFlag = false;
  GphClip = false;
  GphPic = DatPic = &ShokGph;
  link_.BusyHold = false;
  SetEngineWatchdog(kUsualEngineWatchdogMs);
}

void ShockTest::LogPrintBut_Click() {
  SetEngineWatchdog(0);
  print_pick_ = PrintPick::kNone;
  ShokPrintLogMenu.ShowBelow(LogPrintBut);
  const std::string& text = log_.TstSumShown ? log_.TstHdr[0] : log_.TstLogText;
  if (print_pick_ == PrintPick::kPrint) {
    PrintCopies([&](forms::Printer& printer) { PrintText(printer, kLogCorner, text); });
  }
  if (print_pick_ == PrintPick::kClipboard) forms::CopyToClipboard(text);
  SetEngineWatchdog(kUsualEngineWatchdogMs);
}

}  // namespace quorvel
