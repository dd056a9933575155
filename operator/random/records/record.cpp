#include "operator/random/records/record.h"

#include <algorithm>
#include <optional>
#include <string>

#include "operator/common/run_timers.h"
#include "platform/host/files.h"

namespace quorvel {

std::vector<FileContents> SetupFiles(const RecordFiles& record, const LogRecord& log,
                                     const TestProgram& program) {
  return {{record.log, FormatLogRecord(log, LogLayout::kThreeRecords)},
          {record.program, FormatRecordProgram(TestKind::kRandom, program, host::WallNow())}};
}

std::vector<FileContents> DataSetFiles(const RecordFiles& record, const DataSets& sets,
                                       float spacing, DataSetLayout layout) {
  // A start clears all ten slots, and a cleared slot reads the same whatever its number.
  const DataSet cleared;
  std::optional<std::string> cleared_contents;
  std::vector<FileContents> files;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (sets[slot] != cleared) {
      files.push_back({record.DataSet(slot), FormatDataSet(sets[slot], spacing, layout)});
      continue;
    }
    if (!cleared_contents) cleared_contents = FormatDataSet(cleared, spacing, layout);
    files.push_back({record.DataSet(slot), *cleared_contents});
  }
  return files;
}

std::vector<int> LoggedDataSets(const LogRecord& log) {
  std::vector<int> slots = SlotsLoggedAsStored(log.log.PrtLog);
  if (log.full_test_time >= kAutosavePeriod &&
      std::ranges::find(slots, kLastStopSlot) == slots.end()) {
    slots.insert(slots.begin(), kLastStopSlot);
  }
  return slots;
}

DataSets ReadDataSets(const RecordFiles& record, std::span<const int> logged,
                      std::vector<int>* unread) {
  DataSets sets;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const std::optional<std::string> contents = host::ReadFile(record.DataSet(slot));
    bool damaged = false;
    sets[slot] = ParseDataSet(contents.value_or(""), &damaged);
    const bool lost = contents ? damaged : std::ranges::find(logged, slot) != logged.end();
    if (lost && unread) unread->push_back(slot);
  }
  return sets;
}

}  // namespace quorvel
