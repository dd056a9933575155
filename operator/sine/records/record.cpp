/*
 * Turns a sine test into the files of its record and reads the data sets back. The writers only
 * build names and contents; the reader goes to the files itself. LoggedSineDataSets supplies the
 * slots against which ReadSineDataSets judges whether a missing file is a loss.
 */
#include "operator/sine/records/record.h"

#include <algorithm>

#include "platform/host/files.h"

namespace quorvel {

std::vector<FileContents> SineSetupFiles(const RecordFiles& record, const LogRecord& log,
                                         const TestProgram& program) {
  return {{record.log, FormatLogRecord(log, LogLayout::kFourRecords)},
          {record.program, FormatRecordProgram(TestKind::kSine, program, host::WallNow())}};
}

std::vector<FileContents> SineRecordFiles(const RecordFiles& record, const LogRecord& log,
                                          const TestProgram& program, const SineDataSets& sets,
                                          SineSetLayout layout) {
  std::vector<FileContents> files = SineSetupFiles(record, log, program);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    files.push_back({record.DataSet(slot), FormatSineDataSet(sets[slot], layout)});
  }
  return files;
}

std::vector<int> LoggedSineDataSets(const LogRecord& log) {
  std::vector<int> slots = SlotsLoggedAsStored(log.log.PrtLog);
  // A last stop that the log already names is not added twice, and a test with no time at full
  // test gets none.
  if (log.full_test_time > std::chrono::seconds(0) &&
      std::ranges::find(slots, kLastStopSlot) == slots.end()) {
    slots.insert(slots.begin(), kLastStopSlot);
  }
  return slots;
}

SineDataSets ReadSineDataSets(const RecordFiles& record, std::span<const int> logged,
                              std::vector<int>* unread) {
  SineDataSets sets;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    std::optional<std::string> contents = host::ReadFile(record.DataSet(slot));
    // A missing file is judged here and a damaged one by ParseSineDataSet, which gets the same
    // flag. A loss changes nothing in the reading of the other slots, and is dropped if the caller
    // passed no list.
    bool lost = !contents && std::ranges::find(logged, slot) != logged.end();
    if (contents) sets[slot] = ParseSineDataSet(*std::move(contents), &lost);
    if (lost && unread) unread->push_back(slot);
  }
  return sets;
}

}  // namespace quorvel
