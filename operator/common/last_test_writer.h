#pragma once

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

  /// Tells whether all of them were written.
  bool Write(const std::vector<FileContents>& files);
  /// The next failure is told again.
  void Rearm() { told_ = false; }

 private:
  void Tell();

  std::function<bool()> at_rest_;
  std::function<void()> tell_now_;
  forms::Timer waiting_;  ///< Runs while `problem_` is yet to be told.
  WriteProblem problem_;
  bool told_ = false;
};

}  // namespace quorvel
