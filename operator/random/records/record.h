#pragma once

#include <array>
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

/// A slot whose file is missing comes back free, and a damaged one with what could be read of it.
/// The last test may not have written its slots yet, so only a damaged file counts as lost: its
/// slot goes into `unread`.
DataSets ReadDataSets(const RecordFiles& record, std::vector<int>* unread = nullptr);

}  // namespace quorvel
