#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "operator/common/test_record.h"
#include "operator/shock/records/log_texts.h"
#include "operator/shock/records/series_file.h"

// A stored shock test: four files with one base name. The summary and the annotation, which the
// operator picks in a dialog; the log; the program; and the last pulse.

namespace quorvel {

inline constexpr RecordNaming kShockRecords{.title = "Shock",
                                            .folder = host::Folder::kShockData,
                                            .last_test = "LastShok",
                                            .log_suffix = ".pdt",
                                            .program_suffix = ".pst",
                                            .folder_message = 8003};

struct ShockRecordPaths {
  std::filesystem::path header;  ///< The summary and the annotation.
  std::filesystem::path log;
  std::filesystem::path program;
  std::filesystem::path series;
};

ShockRecordPaths ShockPathsOf(const RecordFiles& record);

/// Both lie between double quotes, which a text cannot then hold: each becomes an apostrophe.
std::string FormatHeaderFile(const ShockHeader& header, std::string_view annotation);
std::string FormatLogFile(std::string_view log_lines);

struct HeaderFile {
  ShockHeader header;
  std::string annotation;
};

/// Lines that the contents do not hold whole are those of `fresh`, and an annotation that is not
/// there whole is empty: a summary is worth showing in part. Indented anew and joined.
HeaderFile ParseHeaderFile(std::string_view contents, const ShockHeader& fresh);

/// Nothing unless the contents are one quoted text and no more.
std::optional<std::string> ParseLogFile(std::string contents);

/// What a save stores. The program is the one in force, undated: it is the test's own.
struct ShockTestToSave {
  ShockHeader header;
  std::string annotation;
  std::string log_lines;
  TestProgram program;
  SeriesSummary summary;
  PulseTraces traces;
};

/// In the order in which they are written, the summary first: a folder that holds it is a record,
/// and may be written into again.
std::vector<FileContents> ShockRecordFiles(const RecordFiles& record, const ShockTestToSave& test,
                                           host::WallTime saved);

/// Each file is replaced whole or left as it was; the first that fails ends the save. The folder
/// is made when it is missing.
[[nodiscard]] std::optional<WriteProblem> WriteLastShockTest(const ShockTestToSave& test,
                                                             host::WallTime saved);

/// A test read back, all of it checked.
struct RecalledShockTest {
  HeaderFile header;
  std::string log_lines;
  SeriesFile series;
};

struct RecallFault {
  std::filesystem::path file;
  std::string reason;
};

/// Reads and checks everything, and changes nothing: a caller that gets a test has all of it,
/// before it clears what it shows. The program is only checked; the program reader takes it from
/// `record.program`. The series are to fill views of `capacity` samples.
std::variant<RecalledShockTest, RecallFault> ReadShockTest(const RecordFiles& record,
                                                           const ShockHeader& fresh,
                                                           size_t capacity);

}  // namespace quorvel
