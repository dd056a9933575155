#pragma once

#include <cerrno>
#include <chrono>
#include <system_error>
#include <utility>

namespace host {

/// Owns a file descriptor. For the platform layer's own use.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int number) : number_(number) {}
  Descriptor(Descriptor&& other) noexcept : number_(std::exchange(other.number_, -1)) {}
  Descriptor& operator=(Descriptor other) noexcept {
    std::swap(number_, other.number_);
    return *this;
  }
  ~Descriptor();

  int Get() const { return number_; }
  explicit operator bool() const { return number_ >= 0; }

  /// Whether there is input, or an end of it, within `limit` of the machine's own time.
  bool WaitReadable(std::chrono::milliseconds limit) const;

 private:
  int number_ = -1;
};

/// Why the last system call of this thread failed.
inline std::error_code LastError() { return {errno, std::generic_category()}; }

}  // namespace host
