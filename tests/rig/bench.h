#pragma once

#include "tests/rig/environment.h"
#include "tests/rig/interface_unit.h"
#include "tests/rig/rig.h"

namespace rig {

/// The rig with its interface unit wired in, as the operator program needs it: the drive is cut
/// until the unit is told to connect it. The unit is on COM `port` and the other port is empty.
class Bench : public Rig {
 public:
  explicit Bench(const Shaker& shaker = {}, const Card& card = {}, UnitSettings settings = {},
                 int port = 1);

  InterfaceUnit unit;

 private:
  UnitSettings Wired(UnitSettings settings);

  ScopedVariable com1_, com2_;
};

}  // namespace rig
