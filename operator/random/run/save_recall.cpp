#include "operator/common/program_files.h"
#include "operator/common/record_dialogs.h"
#include "operator/common/record_menus.h"
#include "operator/random/records/log_lines.h"
#include "operator/random/reference/hand_over.h"
#include "operator/random/run/rrun_form.h"
#include "platform/host/files.h"

namespace quorvel {
namespace {

/// Outlives the screen, so that the next test is offered the same folder.
RecordDialogs RanRecords(kRandomRecords);

/// Makes the record's program the one in force, with its reference. One that cannot be read or run
/// gives a message and false, and leaves the present one.
bool LoadProgram(const RecordFiles& record) {
  const TestProgram before = Program;
  const bool demo_before = DemoMode;
  PgmPath = record.program;
  if (!ReadRanPgm()) return false;
  DemoMode = DemoMode || PgmParm.demo_request;
  if (RanRefSpec()) return true;

  Program = before;
  DemoMode = demo_before;
  [[maybe_unused]] const bool ran_before = RanRefSpec();
  ProgramReadingMsg(TestKind::kRandom, record.program, "Its profile cannot be run.");
  return false;
}

}  // namespace

void RrunForm::ConnectSaveRecall() {
  LogSaveBut.OnClick = [this] { SaveTest(); };
  LogRecallBut.OnClick = [this] { LogRecallBut_Click(); };
}

bool RrunForm::SaveTest() {
  if (Running()) return false;
  const auto pause = PauseEngineWatchdog();
  if (!AgreesToSaveWithout(record_.losses)) return false;
  const bool saved = RanRecords.Save([this](const RecordFiles& record) {
    std::vector<FileContents> files = SetupFiles(record, CurrentLog(), ProgramForRecord());
    std::ranges::move(DataSetFiles(record, DataRam, LineDf, DataSetLayout::kSaved),
                      std::back_inserter(files));
    return files;
  });
  // An on period may have begun behind the dialog, and then there is more to save.
  if (saved && !DriveOn()) record_.TestSaved = true;
  return saved;
}

void RrunForm::LogRecallBut_Click() {
  const std::optional<StoredTest> test = AskWhichTest(LogRecallBut);
  if (!test || !Idle()) return;

  // The reset may log a line, which must not go into the files that are about to be read.
  last_test_.on_screen = false;
  ResetScreen();
  const std::optional<RecordFiles> record =
      test == StoredTest::kLast ? kRandomRecords.LastTest() : AskForSavedTest();
  if (record) GetTest(*record);
}

std::optional<RecordFiles> RrunForm::AskForSavedTest() {
  const auto pause = PauseEngineWatchdog();
  return RanRecords.AskWhichToRecall("Random Data");
}

void RrunForm::GetTest(const RecordFiles& record) {
  FinishLastTest();
  // Without its log or its program, the rest would pass for part of the test on the screen.
  const std::optional<std::string> log = host::ReadFile(record.log);
  if (!log) return TestNotFoundMsg();
  CloseGraphDialogs();
  if (!RecallProgram(record)) return;
  record_.TestRecalled = true;

  RecallLosses& losses = record_.losses;
  losses = {};
  const LogRecord recalled = ParseLogRecord(*log, CurrentLog(), &losses.log_parts);
  log_ = recalled.log;
  ShowLog(kShownLogHeading);
  log_view_.SetNotes(recalled.notes);
  DataSetNo = recalled.next_slot;
  timers_.full_test = recalled.full_test_time;
  ShowRemTime();

  // Of the data sets, what the file says was stored, and not what the screen held before.
  DataRam = ReadDataSets(record, LoggedDataSets(ParseLogRecord(*log, {})), &losses.data_sets);
  last_test_.has_these_sets = false;
  monitors_.ChnlMonOff = true;
  GetDataRam(kLastStopSlot);
  drive_.RclDrive = DataRam[kLastStopSlot].drive;
  RecallLossMsg(record.log, losses);
  OfferRecalledDrive();
}

bool RrunForm::RecallProgram(const RecordFiles& record) {
  const bool demo_before = DemoMode;
  const Resolution resolution_before = PgmParm.resolution;
  if (!LoadProgram(record)) return false;

  if (DemoMode != demo_before || PgmParm.resolution != resolution_before) {
    RestartMonitors();
    ResetMonitors();
    OpenLinks();
  }
  // An engine that keeps running still has the sensitivities of the test before.
  ApplyScaling();

  AlmOn = PgmParm.alarms_on;
  AlmLiteEna();
  ShowProgram();
  return true;
}

}  // namespace quorvel
