#pragma once

#include <sys/resource.h>

#include <filesystem>

namespace support {

/// An empty folder of the running test's own, removed when the test ends. `$QUORVEL_HOME` points
/// at "home" inside it, which does not exist until something creates it.
std::filesystem::path Sandbox();

/// While one exists, no file of this process can grow beyond `bytes`.
class FullDisk {
 public:
  explicit FullDisk(rlim_t bytes = 0);
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit before_{};
};

void OpenSandbox();
void CloseSandbox();

}  // namespace support
