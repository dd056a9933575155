#include <utility>

#include "operator/common/program_files.h"
#include "operator/common/record_dialogs.h"
#include "operator/common/record_menus.h"
#include "operator/sine/run/srun_form.h"
#include "platform/host/files.h"
#include "platform/text/strings.h"

namespace quorvel {
namespace {

/// Outlives the screen, so that the next test of the same visit is offered the same folder.
RecordDialogs SinRecords(kSineRecords);

}  // namespace

void SrunForm::ForgetRecordFolder() { SinRecords.Forget(); }

void SrunForm::ConnectSaveRecall() {
  LogSaveBut.OnClick = [this] { SaveTest(); };
  LogRecallBut.OnClick = [this] { LogRecallBut_Click(); };
}

bool SrunForm::SaveTest() {
  if (!Idle()) return false;
  const auto pause = PauseEngineWatchdog();
  if (!AgreesToSaveWithout(record_.losses)) return false;
  const bool saved = SinRecords.Save([this](const RecordFiles& record) {
    LogRecord log = CurrentLog();
    log.sweep_cycles = sweep_.SweepCycCnt;
    return SineRecordFiles(record, log, ProgramToSave(TestKind::kSine), DataRam,
                           SineSetLayout::kSaved);
  });
  // The run input may have started the test behind the dialog, and then there is more to save.
  if (saved && Idle()) record_.TestSaved = true;
  return saved;
}

void SrunForm::LogRecallBut_Click() {
  const std::optional<StoredTest> test = AskWhichTest(LogRecallBut);
  if (!test || !Idle()) return;
  const std::optional<RecordFiles> record =
      test == StoredTest::kLast ? kSineRecords.LastTest() : AskForSavedTest();
  if (!record || !Idle()) return;

  // The last chance to save what is on the screen. Files that are about to be read are not erased.
  const bool clear = log_view_.Current() == LogView::View::kLog && AgreesToClear(LogRecallBut);
  if (Idle()) GetTest(*record, *test, clear && record->log != kSineRecords.LastTest().log);
}

std::optional<RecordFiles> SrunForm::AskForSavedTest() {
  const auto pause = PauseEngineWatchdog();
  return SinRecords.AskWhichToRecall("Sine Test Data");
}

void SrunForm::GetTest(const RecordFiles& record, StoredTest test, bool clear_last_test) {
  // Without its log or its program, the rest would pass for part of the test on the screen.
  std::optional<std::string> contents = host::ReadFile(record.log);
  if (!contents) return TestNotFoundMsg();
  if (!LoadProgram(record)) return;
  CloseGraphDialogs();
  TakeRecalledProgram();
  if (clear_last_test) ClearLog();
  is_last_test_ = false;
  record_.TestRecalled = true;

  LogRecord blank{.log = SineLog(HdrText, Calibrating()).Texts()};
  if (test == StoredTest::kSaved) blank.sweep_cycles = 0;
  RecallLosses& losses = record_.losses;
  losses = {};
  const LogRecord recalled = ParseLogRecord(*std::move(contents), blank, &losses.log_parts);
  log_ = SineLog(recalled.log);
  ShowLog(Calibrating());
  log_view_.SetNotes(recalled.notes);
  DataSetNo = recalled.next_slot;

  DataRam = ReadSineDataSets(record, LoggedSineDataSets(recalled), &losses.data_sets);
  GetDataRam(kLastStopSlot);
  // A test that was cut short before its first automatic save has its time only in the log.
  if (DataRam[kLastStopSlot].IsFree()) timers_.full_test = recalled.full_test_time;
  ReadyRecalledTest();
  RecallLossMsg(record.log, losses);
}

bool SrunForm::LoadProgram(const RecordFiles& record) {
  const TestProgram before = ProgramToSave(TestKind::kSine);
  const auto path_before = std::exchange(PgmPath, record.program);

  // Reading and checking may open boxes, and the run input must start nothing behind them.
  record_.loading_program = true;
  const bool read = ReadSinPgm();
  const bool accepted = read && editor_.accepts_program();
  record_.loading_program = false;
  if (accepted) return true;

  AdoptProgram(TestKind::kSine, before);
  PgmPath = path_before;
  EnableControls();
  if (read) ProgramReadingMsg(TestKind::kSine, record.program);
  return false;
}

void SrunForm::TakeRecalledProgram() {
  SetUpGraphs(TestKind::kSine);
  HdrText = PgmName + text::kCrLf + PgmMemo + text::kCrLf + Vsys.name;
  InitPlotFreq();
  if (PgmParm.sweep_start == SweepStart::kDemoRequest && !DemoMode) {
    DemoMode = true;
    OpenLinks();
  }
}

void SrunForm::ReadyRecalledTest() {
  timers_.TetOn = false;
  timers_.elapsed = {};
  SetupFromPgm();
  if (SinBkptLast > 0) FrqAutoBut_Click();
  SelectServo(true);
  if (Calibrating()) LoadCompensation();
  ShowRemTime();
  ShowFreq();
  ShowData();
}

}  // namespace quorvel
