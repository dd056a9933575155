/*
 * Makes and removes a temporary folder, whose path is shared through one variable, and caps file
 * sizes through the process's resource limit.
 */
#include "tests/support/sandbox.h"

#include <csignal>
#include <cstdlib>
#include <string>

namespace support {
namespace {

std::filesystem::path sandbox;

}  // namespace

std::filesystem::path Sandbox() { return sandbox; }

void OpenSandbox() {
  std::string name = std::filesystem::temp_directory_path() / "quorvel-test-XXXXXX";
  if (!::mkdtemp(name.data())) std::abort();
  sandbox = name;
  ::setenv("QUORVEL_HOME", (sandbox / "home").c_str(), 1);
}

void CloseSandbox() {
  std::error_code ignored;
  std::filesystem::remove_all(sandbox, ignored);
}

FullDisk::FullDisk(rlim_t bytes) {
  // By default this signal ends the process; ignored, it lets the write fail with EFBIG.
  std::signal(SIGXFSZ, SIG_IGN);
  ::getrlimit(RLIMIT_FSIZE, &before_);
  // Keeping the hard limit lets the destructor raise the soft one again.
  const rlimit limit{bytes, before_.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

FullDisk::~FullDisk() { ::setrlimit(RLIMIT_FSIZE, &before_); }

}  // namespace support
