#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "platform/host/descriptor.h"

namespace host {

/// One end of a private queue of 32-bit messages between two processes. No call blocks.
class Channel {
 public:
  /// An end that leads nowhere.
  Channel() = default;

  /// Both ends of a new queue, or nothing when the system has none to give.
  static std::optional<std::pair<Channel, Channel>> Create();

  /// The end behind an inherited descriptor. Anything else there is left alone, and gives an end
  /// that leads nowhere.
  static Channel Adopt(int descriptor);

  /// False when the queue is full or nobody holds the other end.
  bool Post(uint32_t message);

  /// The oldest message waiting, if any.
  std::optional<uint32_t> Take();

  /// Whether the other end has been closed, as it is by any end of the process that held it.
  bool PeerGone() const;

  /// Readable while a message waits, and for good once the peer is gone. −1 if it leads nowhere.
  int DescriptorNumber() const { return socket_.Get(); }

 private:
  explicit Channel(int socket) : socket_(socket) {}

  Descriptor socket_;
};

}  // namespace host
