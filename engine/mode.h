#pragma once

#include "engine/device/input.h"
#include "engine/device/output.h"
#include "engine/handshake.h"
#include "engine/state_line.h"

namespace dravek {

/// What a mode works with. All of it outlives the mode.
struct ModeContext {
  Input& input;
  Output& output;
  StateLine& state;
};

/// What differs between random, sine and shock: it joins the arithmetic to the devices and to the
/// shared memory. For the primary thread, except `StuffOutput`.
class Mode {
 public:
  virtual ~Mode() = default;

  /// The output writer. Runs under the writer's lock, as a rule on the notification thread.
  virtual void StuffOutput() = 0;

  /// Throws `DeviceError` when the input cannot be read.
  virtual void Measure() = 0;

  virtual void NewDrive() {}

  /// Answers later, when the pulse has come back.
  virtual void Transmit(bool /*first_pulse*/, Reply reply) { reply.Send(brantle::AckMisfire); }

  /// Called several times a second, to give up on what has taken too long.
  virtual void CheckProgress() {}
};

}  // namespace dravek
