#pragma once

#include <string>

#include "platform/host/descriptor.h"
#include "platform/sound/device.h"
#include "tests/rig/world.h"

namespace rig {

/// A path by which other processes reach one of this process's descriptors.
std::string PathOf(const host::Descriptor& descriptor);

/// The world in memory that the test and the card's plugins share. It has no name in any folder and
/// goes with the last process that holds it. Throws `std::system_error` when it cannot be had.
class SharedWorld {
  struct Memory;

 public:
  /// Sole use of the world, brought up to the present, for as long as this lives.
  class Access {
   public:
    ~Access();
    Access(const Access&) = delete;
    World* operator->() const;

   private:
    friend SharedWorld;
    Access(Memory& memory, bool charged);
    Memory& memory_;
  };

  /// A new world.
  SharedWorld();
  /// The world at another's `Path`.
  explicit SharedWorld(const std::string& path);
  ~SharedWorld();

  std::string Path() const { return PathOf(file_); }

  Access Lock() const { return {*memory_, visitor_}; }
  /// Samples once simulated stay as they are for a whole history, and need no lock.
  const History& Past() const;

  /// Like a real card, each direction serves one user at a time. The claim ends with this object,
  /// or with its process.
  bool Claim(sound::Direction direction);
  bool ClaimedByAnother(sound::Direction direction) const;

 private:
  void Map();

  host::Descriptor file_;
  Memory* memory_ = nullptr;
  bool visitor_ = false;
};

}  // namespace rig
