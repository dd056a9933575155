#include "operator/random/records/record.h"

#include "platform/host/files.h"

namespace quorvel {

std::vector<FileContents> SetupFiles(const RecordFiles& record, const LogRecord& log,
                                     const TestProgram& program) {
  return {{record.log, FormatLogRecord(log, LogLayout::kThreeRecords)},
          {record.program, FormatRecordProgram(TestKind::kRandom, program, host::WallNow())}};
}

std::vector<FileContents> DataSetFiles(const RecordFiles& record, const DataSets& sets,
                                       float spacing, DataSetLayout layout) {
  std::vector<FileContents> files;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    files.push_back({record.DataSet(slot), FormatDataSet(sets[slot], spacing, layout)});
  }
  return files;
}

DataSets ReadDataSets(const RecordFiles& record, std::vector<int>* unread) {
  DataSets sets;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const std::optional<std::string> contents = host::ReadFile(record.DataSet(slot));
    bool damaged = false;
    sets[slot] = ParseDataSet(contents.value_or(""), &damaged);
    if (damaged && contents && unread) unread->push_back(slot);
  }
  return sets;
}

}  // namespace quorvel
