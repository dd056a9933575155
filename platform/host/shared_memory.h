#pragma once

#include <cstddef>
#include <memory>

#include "platform/host/descriptor.h"

namespace host {

/// Memory that a process shares with the children it hands the descriptor to. It has no name in any
/// folder, so nobody else can open it and it goes with the last process that holds it.
class SharedMemory {
 public:
  /// New memory, all zeros. Null when the system has none to give.
  static std::unique_ptr<SharedMemory> Create(size_t bytes);

  /// The memory behind an inherited descriptor. Null, with the descriptor left alone, unless
  /// `Create` made it with this size.
  static std::unique_ptr<SharedMemory> Adopt(int descriptor, size_t bytes);

  ~SharedMemory();

  void* Address() const { return address_; }
  int DescriptorNumber() const { return file_.Get(); }

 private:
  SharedMemory(Descriptor file, void* address, size_t bytes)
      : file_(std::move(file)), address_(address), bytes_(bytes) {}
  static std::unique_ptr<SharedMemory> Map(Descriptor file, size_t bytes);

  Descriptor file_;
  void* address_;
  size_t bytes_;
};

}  // namespace host
