#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/descriptor.h"

namespace support {

/// Stands in for CUPS, on a socket in the sandbox. Make it before anything asks about printers.
class PrintService {
 public:
  explicit PrintService(std::vector<std::string> printers);

  /// The queue of the first printer; the others stay empty.
  std::atomic<int> jobs = 0;
  /// Takes calls but never answers them.
  std::atomic<bool> silent = false;

 private:
  void Serve(std::stop_token stop, const host::Descriptor& caller) const;
  std::string Answer(const std::string& request) const;

  std::vector<std::string> printers_;
  host::Descriptor listener_;
  std::jthread thread_;
};

}  // namespace support
