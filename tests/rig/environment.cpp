/*
 * Changes the process environment for an object's lifetime: the old value is kept and written
 * back, and a configuration text goes into an in-memory file whose path a variable holds.
 */
#include "tests/rig/environment.h"

#include <sys/mman.h>

#include <cstdlib>
#include <fstream>
#include <utility>

#include "tests/rig/shared_world.h"

namespace rig {

ScopedVariable::ScopedVariable(std::string name, const std::string& value)
    : name_(std::move(name)) {
  if (const char* before = std::getenv(name_.c_str())) before_ = before;
  ::setenv(name_.c_str(), value.c_str(), 1);
}

ScopedVariable::~ScopedVariable() {
  // A variable that was unset before is removed again, not left empty.
  if (before_) {
    ::setenv(name_.c_str(), before_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

AlsaConfiguration::AlsaConfiguration(const std::string& text)
    : file_(::memfd_create("alsa.conf", MFD_CLOEXEC)), path_("ALSA_CONFIG_PATH", PathOf(file_)) {
  std::ofstream file;
  file.exceptions(std::ios::failbit);
  file.open(PathOf(file_));
  file << text << std::flush;
}

}  // namespace rig
