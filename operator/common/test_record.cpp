/*
 * Turns a test's log into file text and back, works out the paths of a record's files and writes
 * them to disk. `FormatLogRecord` and `ParseLogRecord` must agree on the order of items: printed
 * log, shown log, hours, minutes, seconds, slot or sweep count, three notes. Reading stops at the
 * first part that does not fit. The naming functions tell a record in its own folder from a loose
 * one by comparing the folder's name with the log's base name.
 */
#include "operator/common/test_record.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

#include "operator/common/data_set_slots.h"
#include "operator/common/program_format.h"
#include "platform/host/files.h"
#include "platform/text/items.h"
#include "platform/text/rounding.h"
#include "platform/text/strings.h"
#include "platform/text/times.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

constexpr int kMostHours = 32767;
constexpr int kMostMinutesOrSeconds = 59;

std::string NameOfRecord(const fs::path& log) {
  return std::string(text::Trim(log.stem().string()));
}

bool LiesInOwnFolder(const fs::path& log) {
  return log.parent_path().filename() == NameOfRecord(log);
}

std::string DatedNameStart(std::string_view title) { return std::string(title) + "Test "; }

bool Take(text::ItemReader& reader, std::string& text) {
  const text::Value item = reader.Next();
  if (item.IsText()) text = item.Text();
  return item.IsText();
}

// A number outside the range is refused before the cast and leaves `count` as it was. A fraction
// inside it is cut, so 3.7 gives 3.
bool Take(text::ItemReader& reader, int& count, int least, int most) {
  const text::Value item = reader.Next();
  if (!item.IsNumber() || item.Number() < least || item.Number() > most) return false;
  count = static_cast<int>(item.Number());
  return true;
}

bool Take(text::ItemReader& reader, float& value) {
  const text::Value item = reader.Next();
  if (item.IsNumber()) value = text::ToSingle(item.Number());
  return item.IsNumber();
}

bool Take(text::ItemReader& reader, seconds& time) {
  int hour = 0;
  int minute = 0;
  int second = 0;
  const bool whole = Take(reader, hour, 0, kMostHours) &&
                     Take(reader, minute, 0, kMostMinutesOrSeconds) &&
                     Take(reader, second, 0, kMostMinutesOrSeconds);
  // Assigned only when all three counts were read, so a bad minute leaves the old time whole. 1,
  // 30 and 5 give 5405 s.
  if (whole) time = hours(hour) + minutes(minute) + seconds(second);
  return whole;
}

}  // namespace

fs::path RecordFiles::DataSet(int slot) const {
  // The blank comes from `text::Str`: "Shake.dta" and slot 3 give "Shake 3".
  return fs::path(log).replace_extension() += text::Str(slot);
}

RecordFiles RecordNaming::Of(const fs::path& log) const {
  return {log, fs::path(log).replace_extension(program_suffix)};
}

RecordFiles RecordNaming::LastTest() const {
  return Of((host::PathOf(host::Folder::kLastTest) / last_test) += log_suffix);
}

RecordFiles RecordNaming::InOwnFolder(fs::path chosen) const {
  // Appended, not replaced, so that a chosen "Run 1.5" keeps its ".5" as part of the name.
  if (chosen.extension() != log_suffix) chosen += log_suffix;
  // With ".dta" as suffix, "x/Shake" becomes "x/Shake/Shake.dta". Choosing that file again gives
  // the same path, because `FolderOfRecords` first steps out of the record's own folder.
  return Of(FolderOfRecords(chosen) / NameOfRecord(chosen) / chosen.filename());
}

std::string RecordNaming::DatedName(host::WallTime now) const {
  return DatedNameStart(title) + text::FormatTime(now, "mm-dd-yy hhmm") + std::string(log_suffix);
}

bool RecordNaming::IsDatedName(std::string_view file_name) const {
  // Only the start is compared; whatever follows the title and "Test " is not checked to be a
  // date.
  return file_name.starts_with(DatedNameStart(title));
}

fs::path FolderOfRecords(const fs::path& log) {
  return LiesInOwnFolder(log) ? log.parent_path().parent_path() : log.parent_path();
}

std::string FormatLogRecord(const LogRecord& record, LogLayout layout) {
  const auto& [printed, shown] = record.log;
  // The hours are not wrapped at a day: 90061 s gives 25, 1 and 1.
  const std::chrono::hh_mm_ss time(record.full_test_time);
  const std::vector<text::Value> counts = {
      static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
      static_cast<int>(time.seconds().count()),
      record.sweep_cycles ? text::Value(*record.sweep_cycles) : text::Value(record.next_slot)};
  const std::vector<text::Value> notes = {record.notes.big, record.notes.upper, record.notes.lower};
  const std::string logs = text::Record({printed}) + text::Record({shown});
  if (layout == LogLayout::kFourRecords) return logs + text::Record(counts) + text::Record(notes);

  std::vector<text::Value> items = counts;
  items.insert(items.end(), notes.begin(), notes.end());
  if (layout == LogLayout::kThreeRecords) return logs + text::Record(items);
  // The logs go in front, so a reader meets the items in the same order as in the other layouts.
  items.insert(items.begin(), {printed, shown});
  return text::Record(items);
}

namespace {

/// The whole lines of a printed log whose file ends inside it, oldest first; nothing when the file
/// does not begin with a log that is cut.
std::optional<std::string> LinesBeforeCut(std::string_view contents) {
  // An opening quote without a second one means that the text ends inside its first item.
  if (!contents.starts_with('"') || contents.find('"', 1) != contents.npos) return std::nullopt;
  const size_t last_end = contents.rfind(text::kCrLf);
  if (last_end == contents.npos) return std::nullopt;
  // Skips the quote and keeps the last line break. In a quote followed by "ab", CR LF and "cd",
  // `last_end` is 3, and the 4 characters from index 1 are "ab" and its CR LF.
  return std::string(contents.substr(1, last_end + 1));
}

}  // namespace

LogRecord ParseLogRecord(std::string contents, LogRecord record, std::vector<std::string>* lost) {
  record.notes = {};
  // Oldest first, the lines before a cut are what the test did, as far as it is known.
  std::optional<std::string> printed_before_cut = LinesBeforeCut(contents);
  // `LinesBeforeCut` has to run before this, since `contents` is given away here.
  text::ItemReader reader(std::move(contents));
  // In file order: a part that cannot be read leaves everything after it unread.
  const std::pair<const char*, std::function<bool()>> parts[] = {
      {"the printed log", [&] { return Take(reader, record.log.PrtLog); }},
      {"the shown log", [&] { return Take(reader, record.log.TstLog); }},
      {"the full test time", [&] { return Take(reader, record.full_test_time); }},
      {record.sweep_cycles ? "the sweep count" : "the number of the next data set",
       [&] {
         // The caller's `sweep_cycles` decides how this item is read; the number itself does not
         // tell which of the two it is.
         return record.sweep_cycles ? Take(reader, *record.sweep_cycles)
                                    : Take(reader, record.next_slot, 0, kSlotCount);
       }},
      {"the graph notes",
       [&] {
         // Braces fix the order of the three reads from left to right, which matches big, upper,
         // lower in the file.
         GraphNotes notes{reader.NextText(), reader.NextText(), reader.NextText()};
         // A note that lost its end would show a fragment as if the operator had written it.
         if (!reader.Failed()) record.notes = std::move(notes);
         return !reader.Failed();
       }},
  };
  // Counts the leading parts that were read. If it stops at 2, both logs are in `record`, and the
  // time, the slot or sweep count and the notes are reported lost.
  size_t read = 0;
  while (read < std::size(parts) && parts[read].second()) ++read;
  if (read == 0 && printed_before_cut) record.log.PrtLog = *printed_before_cut;
  for (size_t part = read; lost && part < std::size(parts); ++part) {
    lost->push_back(part == 0 && printed_before_cut ? "the end of the printed log"
                                                    : parts[part].first);
  }
  return record;
}

std::string RecallLosses::Text() const {
  const auto listed = [](const std::vector<std::string>& names) {
    std::string list;
    for (size_t at = 0; at < names.size(); ++at) {
      // Three names become "1, 2 and 3", two become "1 and 2", and one stands alone.
      if (at > 0) list += at + 1 == names.size() ? " and " : ", ";
      list += names[at];
    }
    return list;
  };
  std::vector<std::string> slots;
  for (const int slot : data_sets) slots.push_back(std::to_string(slot));
  std::string text;
  if (!log_parts.empty()) text = listed(log_parts) + " of its log";
  if (!data_sets.empty()) {
    if (!text.empty()) text += "; ";
    text += (data_sets.size() == 1 ? "data set " : "data sets ") + listed(slots);
  }
  return text;
}

std::string FormatRecordProgram(TestKind kind, TestProgram program, host::WallTime now) {
  // `program` is a copy, so the caller's own date does not change.
  program.date = text::FormatTime(now, "m/d/yy h:mm");
  return FormatProgram(kind, program);
}

std::optional<WriteProblem> WriteFiles(std::span<const FileContents> files,
                                       std::vector<fs::path>* unflushed) {
  std::vector<fs::path> written;
  std::optional<WriteProblem> problem;
  for (const auto& [file, contents] : files) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (!error) error = host::ReplaceFile(file, contents, host::FolderFlush::kByCaller);
    if (error) {
      problem = WriteProblem{file, error};
      break;
    }
    written.push_back(file);
  }
  // Reached after a failure too, so that the files written before it are still flushed or handed
  // to the caller.
  if (unflushed) {
    std::ranges::move(written, std::back_inserter(*unflushed));
  } else {
    host::FlushFoldersOf(written);
  }
  return problem;
}

}  // namespace quorvel
