/*
 * Opens a serial device as a raw line and reports arriving input through an epoll descriptor. That
 * descriptor belongs to the `Port` and outlives each line, so an event loop can keep watching it
 * across `Close` and `Open`. `TakeReceiveEvent` uses up the event, and `Read` fetches the
 * characters.
 */
#include "platform/serial/port.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace serial {
namespace {

using host::Descriptor;
using host::LastError;

std::error_code SetUpLine(const Descriptor& line) {
  termios mode{};
  if (::tcgetattr(line.Get(), &mode) != 0) return LastError();
  ::cfmakeraw(&mode);
  // `cfmakeraw` already gives 8 bits, no parity and no IXON; these lines clear the rest of the
  // flow control and the second stop bit.
  mode.c_iflag &= ~(IXOFF | IXANY);
  mode.c_cflag &= ~(CSTOPB | CRTSCTS);
  mode.c_cflag |= CLOCAL | CREAD | HUPCL;
  ::cfsetspeed(&mode, B1200);
  if (::tcsetattr(line.Get(), TCSANOW, &mode) != 0) return LastError();

  const int dtr = TIOCM_DTR;
  ::ioctl(line.Get(), TIOCMBIS, &dtr);  // Not every device has modem lines.
  ::tcflush(line.Get(), TCIFLUSH);
  return {};
}

size_t CharactersWaiting(const Descriptor& line) {
  int count = 0;
  return ::ioctl(line.Get(), FIONREAD, &count) == 0 ? count : 0;
}

}  // namespace

std::filesystem::path PortPath(int number) {
  if (number != 1 && number != 2) return {};
  const char* chosen = std::getenv(number == 1 ? "QUORVEL_COM1" : "QUORVEL_COM2");
  if (chosen && *chosen) return chosen;
  return number == 1 ? "/dev/ttyS0" : "/dev/ttyS1";
}

Port::Port() : events_(::epoll_create1(EPOLL_CLOEXEC)) {}

std::error_code Port::Open(int number) {
  // The old line must go first: its lock would make opening the same device again fail as busy.
  Close();
  Descriptor line(::open(PortPath(number).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!line) return LastError();
  // Two readers would each get half of every frame.
  if (::flock(line.Get(), LOCK_EX | LOCK_NB) != 0) {
    return make_error_code(std::errc::device_or_resource_busy);
  }
  if (const std::error_code error = SetUpLine(line)) return error;

  // By edge, because input that nobody reads, and a hang-up, would otherwise fire without end.
  epoll_event arrival{EPOLLIN | EPOLLET};
  if (::epoll_ctl(events_.Get(), EPOLL_CTL_ADD, line.Get(), &arrival) != 0) return LastError();
  // Stored only once every step has succeeded, so after a failure the port is closed.
  line_ = std::move(line);
  return {};
}

void Port::Close() { line_ = {}; }

bool Port::Write(std::string_view text) {
  // After a partial write the result is false, though the first characters have been accepted.
  return ::write(line_.Get(), text.data(), text.size()) == std::ssize(text);
}

std::string Port::Read() {
  constexpr size_t kMostTheLineHolds = 4096;
  std::string text(kMostTheLineHolds, '\0');
  const ssize_t count = ::read(line_.Get(), text.data(), text.size());
  // No input, a closed port and a hang-up all come out as empty text.
  text.resize(count > 0 ? count : 0);
  return text;
}

bool Port::TakeReceiveEvent() {
  epoll_event event;
  // The wait consumes the edge without blocking. The count then rules out events without input,
  // such as a hang-up.
  return ::epoll_wait(events_.Get(), &event, 1, 0) > 0 && CharactersWaiting(line_) > 0;
}

}  // namespace serial
