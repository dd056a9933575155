#include <utility>

#include "operator/common/record_dialogs.h"
#include "operator/random/run/rrun_form.h"

namespace quorvel {

void RrunForm::ConnectLastTest() {
  WriteProblemTimer.OnTimer = [this] { ReportWriteProblem(); };
}

void RrunForm::KeepLastTest() {
  last_test_.problem_told = false;
  // With the program at once, or a crash in the first minutes would leave this test's log beside
  // the program of the one before.
  if (!std::exchange(last_test_.on_screen, true)) SaveLastSetup();
}

void RrunForm::KeepLog() {
  if (!last_test_.on_screen) return;
  Keep({{kRandomRecords.LastTest().log, FormatLogRecord(CurrentLog(), LogLayout::kOneRecord)}});
  if (!last_test_.has_these_sets) KeepDataSets();
}

void RrunForm::KeepDataSets() {
  last_test_.has_these_sets = true;
  Keep(DataSetFiles(kRandomRecords.LastTest(), DataRam, LineDf, DataSetLayout::kLastTest));
}

void RrunForm::KeepDataSet(int slot) {
  Keep({{kRandomRecords.LastTest().DataSet(slot),
         FormatDataSet(DataRam[slot], LineDf, DataSetLayout::kLastTest)}});
}

void RrunForm::SaveLastSetup() {
  Keep(SetupFiles(kRandomRecords.LastTest(), CurrentLog(), ProgramForRecord()));
}

void RrunForm::ZeroLast() {
  Keep({{host::PathOf(host::Folder::kLastTest) / "LastLog",
         FormatLogRecord(CurrentLog(), LogLayout::kOneRecord)}});
  DataRam.fill({});
  KeepDataSets();
}

void RrunForm::Keep(const std::vector<FileContents>& files) {
  std::optional<WriteProblem> problem = WriteFiles(files);
  if (!problem || last_test_.problem_told || WriteProblemTimer.Enabled()) return;
  last_test_.problem = *std::move(problem);
  WriteProblemTimer.SetEnabled(true);
}

void RrunForm::ReportWriteProblem() {
  // A box would stand between the operator and STOP, so it waits until nothing can start by itself.
  if (!Idle() || CommTimer.Enabled() || (InOffPeriod() && timers_.CycArmed)) return;
  WriteProblemTimer.SetEnabled(false);
  last_test_.problem_told = true;
  LastTestProblemMsg(last_test_.problem);
}

}  // namespace quorvel
