#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/process.h"

namespace support {

/// An X server of the test's own (Xvfb, no window manager) with a real pointer and keyboard. It
/// ends, and so do the programs started on it, with this object or with the test's process.
/// Whatever fails here throws, and so fails the test.
///
/// Input is on its way when a call returns, not yet handled: wait for what it should bring about.
class VirtualDesktop {
 public:
  VirtualDesktop();
  ~VirtualDesktop();
  VirtualDesktop(const VirtualDesktop&) = delete;
  VirtualDesktop& operator=(const VirtualDesktop&) = delete;

  /// The program also gets the rest of this process's environment.
  host::ChildProcess& Start(const std::filesystem::path& program,
                            std::vector<std::string> arguments = {});

  /// As `XOpenDisplay` takes it: ":1".
  std::string DisplayName() const { return display_.substr(display_.find('=') + 1); }

  /// Waits until a window of that title is shown, and makes it the one that `Click` aims at.
  void AwaitWindow(const std::string& title);
  /// In pixels.
  int WindowHeight() const;
  /// At a point given in pixels from the window's corner.
  void Click(int x, int y) const;
  /// "\n" is Enter and "\t" is Tab.
  void Type(const std::string& text) const;
  /// A key as xdotool names it: "Escape", "ctrl+c".
  void Press(const std::string& key) const;
  /// Empty while it holds no text.
  std::string Clipboard() const;

 private:
  /// The standard output of a shell command.
  std::string Run(const std::string& command) const;

  std::unique_ptr<host::ChildProcess> server_;
  std::vector<std::unique_ptr<host::ChildProcess>> programs_;
  std::string display_;
  std::string window_;
};

/// The processor time that all threads of a running process have used so far.
std::chrono::nanoseconds ProcessorTime(const host::ChildProcess& process);

}  // namespace support
