#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "operator/common/test_record.h"

namespace quorvel {

/// Saving and picking the records of one kind of test. Each dialog opens where the last one ended.
class RecordDialogs {
 public:
  explicit RecordDialogs(const RecordNaming& naming) : naming_(naming) {}

  using Contents = std::function<std::vector<FileContents>(const RecordFiles&)>;

  /// Asks for a name, and writes what `contents` then gives for it, the log first. False on Cancel,
  /// and after a failure of which the operator has been told.
  [[nodiscard]] bool Save(const Contents& contents);

  /// Nothing on Cancel, and after telling the operator that there is no such test.
  std::optional<RecordFiles> AskWhichToRecall(const std::string& filter_name);

  /// The next dialog starts in the usual folder and proposes a dated name.
  void Forget() {
    LogDir.clear();
    LogFileName.clear();
  }

 private:
  std::optional<RecordFiles> AskWhereToSave();
  std::string ProposedName() const;
  std::filesystem::path StartFolder() const;
  void Remember(const std::filesystem::path& log);

  RecordNaming naming_;
  std::filesystem::path LogDir;
  std::string LogFileName;
};

void TestNotFoundMsg();

/// For a test that is recalled whole or not at all: which of its files could not be read, and why.
void UnreadableTestMsg(const std::filesystem::path& log, const std::filesystem::path& file,
                       const std::string& reason);

/// Says what of the recalled test `log` could not be read, when anything could not.
void RecallLossMsg(const std::filesystem::path& log, const RecallLosses& losses);

/// Before a test that was recalled with losses is saved: whether it is to be saved without them.
bool AgreesToSaveWithout(const RecallLosses& losses);

/// Tells the operator that a file of the last test could not be kept up to date.
void LastTestProblemMsg(const WriteProblem& problem);

}  // namespace quorvel
