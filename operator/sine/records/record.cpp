#include "operator/sine/records/record.h"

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

SineDataSets ReadSineDataSets(const RecordFiles& record, std::vector<int>* damaged) {
  SineDataSets sets;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    std::optional<std::string> contents = host::ReadFile(record.DataSet(slot));
    if (!contents) break;
    bool lost = false;
    sets[slot] = ParseSineDataSet(*std::move(contents), &lost);
    if (lost && damaged) damaged->push_back(slot);
  }
  return sets;
}

}  // namespace quorvel
