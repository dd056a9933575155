/*
 * Drives real programs on a private X server through command-line tools. The constructor starts
 * the server and learns its display number, which then goes into the environment of each program
 * and shell command. AwaitWindow must come before Click and WindowHeight, since it stores the
 * window id that they pass to xdotool; Type and Press name no window.
 */
#include "tests/support/virtual_desktop.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "platform/text/strings.h"
#include "tests/support/eventually.h"

namespace support {
namespace {

constexpr std::chrono::seconds kDesktopPatience(30);

/// Runs `command` so that it does not outlive a test that crashes or times out.
std::unique_ptr<host::ChildProcess> StartTied(std::vector<std::string> command,
                                              const std::vector<int>& handed_over = {}) {
  // The kernel sends TERM when the parent dies. setpriv replaces itself with the program, so the
  // process id stays the same.
  command.insert(command.begin(), {"--pdeathsig", "TERM"});
  auto process = host::ChildProcess::Start("/usr/bin/setpriv", command, handed_over);
  if (!process) throw std::runtime_error("setpriv did not start");
  return process;
}

std::string ReadLine(const host::Descriptor& pipe) {
  std::string line;
  char next = 0;
  // Reads byte by byte, so nothing after the line feed is taken. A closed pipe, an error or 30
  // seconds without a byte also ends the line, and what came so far is returned.
  while (pipe.WaitReadable(kDesktopPatience) && ::read(pipe.Get(), &next, 1) == 1 && next != '\n') {
    line += next;
  }
  return line;
}

std::string Quoted(const std::string& word) {
  // Within single quotes the shell treats only the quote itself specially, so each one is closed,
  // escaped and reopened: it's becomes 'it'\''s'.
  return "'" + text::ReplaceAll(word, "'", "'\\''") + "'";
}

}  // namespace

VirtualDesktop::VirtualDesktop() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) throw std::system_error(host::LastError());
  const host::Descriptor announcement(ends[0]);
  // The server finds a free display itself, and names it once it is ready.
  server_ =
      StartTied({"Xvfb", "-displayfd", std::to_string(host::kFirstInheritedDescriptor), "-screen",
                 "0", "1280x1024x24", "-dpi", "96", "-nolisten", "tcp", "-noreset"},
                {host::Descriptor(ends[1]).Get()});
  // This process's copy of the write end closed with the statement above, so if the server dies,
  // the read meets the end of the pipe at once and need not wait out the patience.
  const std::string number = ReadLine(announcement);
  if (number.empty()) throw std::runtime_error("Xvfb did not start. Is it installed?");
  display_ = "DISPLAY=:" + number;
}

VirtualDesktop::~VirtualDesktop() {
  for (const auto& program : programs_) {
    program->Kill();
    program->WaitForEnd(kDesktopPatience);
  }
  // Killed outright, the server would leave its socket behind.
  if (server_->Running()) ::kill(server_->Id(), SIGTERM);
  server_->WaitForEnd(kDesktopPatience);
}

host::ChildProcess& VirtualDesktop::Start(const std::filesystem::path& program,
                                          std::vector<std::string> arguments) {
  // The assignment overrides the offscreen platform that main() sets for the test process.
  arguments.insert(arguments.begin(), {"env", display_, "QT_QPA_PLATFORM=xcb", program});
  return *programs_.emplace_back(StartTied(std::move(arguments)));
}

void VirtualDesktop::AwaitWindow(const std::string& title) {
  // xdotool fails while nothing matches, which Run would turn into an exception that ends the
  // polling; `|| true` makes it an empty result.
  const std::string search =
      "xdotool search --onlyvisible --limit 1 --name " + Quoted("^" + title + "$") + " || true";
  if (!Eventually([&] { return !(window_ = text::Trim(Run(search))).empty(); }, kDesktopPatience)) {
    throw std::runtime_error("No window is titled " + title);
  }
}

int VirtualDesktop::WindowHeight() const {
  return std::stoi(Run("xdotool getwindowgeometry --shell " + window_ + " | sed -n s/HEIGHT=//p"));
}

void VirtualDesktop::Click(int x, int y) const {
  Run("xdotool mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y) +
      " click 1");
}

void VirtualDesktop::Type(const std::string& text) const {
  // xdotool takes a line feed for a key of that name.
  Run("xdotool type -- " + Quoted(text::ReplaceAll(text, "\n", "\r")));
}

void VirtualDesktop::Press(const std::string& key) const { Run("xdotool key " + Quoted(key)); }

std::string VirtualDesktop::Clipboard() const {
  // Exit status 1 from xclip is let through, so a clipboard without text gives an empty string;
  // other failures throw.
  return Run("xclip -out -selection clipboard 2>/dev/null || test $? = 1");
}

std::string VirtualDesktop::Run(const std::string& command) const {
  FILE* pipe = ::popen(("export " + display_ + "; " + command).c_str(), "re");
  if (!pipe) throw std::system_error(host::LastError());
  std::string output;
  for (int next; (next = std::fgetc(pipe)) != EOF;) output += static_cast<char>(next);
  if (::pclose(pipe) != 0) throw std::runtime_error("Failed: " + command);
  return output;
}

std::chrono::nanoseconds ProcessorTime(const host::ChildProcess& process) {
  clockid_t clock = 0;
  timespec used{};
  if (::clock_getcpuclockid(process.Id(), &clock) != 0 || ::clock_gettime(clock, &used) != 0) {
    throw std::runtime_error("The process has ended");
  }
  return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

}  // namespace support
