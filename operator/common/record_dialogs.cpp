/*
 * Asks where a test record is to be saved or found, writes it to disk, and words the warnings
 * about damaged tests. Save runs the whole chain: AskWhereToSave settles the place, the caller's
 * function supplies the contents, and WriteRecord puts them on disk. LogDir and LogFileName link
 * one dialog to the next: Remember sets them, and StartFolder and ProposedName work from them.
 */
#include "operator/common/record_dialogs.h"

#include "operator/common/messages.h"
#include "operator/common/services.h"
#include "platform/forms/dialogs.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

constexpr int kRecordsTopic = 3010;
constexpr int kRecallLossMessage = 3011;

// An empty path, a missing one and one that cannot be examined all count as no folder, and no file
// system error is thrown.
bool IsFolder(const fs::path& path) {
  std::error_code unknown;
  return fs::is_directory(path, unknown);
}

bool Agreed(const std::string& question, int help_topic = 0) {
  return forms::MsgBox({.text = question,
                        .buttons = forms::Buttons::kOkCancel,
                        .icon = forms::Icon::kQuestion,
                        .help_topic = help_topic}) == forms::Answer::kOk;
}

bool AgreesToCreate(const fs::path& folder, int message) {
  const std::string question = "Cannot find the " + folder.filename().string() +
                               " folder, Create one in the application folder?";
  // Message number 0 stands for none, so the question then goes into a plain box with the records
  // help topic.
  if (message == 0) return Agreed(question, kRecordsTopic);
  return HelpMsgBox(message, question, forms::Buttons::kOkCancel, forms::Icon::kQuestion) ==
         forms::Answer::kOk;
}

void WriteProblemMsg(const WriteProblem& problem, const std::string& consequence) {
  forms::MsgBox({.text = "File write problem for " + problem.file.string() + ", " + consequence +
                         ". Error: " + problem.error.message(),
                 .icon = forms::Icon::kWarning,
                 .help_topic = kRecordsTopic});
}

std::error_code WriteRecord(const fs::path& log, std::span<const FileContents> files) {
  const fs::path folder = log.parent_path();
  const bool fresh = !FileExists(log);
  // A folder of that name without the log is no record, and is not ours to write into.
  if (std::error_code error; fresh && !fs::create_directory(folder, error)) {
    // create_directory gives false without an error when the folder is already there, so that case
    // needs an error of its own.
    return error ? error : make_error_code(std::errc::file_exists);
  }
  // After a failure, remove deletes the folder only if it is empty, so files already written stay.
  const std::optional<WriteProblem> problem = WriteFiles(files);
  // Left empty, the new folder would stand in the way of the next attempt.
  if (std::error_code not_empty; problem && fresh) fs::remove(folder, not_empty);
  return problem ? problem->error : std::error_code();
}

}  // namespace

bool RecordDialogs::Save(const Contents& contents) {
  const std::optional<RecordFiles> record = AskWhereToSave();
  if (!record) return false;
  // The contents are complete before WriteRecord touches the disk. Whichever file then fails, the
  // message names the log.
  const std::error_code error = WriteRecord(record->log, contents(*record));
  if (error) WriteProblemMsg({record->log, error}, "Test not saved");
  return !error;
}

std::optional<RecordFiles> RecordDialogs::AskWhereToSave() {
  const std::string suffix(naming_.log_suffix);
  // The dialog itself does not ask about overwriting, because InOwnFolder still turns its path
  // into the final one; the loop below asks about that.
  forms::FileRequest request{.title = "Save Test",
                             .folder = StartFolder(),
                             .file_name = ProposedName(),
                             .filter = std::string(naming_.title) + " Test Data|*" + suffix,
                             .suffix = suffix.substr(1),
                             .confirm_overwrite = false};
  while (const std::optional<fs::path> chosen = forms::SaveFileDialog(request)) {
    const RecordFiles record = naming_.InOwnFolder(*chosen);
    Remember(record.log);
    if (!FileExists(record.log) || Agreed("Overwrite the old '" + LogFileName + "' data?")) {
      return record;
    }
    // After a refusal the dialog opens again with the name just refused, which Remember has
    // stored.
    request.folder = LogDir;
    request.file_name = LogFileName;
  }
  return std::nullopt;
}

std::optional<RecordFiles> RecordDialogs::AskWhichToRecall(const std::string& filter_name) {
  const std::optional<fs::path> chosen =
      forms::OpenFileDialog({.title = "Recall Test",
                             .folder = StartFolder(),
                             .filter = filter_name + "|*" + std::string(naming_.log_suffix)});
  if (!chosen) return std::nullopt;
  // Stored before the file is looked for, so the next dialog starts from this choice even when the
  // test is missing.
  Remember(*chosen);
  if (FileExists(*chosen)) return naming_.Of(*chosen);
  TestNotFoundMsg();
  return std::nullopt;
}

// Gives no name when the remembered folder is gone. A name that is not a dated one is proposed
// again, but a dated one gives way to a name for the present time, rather than leading back to the
// earlier record.
std::string RecordDialogs::ProposedName() const {
  if (!LogDir.empty() && !IsFolder(LogDir)) return {};
  const bool named = !LogDir.empty() && !naming_.IsDatedName(LogFileName);
  return named ? LogFileName : naming_.DatedName(host::WallNow());
}

// Tries the remembered folder, then the usual one, then falls back on the application folder. On
// the way it may ask the operator whether to create the usual one.
fs::path RecordDialogs::StartFolder() const {
  if (IsFolder(LogDir)) return LogDir;
  const fs::path usual = host::PathOf(naming_.folder);
  if (!IsFolder(usual) && AgreesToCreate(usual, naming_.folder_message)) {
    std::error_code seen_below;
    fs::create_directories(usual, seen_below);
  }
  return IsFolder(usual) ? usual : host::ApplicationFolder();
}

void RecordDialogs::Remember(const fs::path& log) {
  // Not parent_path, which WriteRecord treats as the folder of a single record.
  LogDir = FolderOfRecords(log);
  LogFileName = log.filename().string();
}

void TestNotFoundMsg() { forms::MsgBox({.text = "Sorry, Test file not found"}); }

void UnreadableTestMsg(const fs::path& log, const fs::path& file, const std::string& reason) {
  HelpMsgBox(kRecallLossMessage,
             "The test " + log.string() + " is damaged, and was not recalled. " + file.string() +
                 ": " + reason,
             forms::Buttons::kOk, forms::Icon::kWarning);
}

void RecallLossMsg(const fs::path& log, const RecallLosses& losses) {
  if (!losses.Any()) return;
  HelpMsgBox(kRecallLossMessage,
             "The test " + log.string() + " is damaged. Could not be read: " + losses.Text() +
                 ". What could be read is shown.",
             forms::Buttons::kOk, forms::Icon::kWarning);
}

// Can be called before any save: without losses the answer is yes and no box appears.
bool AgreesToSaveWithout(const RecallLosses& losses) {
  if (!losses.Any()) return true;
  return HelpMsgBox(kRecallLossMessage,
                    "This test was recalled without " + losses.Text() +
                        ". Saving it keeps it without them. Save anyway?",
                    forms::Buttons::kOkCancel, forms::Icon::kQuestion) == forms::Answer::kOk;
}

void LastTestProblemMsg(const WriteProblem& problem) {
  WriteProblemMsg(problem, "Last Test not kept up to date");
}

}  // namespace quorvel
