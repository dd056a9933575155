#pragma once

#include <array>
#include <span>
#include <vector>

#include "operator/common/data_set_slots.h"
#include "operator/common/test_record.h"
#include "operator/random/records/data_set.h"

namespace quorvel {

inline constexpr RecordNaming kRandomRecords{.title = "Random",
                                             .folder = host::Folder::kRanData,
                                             .last_test = "LastData",
                                             .log_suffix = ".dta",
                                             .program_suffix = ".stp"};

using DataSets = std::array<DataSet, kSlotCount>;

/// The files of the log and of the program, in that order.
std::vector<FileContents> SetupFiles(const RecordFiles& record, const LogRecord& log,
                                     const TestProgram& program);

/// The files of all ten slots, so that none of an older test is left among them.
std::vector<FileContents> DataSetFiles(const RecordFiles& record, const DataSets& sets,
                                       float spacing, DataSetLayout layout);

/// The slots that a log says hold data: those its lines name as stored, and the last stop of a
/// test whose full test reached an automatic save, which stores it without a line.
std::vector<int> LoggedDataSets(const LogRecord& log);

/// A slot whose file is missing comes back free, and a damaged one with what could be read of it.
/// The slots of which something was lost go into `unread`: those whose files are damaged, and
/// those of `logged` whose files are missing. Any other slot was free, or is one that the last test
/// has not written yet, and a missing file of it lost nothing.
DataSets ReadDataSets(const RecordFiles& record, std::span<const int> logged = {},
                      std::vector<int>* unread = nullptr);

}  // namespace quorvel
