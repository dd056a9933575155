#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "operator/common/test_program.h"
#include "platform/host/clock.h"
#include "platform/host/paths.h"

// A test is kept as a set of files with one base name: its log, its program and its data sets.

namespace quorvel {

struct RecordFiles {
  std::filesystem::path log;
  std::filesystem::path program;

  /// The base name, a blank and the digit of the slot.
  std::filesystem::path DataSet(int slot) const;
};

/// How one kind of test names its records.
struct RecordNaming {
  std::string_view title;  ///< As in "RandomTest" and "Random Test Data".
  host::Folder folder;     ///< Where saved tests go unless the operator says otherwise.
  std::string_view last_test;
  std::string_view log_suffix;
  std::string_view program_suffix;
  /// The number of the message that offers to create a missing `folder`, or 0 for a plain question.
  int folder_message = 0;

  RecordFiles Of(const std::filesystem::path& log) const;
  RecordFiles LastTest() const;

  /// The record for a name chosen in a dialog. It has a folder of its own, named like it; a folder
  /// that already carries the name is that folder.
  RecordFiles InOwnFolder(std::filesystem::path chosen) const;

  /// "RandomTest 03-07-25 1442.dta"
  std::string DatedName(host::WallTime now) const;
  bool IsDatedName(std::string_view file_name) const;
};

/// Where the record of this log lies among its fellows: above its own folder, if it has one.
std::filesystem::path FolderOfRecords(const std::filesystem::path& log);

/// What the operator has written about the graphs.
struct GraphNotes {
  std::string big;
  std::string upper;
  std::string lower;

  bool operator==(const GraphNotes&) const = default;
};

/// A run's log in its two forms. Line breaks are CR LF.
struct TestLog {
  std::string PrtLog;  ///< For the printer: oldest line first.
  std::string TstLog;  ///< For the screen: newest line first.

  bool operator==(const TestLog&) const = default;
};

/// The log file of a random or a sine test.
struct LogRecord {
  TestLog log;
  std::chrono::seconds full_test_time{0};
  int next_slot = 1;
  GraphNotes notes;
  /// A saved sine test has this in the place of `next_slot`. Set it to write or to read one.
  std::optional<float> sweep_cycles;

  bool operator==(const LogRecord&) const = default;
};

/// All read the same.
enum class LogLayout { kOneRecord, kThreeRecords, kFourRecords };

std::string FormatLogRecord(const LogRecord& record, LogLayout layout);

/// What a recall could not read of a test: the parts of its log, and the data-set slots.
struct RecallLosses {
  std::vector<std::string> log_parts;  ///< In the operator's words: "the full test time".
  std::vector<int> data_sets;

  bool Any() const { return !log_parts.empty() || !data_sets.empty(); }
  /// "the shown log and the graph notes of its log; data sets 2 and 5"
  std::string Text() const;
};

/// `record` with as much laid over it as the contents hold before they end or go wrong. Notes that
/// were not reached are empty. `lost`, when given, gets the parts that could not be read.
LogRecord ParseLogRecord(std::string contents, LogRecord record,
                         std::vector<std::string>* lost = nullptr);

/// A program file for a record: dated `now`.
std::string FormatRecordProgram(TestKind kind, TestProgram program, host::WallTime now);

struct FileContents {
  std::filesystem::path file;
  std::string contents;
};

struct WriteProblem {
  std::filesystem::path file;
  std::error_code error;
};

/// Writes the files in order, each whole or not at all, up to the first that fails. Creates their
/// folder when it is missing. Those written are on the disk when it returns, unless `unflushed` is
/// given: it then gets their names, for `host::FlushFoldersOf`, and a crash before that may leave
/// any of them as it was.
[[nodiscard]] std::optional<WriteProblem> WriteFiles(
    std::span<const FileContents> files, std::vector<std::filesystem::path>* unflushed = nullptr);

}  // namespace quorvel
