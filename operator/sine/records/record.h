#pragma once

#include <array>
#include <vector>

#include "operator/common/data_set_slots.h"
#include "operator/common/test_record.h"
#include "operator/sine/records/data_set.h"

namespace quorvel {

inline constexpr RecordNaming kSineRecords{.title = "Sine",
                                           .folder = host::Folder::kSineData,
                                           .last_test = "LastSine",
                                           .log_suffix = ".sdt",
                                           .program_suffix = ".sst"};

using SineDataSets = std::array<SineDataSet, kSlotCount>;

/// The files of the log and of the program, in that order.
std::vector<FileContents> SineSetupFiles(const RecordFiles& record, const LogRecord& log,
                                         const TestProgram& program);

/// The same, then the files of all ten slots, so that none of an older test is left among them.
std::vector<FileContents> SineRecordFiles(const RecordFiles& record, const LogRecord& log,
                                          const TestProgram& program, const SineDataSets& sets,
                                          SineSetLayout layout);

/// The slots from the first missing file on come back free. A slot whose file is damaged goes into
/// `damaged`, with what could be read of it.
SineDataSets ReadSineDataSets(const RecordFiles& record, std::vector<int>* damaged = nullptr);

}  // namespace quorvel
