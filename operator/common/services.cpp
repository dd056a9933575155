#include "operator/common/services.h"

#include <fstream>

#include "operator/common/run_state.h"
#include "platform/forms/events.h"

namespace quorvel {
namespace {

bool DriveIsCut() {
  constexpr size_t kOutCut = 7;
  return UnitReply.size() > kOutCut && UnitReply[kOutCut] == 'H';
}

}  // namespace

void WaitSecs(int seconds) { forms::Wait(std::chrono::seconds(seconds)); }

bool WaitUnitReady() {
  if (!DriveIsCut()) WaitSecs(1);
  if (DriveIsCut()) return true;
  // A unit this slow counts as not ready whatever it says next, and is told to cut off again.
  WaitSecs(1);
  return false;
}

bool FileExists(const std::filesystem::path& file) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(file, ignored) && std::ifstream(file).is_open();
}

}  // namespace quorvel
