#include "operator/common/last_test_writer.h"

#include <algorithm>
#include <iterator>

#include "operator/common/record_dialogs.h"
#include "platform/host/files.h"

namespace quorvel {
namespace {

constexpr std::chrono::milliseconds kLookAgain{250};
/// A file replaced and flushed takes about half a millisecond of the processor: two of them fall in
/// a 300 ms tick of the loop, and a whole record of thirteen files is on the disk in two seconds.
constexpr std::chrono::milliseconds kQueuePace{150};

}  // namespace

LastTestWriter::LastTestWriter(const forms::Form& screen, std::function<bool()> at_rest,
                               std::function<void()> tell_now)
    : at_rest_(std::move(at_rest)),
      tell_now_(std::move(tell_now)),
      waiting_(screen, kLookAgain),
      pacing_(screen, kQueuePace) {
  waiting_.OnTimer = [this] { Tell(); };
  pacing_.OnTimer = [this] { WriteNextQueued(); };
}

LastTestWriter::~LastTestWriter() {
  const std::vector<FileContents> files(std::make_move_iterator(queued_.begin()),
                                        std::make_move_iterator(queued_.end()));
  (void)WriteFiles(files, &unflushed_);
  FlushQueued();
}

bool LastTestWriter::Write(const std::vector<FileContents>& files) {
  if (!paced_) return WriteNow(files);
  Queue(files);
  return true;
}

bool LastTestWriter::WriteNow(const std::vector<FileContents>& files,
                              std::vector<std::filesystem::path>* unflushed) {
  std::erase_if(queued_, [&](const FileContents& queued) {
    return std::ranges::any_of(files,
                               [&](const FileContents& file) { return file.file == queued.file; });
  });
  std::optional<WriteProblem> problem = WriteFiles(files, unflushed);
  if (!problem) return true;
  if (told_ || waiting_.Enabled()) return false;
  problem_ = *std::move(problem);
  waiting_.SetEnabled(true);
  if (tell_now_) tell_now_();
  return false;
}

void LastTestWriter::Queue(const std::vector<FileContents>& files) {
  for (const FileContents& file : files) {
    const auto same = std::ranges::find(queued_, file.file, &FileContents::file);
    if (same == queued_.end()) {
      queued_.push_back(file);
    } else {
      same->contents = file.contents;
    }
  }
  pacing_.SetEnabled(!queued_.empty());
}

bool LastTestWriter::Finish() {
  pacing_.SetEnabled(false);
  const std::vector<FileContents> files(std::make_move_iterator(queued_.begin()),
                                        std::make_move_iterator(queued_.end()));
  queued_.clear();
  const bool written = WriteNow(files);
  FlushQueued();
  return written;
}

void LastTestWriter::WriteNextQueued() {
  // Off the queue first: telling of a failure writes the log, which may be queued behind it.
  const std::vector<FileContents> next = {std::move(queued_.front())};
  queued_.pop_front();
  pacing_.SetEnabled(!queued_.empty());
  // Each file is whole at once; their folder's flush, the dearest part, is done once for them all.
  WriteNow(next, &unflushed_);
  if (queued_.empty()) FlushQueued();
}

void LastTestWriter::FlushQueued() {
  host::FlushFoldersOf(unflushed_);
  unflushed_.clear();
}

void LastTestWriter::Tell() {
  if (!at_rest_()) return;
  waiting_.SetEnabled(false);
  told_ = true;
  LastTestProblemMsg(problem_);
}

}  // namespace quorvel
