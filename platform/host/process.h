#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/descriptor.h"

namespace host {

/// A child finds the descriptors handed to it under this number and the following ones.
inline constexpr int kFirstInheritedDescriptor = 3;

/// Whether `file` is a regular file that this user may run.
bool IsProgram(const std::filesystem::path& file);

/// A program started by this one. Destroying the object leaves the program running.
class ChildProcess {
 public:
  /// Starts `program` without a shell, with this process's environment, current folder and standard
  /// streams, and with no other descriptor than `handed_over`. Null when it cannot be started.
  /// `on_end` runs on a thread of this object's once the child has ended in whatever way, and never
  /// after the destructor has returned.
  static std::unique_ptr<ChildProcess> Start(const std::filesystem::path& program,
                                             const std::vector<std::string>& arguments,
                                             const std::vector<int>& handed_over = {},
                                             std::function<void()> on_end = {});
  ~ChildProcess();

  int Id() const { return id_; }
  bool Running() const { return !WaitForEnd({}); }

  /// Blocks for at most `limit` of the machine's own time. True when the child has ended.
  bool WaitForEnd(std::chrono::milliseconds limit) const { return process_.WaitReadable(limit); }

  /// Ends it at once, giving it no chance to tidy up. Never hits a later owner of the same id.
  void Kill();

 private:
  ChildProcess(int id, Descriptor process, Descriptor stop, std::function<void()> on_end);
  void Watch(const std::function<void()>& on_end) const;

  int id_;
  Descriptor process_;
  Descriptor stop_;
  std::thread watcher_;
};

}  // namespace host
