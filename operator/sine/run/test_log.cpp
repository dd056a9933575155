/*
 * Keeps the test log: its rows, the view it shares with the operator's notes, and its printing and
 * clearing. Entries go through LogData, which adds a row to the log, redraws the text and hands
 * the whole record over as the last test. StartLog empties everything for a new test, while
 * ClearLog leaves the notes and stored data sets alone.
 */
#include "operator/common/printing.h"
#include "operator/common/record_menus.h"
#include "operator/sine/run/srun_form.h"
#include "platform/text/strings.h"
#include "platform/text/times.h"

namespace quorvel {
namespace {

// With these, every comment ends before one tab stop and every row of values before another.
constexpr forms::Twips kTabWidth = 848;
constexpr forms::Twips kTabWidthOnPaper = 1000;

constexpr forms::Point kCalibrationCorner{3500, 3500};

}  // namespace

void SrunForm::ConnectLog() {
  SrunTstLog.SetTabWidth(kTabWidth);
  SrunTstAnoBut.OnClick = [this] {
    log_view_.Switch();
    EnableControls();
  };
  LogMarkBut.OnClick = [this] { LogData("Mark Log"); };
  LogClearBut.OnClick = [this] { LogClearBut_Click(); };
  LogPrintBut.OnClick = [this] {
    // Held in a local so that it lasts until the print or copy has returned.
    const auto pause = PauseEngineWatchdog();
    PrintOrCopyLog(LogPrintBut, log_.Texts().PrtLog, kTabWidthOnPaper,
                   Calibrating() ? kCalibrationCorner : kLogCorner,
                   [this](std::string_view log) { return SineLogForPaper(HdrText, log); });
  };
}

void SrunForm::StartLog() {
  EmptyLog();
  log_view_.SetNotes({});
  log_view_.Show(LogView::View::kLog);
  DataRam.fill({});
  ForgetShownDataSet();
  is_last_test_ = false;
}

void SrunForm::EmptyLog() {
  log_ = SineLog(HdrText, Calibrating());
  SrunTstLog.SetText(log_.Texts().TstLog);
  DataSetNo = kFirstOperatorSlot;
}

// The row takes levels and frequency as they stand at the call, so a caller must log before it
// resets them. ShutDown logs the cause before ResetRun overwrites the levels.
void SrunForm::LogData(std::string_view comment, SinLogKind kind) {
  const host::WallTime now = host::WallNow();
  log_.Add(kind, {.time = text::TimeOfDay(now),
                  .date = text::FormatTime(now, "mm/dd/yy"),
                  .comment = std::string(comment),
                  .full_test_time = timers_.full_test,
                  .units = Vsys.units,
                  .frequency = sweep_.Freq,
                  .control = input_.CtlAccel,
                  .channel1 = input_.Ch1Accel,
                  .channel2 = input_.Ch2Accel,
                  .device = DeviceID.Text(),
                  .sensitivity = input_.CalSens});
  // Only after the row is added, since the row takes its sensitivity from the value replaced here.
  if (kind == SinLogKind::kCalibrationPoint) {
    input_.CalSens = SensitivityAsLogged(input_.CalSens);
    input_.CalSensAvg = 0;
  }
  ShowLog(kind == SinLogKind::kCalibrationHeader || kind == SinLogKind::kCalibrationPoint);
  KeepLastTest(
      {{kSineRecords.LastTest().log, FormatLogRecord(CurrentLog(), LogLayout::kOneRecord)}});
}

void SrunForm::ShowLog(bool calibration) {
  SrunTstLog.SetText(ShownLogHeading(calibration, Vsys.units) + text::kCrLf + log_.Texts().TstLog);
}

// Brings a stop's cause into view when the notes would hide it.
void SrunForm::ShowLogOverNotes() {
  if (log_view_.Current() != LogView::View::kNotes) return;
  log_view_.Show(LogView::View::kLog);
  EnableControls();
}

LogRecord SrunForm::CurrentLog() const {
  return {log_.Texts(), timers_.full_test, DataSetNo, log_view_.Notes()};
}

void SrunForm::LogClearBut_Click() {
  if (log_view_.Current() == LogView::View::kNotes) return log_view_.ClearNotes(LogClearBut);
  if (AgreesToClear(LogClearBut)) ClearLog();
}

// Saving first returns false, so the log stays until the operator asks again. Idle is checked
// after the answer, as a run may have begun while the question stood open.
bool SrunForm::AgreesToClear(const forms::Button& button) {
  const std::optional<ClearChoice> choice = AskBeforeClearing(button);
  if (choice == ClearChoice::kSaveFirst) SaveTest();
  return choice == ClearChoice::kClear && Idle();
}

void SrunForm::ClearLog() {
  record_.losses = {};
  EmptyLog();
  timers_.full_test = {};
  ShowTimers();
  ZeroLast();
}

}  // namespace quorvel
