#pragma once

#include <array>
#include <span>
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

/// The slots that a log says hold data: those its lines name as stored, and the last stop of a
/// test that reached its full test, for every run stores it when it ends, without a line.
std::vector<int> LoggedSineDataSets(const LogRecord& log);

/// A slot whose file is missing comes back free; the files after it are read all the same, for a
/// record's writers write all ten. The slots of which something was lost go into `unread`, with
/// what could be read of them: those whose files are damaged, and those of `logged` whose files
/// are missing. Any other slot was free, and a missing file of it lost nothing.
SineDataSets ReadSineDataSets(const RecordFiles& record, std::span<const int> logged = {},
                              std::vector<int>* unread = nullptr);

}  // namespace quorvel
