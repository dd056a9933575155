#pragma once

#include <cstdint>
#include <mutex>

#include "library/stats.h"

namespace dravek {

class Handshake;

/// The right to answer one request. It lapses with the answer, and when the request is abandoned,
/// so a late answer can never be taken for that of another request. Any thread.
class Reply {
 public:
  /// One that has already lapsed.
  Reply() = default;

  bool Awaited() const;
  void Send(brantle::EngAckState answer) const;

 private:
  friend class Handshake;
  Reply(Handshake* handshake, std::uint64_t request) : handshake_(handshake), request_(request) {}

  Handshake* handshake_ = nullptr;
  std::uint64_t request_ = 0;
};

/// The engine's side of `EngAck`.
class Handshake {
 public:
  /// Marks a new request as under way, abandoning any that still is.
  Reply Begin();

  /// Leaves the request under way, if any, unanswered for good.
  void Abandon();

  bool RequestBusy();

 private:
  friend class Reply;

  std::mutex mutex_;
  std::uint64_t requests_ = 0;
  bool busy_ = false;
};

}  // namespace dravek
