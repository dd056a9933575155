#pragma once

#include <optional>
#include <string>

#include "platform/host/descriptor.h"

namespace rig {

/// Sets an environment variable, and puts it back afterwards.
class ScopedVariable {
 public:
  ScopedVariable(std::string name, const std::string& value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> before_;
};

/// While one exists, `text` is ALSA's whole configuration for this process and those it starts. An
/// empty one is a machine with no sound device.
class AlsaConfiguration {
 public:
  explicit AlsaConfiguration(const std::string& text);

 private:
  host::Descriptor file_;
  ScopedVariable path_;
};

}  // namespace rig
