#include <utility>

#include "operator/random/run/rrun_form.h"

namespace quorvel {

namespace {

constexpr std::string_view kStatusBreak = "\r\n";
constexpr std::string_view kNotKeptStatus = "  Last Test not kept";

}  // namespace

void RrunForm::KeepLastTest() {
  // A disk that is still full says so again at the first write.
  last_test_.lost = false;
  ShowStatus(StatusShown());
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

void RrunForm::FinishLastTest() { last_test_writer_.Finish(); }

void RrunForm::ZeroLast() {
  last_test_writer_.Write({{host::PathOf(host::Folder::kLastTest) / "LastLog",
                            FormatLogRecord(CurrentLog(), LogLayout::kOneRecord)}});
  DataRam.fill({});
  KeepDataSets();
}

// The status line changes with every stage of a run, and its second line is free but for the stars
// of progress; a record that is no longer kept matters more than they do.
void RrunForm::ShowStatus(std::string_view status) {
  // A copy first: `status` may be the one shown.
  status_ = std::string(status);
  if (!last_test_.lost) return RrunSysStat.SetCaption(status_);
  const std::string_view title = std::string_view(status_).substr(0, status_.find(kStatusBreak));
  RrunSysStat.SetCaption(std::string(title) + std::string(kStatusBreak) +
                         std::string(kNotKeptStatus));
}

void RrunForm::TellLastTestNotKept() {
  last_test_.lost = true;
  ShowStatus(StatusShown());
  LogData(kNotKeptLine);
}

bool RrunForm::AtRest() const { return Idle() && !CommTimer.Enabled() && !AwaitingOnPeriod(); }

}  // namespace quorvel
