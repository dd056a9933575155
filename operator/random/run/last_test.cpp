#include <utility>

#include "operator/random/run/rrun_form.h"

namespace quorvel {

void RrunForm::KeepLastTest() {
  last_test_writer_.Rearm();
  // With the program at once, or a crash in the first minutes would leave this test's log beside
  // the program of the one before.
  if (!std::exchange(last_test_.on_screen, true)) SaveLastSetup();
}

void RrunForm::KeepLog() {
  if (!last_test_.on_screen) return;
  last_test_writer_.Write(
      {{kRandomRecords.LastTest().log, FormatLogRecord(CurrentLog(), LogLayout::kOneRecord)}});
  if (!last_test_.has_these_sets) KeepDataSets();
}

void RrunForm::KeepDataSets() {
  last_test_.has_these_sets = true;
  last_test_writer_.Write(
      DataSetFiles(kRandomRecords.LastTest(), DataRam, LineDf, DataSetLayout::kLastTest));
}

void RrunForm::KeepDataSet(int slot) {
  last_test_writer_.Write({{kRandomRecords.LastTest().DataSet(slot),
                            FormatDataSet(DataRam[slot], LineDf, DataSetLayout::kLastTest)}});
}

void RrunForm::SaveLastSetup() {
  last_test_writer_.Write(SetupFiles(kRandomRecords.LastTest(), CurrentLog(), ProgramForRecord()));
}

void RrunForm::ZeroLast() {
  last_test_writer_.Write({{host::PathOf(host::Folder::kLastTest) / "LastLog",
                            FormatLogRecord(CurrentLog(), LogLayout::kOneRecord)}});
  DataRam.fill({});
  KeepDataSets();
}

void RrunForm::TellLastTestNotKept() {
  ShowStatus("  Last Test not kept");
  LogData(kNotKeptLine);
}

bool RrunForm::AtRest() const { return Idle() && !CommTimer.Enabled() && !AwaitingOnPeriod(); }

}  // namespace quorvel
