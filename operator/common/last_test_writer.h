#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <vector>

#include "operator/common/test_record.h"
#include "platform/forms/events.h"

namespace quorvel {

/// What a run screen's log says when the last test can no longer be kept.
inline constexpr char kNotKeptLine[] = "Disk Write Err";

/// Writes files of the last test for callers that must go on whatever happens. The operator is told
/// of the first failure only: at once by `tell_now`, and in a box once the run is at rest, as a box
/// would stand between them and STOP.
class LastTestWriter {
 public:
  /// `at_rest` tells whether the run is over and nothing can start by itself. `tell_now` says it
  /// without a box, as in the screen's status and log; a write that it causes is not told again.
  LastTestWriter(const forms::Form& screen, std::function<bool()> at_rest,
                 std::function<void()> tell_now = {});
  /// Writes what is still queued; a failure is no longer told.
  ~LastTestWriter();
  LastTestWriter(const LastTestWriter&) = delete;
  LastTestWriter& operator=(const LastTestWriter&) = delete;

  /// While one lives, `Write` queues its files instead, and a file already queued takes the new
  /// contents in its place. The queue goes to the disk one file at a time from the event loop, a
  /// few in any period of a running loop: a start that keeps the whole record weighs on no tick.
  class Pacing {
   public:
    explicit Pacing(LastTestWriter& writer) : writer_(writer) { writer_.paced_ = true; }
    ~Pacing() { writer_.paced_ = false; }
    Pacing(const Pacing&) = delete;
    Pacing& operator=(const Pacing&) = delete;

   private:
    LastTestWriter& writer_;
  };

  /// Tells whether all of them were written; a file still queued is written now, with these
  /// contents. Under a `Pacing` it tells only that they are queued: a failure is told as ever, once
  /// the file's turn has come.
  bool Write(const std::vector<FileContents>& files);
  /// Writes at once what is still queued, as before the drive comes on, and before the files are
  /// read or the screen is left. Until then a crash may leave any of them as it was. Tells whether
  /// all of it was written.
  bool Finish();
  /// The next failure is told again.
  void Rearm() { told_ = false; }

 private:
  void Tell();
  bool WriteNow(const std::vector<FileContents>& files,
                std::vector<std::filesystem::path>* unflushed = nullptr);
  void FlushQueued();
  void Queue(const std::vector<FileContents>& files);
  void WriteNextQueued();

  std::function<bool()> at_rest_;
  std::function<void()> tell_now_;
  forms::Timer waiting_;  ///< Runs while `problem_` is yet to be told.
  WriteProblem problem_;
  bool told_ = false;
  bool paced_ = false;
  std::deque<FileContents> queued_;
  forms::Timer pacing_;                           ///< Runs while anything is queued.
  std::vector<std::filesystem::path> unflushed_;  ///< Written from the queue, its folder not yet.
};

}  // namespace quorvel
