#pragma once

#include <functional>
#include <vector>

#include "operator/common/test_record.h"
#include "platform/forms/events.h"

namespace quorvel {

/// Writes files of the last test for callers that must go on whatever happens. The operator is told
/// of the first failure only, and later: a box would stand between them and STOP.
class LastTestWriter {
 public:
  /// `at_rest` tells whether the run is over and nothing can start by itself.
  LastTestWriter(const forms::Form& screen, std::function<bool()> at_rest);

  /// Tells whether all of them were written.
  bool Write(const std::vector<FileContents>& files);
  /// The next failure is told again.
  void Rearm() { told_ = false; }

 private:
  void Tell();

  std::function<bool()> at_rest_;
  forms::Timer waiting_;  ///< Runs while `problem_` is yet to be told.
  WriteProblem problem_;
  bool told_ = false;
};

}  // namespace quorvel
