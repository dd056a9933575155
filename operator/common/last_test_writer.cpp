#include "operator/common/last_test_writer.h"

#include "operator/common/record_dialogs.h"

namespace quorvel {
namespace {

constexpr std::chrono::milliseconds kLookAgain{250};

}  // namespace

LastTestWriter::LastTestWriter(const forms::Form& screen, std::function<bool()> at_rest,
                               std::function<void()> tell_now)
    : at_rest_(std::move(at_rest)), tell_now_(std::move(tell_now)), waiting_(screen, kLookAgain) {
  waiting_.OnTimer = [this] { Tell(); };
}

bool LastTestWriter::Write(const std::vector<FileContents>& files) {
  std::optional<WriteProblem> problem = WriteFiles(files);
  if (!problem) return true;
  if (told_ || waiting_.Enabled()) return false;
  problem_ = *std::move(problem);
  waiting_.SetEnabled(true);
  if (tell_now_) tell_now_();
  return false;
}

void LastTestWriter::Tell() {
  if (!at_rest_()) return;
  waiting_.SetEnabled(false);
  told_ = true;
  LastTestProblemMsg(problem_);
}

}  // namespace quorvel
