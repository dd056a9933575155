#pragma once

#include <array>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace dravek {

/// The text after "State:" in the status window. Any thread may set it, and setting it neither
/// allocates nor waits for the window, which picks it up in its own time.
class StateLine {
 public:
  StateLine() { Set("Idle"); }

  [[gnu::format(printf, 2, 3)]] void Set(const char* format, ...) {
    const std::scoped_lock lock(mutex_);
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text_.data(), text_.size(), format, arguments);
    va_end(arguments);
  }

  std::string Text() const {
    const std::scoped_lock lock(mutex_);
    return text_.data();
  }

 private:
  mutable std::mutex mutex_;
  std::array<char, 128> text_{};
};

}  // namespace dravek
