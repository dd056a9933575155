#include "engine/handshake.h"

namespace dravek {

bool Reply::Awaited() const {
  if (!handshake_) return false;
  const std::scoped_lock lock(handshake_->mutex_);
  return handshake_->busy_ && handshake_->requests_ == request_;
}

void Reply::Send(brantle::EngAckState answer) const {
  if (!handshake_) return;
  // One step under the lock: a request posted the moment the answer shows must not find us busy.
  const std::scoped_lock lock(handshake_->mutex_);
  if (!handshake_->busy_ || handshake_->requests_ != request_) return;
  handshake_->busy_ = false;
  Stats(brantle::EngAck) = answer;
}

Reply Handshake::Begin() {
  const std::scoped_lock lock(mutex_);
  busy_ = true;
  Stats(brantle::EngAck) = brantle::AckPending;
  return {this, ++requests_};
}

void Handshake::Abandon() {
  const std::scoped_lock lock(mutex_);
  busy_ = false;
}

bool Handshake::RequestBusy() {
  const std::scoped_lock lock(mutex_);
  return busy_;
}

}  // namespace dravek
