/*
 * Passes 32-bit messages over a Unix socket pair, one packet each, using flags or a zero timeout
 * so that calls return at once.
 */
#include "platform/host/channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

namespace host {

std::optional<std::pair<Channel, Channel>> Channel::Create() {
  int ends[2];
  // SOCK_SEQPACKET keeps packet boundaries, so one send is matched by one receive.
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return std::nullopt;
  return std::pair(Channel(ends[0]), Channel(ends[1]));
}

Channel Channel::Adopt(int descriptor) {
  int type = 0;
  socklen_t size = sizeof type;
  if (::getsockopt(descriptor, SOL_SOCKET, SO_TYPE, &type, &size) != 0 || type != SOCK_SEQPACKET) {
    return {};
  }
  ::fcntl(descriptor, F_SETFD, FD_CLOEXEC);
  return Channel(descriptor);
}

bool Channel::Post(uint32_t message) {
  return ::send(socket_.Get(), &message, sizeof message, MSG_DONTWAIT | MSG_NOSIGNAL) ==
         sizeof message;
}

std::optional<uint32_t> Channel::Take() {
  uint32_t message = 0;
  // The result is 0 once the peer has closed and −1 when nothing waits; neither is a message.
  if (::recv(socket_.Get(), &message, sizeof message, MSG_DONTWAIT) != sizeof message) {
    return std::nullopt;
  }
  return message;
}

bool Channel::PeerGone() const {
  // No events are requested, because poll reports POLLHUP regardless.
  pollfd watch{socket_.Get()};
  return ::poll(&watch, 1, 0) > 0 && (watch.revents & POLLHUP);
}

}  // namespace host
