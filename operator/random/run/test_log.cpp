/*
 * Keeps the log of the running test and the box that shows it. An event enters through `LogData`,
 * which stamps it with the present time, or through `LogDataAt`, which the stop sequence calls
 * with the moment it found its cause. The kind of the event decides which levels its line carries;
 * the line goes into `log_`, and the box is then rewritten from there. `log_` is the record and
 * the box only a view of it, so code that replaces `log_` must also set the box's text.
 */
#include "operator/common/printing.h"
#include "operator/common/record_menus.h"
#include "operator/random/records/log_lines.h"
#include "operator/random/reference/hand_over.h"
#include "operator/random/run/rrun_form.h"
#include "platform/text/numbers.h"
#include "platform/text/strings.h"
#include "platform/text/times.h"

namespace quorvel {
namespace {

// The tab of each line leads to where "Full Test" stands in the heading.
constexpr forms::Twips kFullTestColumn = 4380;
constexpr forms::Twips kFullTestColumnOnPaper = 5560;

std::string Measured(double grms) { return text::Format(grms, "0.00"); }
// The trailing letter tells a level that was asked for from one that was measured: 2.5 reads
// 2.50c.
std::string Commanded(double grms) { return Measured(grms) + 'c'; }

}  // namespace

void RrunForm::ConnectLog() {
  RrunTstAnoBut.OnClick = [this] { log_view_.Switch(); };
  LogMarkBut.OnClick = [this] { LogData("Mark Log"); };
  LogClearBut.OnClick = [this] { LogClearBut_Click(); };
  LogPrintBut.OnClick = [this] {
    // Held in a local so that the pause spans the whole print or copy.
    const auto pause = PauseEngineWatchdog();
    PrintOrCopyLog(LogPrintBut, log_.PrtLog, kFullTestColumnOnPaper, kLogCorner, LogForPaper);
  };
  RrunTstLog.SetTabWidth(kFullTestColumn);
  // Writing the box anew from `log_` drops what was typed into it.
  RrunTstLog.OnLostFocus = [this] { ShowLog(kShownLogHeading); };
  RrunTstLog.OnKeyPress = [this](char32_t&) { ShowLog(kShownLogHeading); };
}

void RrunForm::StartLog() {
  log_ = FreshLog(HdrText, LogStart::kEntry);
  RrunTstLog.SetText(log_.TstLog);
  CalPanel.Cancel();
  log_view_.SetNotes({});
  log_view_.Show(LogView::View::kLog);
  DataSetNo = kFirstOperatorSlot;
  last_test_.on_screen = false;
}

void RrunForm::LogData(std::string_view comment, RanLogKind kind) {
  LogDataAt(host::WallNow(), comment, kind);
}

void RrunForm::LogDataAt(host::WallTime time, std::string_view comment, RanLogKind kind) {
  // The full-test time is read now, even where `time` lies earlier.
  const LogEvent event{time, comment, timers_.full_test};
  // Date lines do not pass through here, so they leave the time of the live data as it was.
  const auto add_levels = [&](const LevelTexts& levels) {
    AddLevelLine(log_, event, levels);
    // A stored data set on the graphs keeps its own time.
    if (DatSetDate.empty()) {
      DatSetTime = text::TimeOfDay(event.time);
      live_data_date_ = text::ShortDate(event.time);
    }
  };
  // The levels that the meter shows, which follow the table, and not the long averages behind the
  // graphs, which still hold the way up long after the table has arrived.
  const auto add_control = [&](const std::string& control) {
    add_levels({control, Measured(Shown(readings_.ch1)), Measured(Shown(readings_.ch2))});
  };
  switch (kind) {
    case RanLogKind::kLevels: add_control(Measured(Shown(readings_.control))); break;
    case RanLogKind::kZeroLevels: add_levels({Measured(0), Measured(0), Measured(0)}); break;
    case RanLogKind::kReferenceLevel: add_control(Commanded(RefGrms)); break;
    case RanLogKind::kDemandLevel:
      // The demand is read back from its caption, so the line agrees with what the operator sees.
      add_control(Commanded(text::LeadingNumber(RrunDmdAcc.Caption())));
      break;
    case RanLogKind::kDate: AddDateLine(log_, event); break;
    case RanLogKind::kNoLine: break;
  }
  ShowLog(kShownLogHeading);
  KeepLog();
}

void RrunForm::ShowLog(std::string_view heading) {
  RrunTstLog.SetText(std::string(heading) + text::kCrLf + log_.TstLog);
}

LogRecord RrunForm::CurrentLog() const {
  return {log_, timers_.full_test, DataSetNo, log_view_.Notes()};
}

void RrunForm::LogClearBut_Click() {
  if (log_view_.Current() == LogView::View::kNotes) return log_view_.ClearNotes(LogClearBut);

  // An empty answer matches neither choice below and leaves the log alone.
  const std::optional<ClearChoice> choice = AskBeforeClearing(LogClearBut);
  if (choice == ClearChoice::kSaveFirst) SaveTest();
  // Asked after the answer, as the form may no longer be idle by then.
  if (choice == ClearChoice::kClear && Idle()) ClearLog();
}

void RrunForm::ClearLog() {
  record_.losses = {};
  log_ = FreshLog(HdrText, LogStart::kClear);
  RrunTstLog.SetText(log_.TstLog);
  timers_.full_test = {};
  ShowTimers();
  DataSetNo = kFirstOperatorSlot;
  ZeroIn();
  last_test_writer_.Rearm();
  ZeroLast();
  GetDataRam(kLastStopSlot);
}

}  // namespace quorvel
