/*
 * Keeps the mutex, the world and its history in one memory file that several processes map. The
 * creator sizes and initialises it, and visitors open it by its path under /proc. Each `Access`
 * takes the mutex and catches the world up before its holder sees it, while `Past` is read without
 * the lock. Claims on a direction are file locks on the same descriptor.
 */
#include "tests/rig/shared_world.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace rig {

// Each process may map this at a different address, so nothing in it may point into it.
struct SharedWorld::Memory {
  pthread_mutex_t mutex;
  World world;
  History history;
};

namespace {

void Require(bool done) {
  if (!done) throw std::system_error(host::LastError(), "The rig's shared memory");
}

// Each direction locks the byte at its own offset, so playing and capturing do not exclude each
// other. `l_pid` stays 0, as open file description locks require.
flock ClaimOn(sound::Direction direction) {
  return {
      .l_type = F_WRLCK, .l_whence = SEEK_SET, .l_start = static_cast<int>(direction), .l_len = 1};
}

}  // namespace

std::string PathOf(const host::Descriptor& descriptor) {
  // The number is spelled out because "self" would mean whichever process opens the path.
  return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(descriptor.Get());
}

SharedWorld::Access::Access(Memory& memory, bool charged) : memory_(memory) {
  // Tests kill programs at any moment. At worst the world has lost a sample by it.
  if (::pthread_mutex_lock(&memory_.mutex) == EOWNERDEAD)
    ::pthread_mutex_consistent(&memory_.mutex);
  // Started once the mutex is held, so that waiting for it is not charged as simulation.
  const Clock::time_point start = Clock::now();
  memory_.world.CatchUp(memory_.history);
  if (charged) memory_.world.simulation_time += Clock::now() - start;
}

SharedWorld::Access::~Access() { ::pthread_mutex_unlock(&memory_.mutex); }

World* SharedWorld::Access::operator->() const { return &memory_.world; }

SharedWorld::SharedWorld() : file_(::memfd_create("rig", MFD_CLOEXEC)) {
  Require(file_ && ::ftruncate(file_.Get(), sizeof(Memory)) == 0);
  Map();
  // The history is not constructed: a freshly extended file reads as zeros, which is silence.
  new (&memory_->world) World;

  pthread_mutexattr_t attributes;
  ::pthread_mutexattr_init(&attributes);
  ::pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
  ::pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  // A test that is descheduled while it looks must not hold up the audio threads.
  ::pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
  ::pthread_mutex_init(&memory_->mutex, &attributes);
  ::pthread_mutexattr_destroy(&attributes);
}

// Opening the path makes a new open file description. Claims belong to that, so this object's
// claims conflict with those of others even within one process.
SharedWorld::SharedWorld(const std::string& path)
    : file_(::open(path.c_str(), O_RDWR | O_CLOEXEC)), visitor_(true) {
  Require(static_cast<bool>(file_));
  Map();
}

SharedWorld::~SharedWorld() { ::munmap(memory_, sizeof(Memory)); }

void SharedWorld::Map() {
  void* address =
      ::mmap(nullptr, sizeof(Memory), PROT_READ | PROT_WRITE, MAP_SHARED, file_.Get(), 0);
  Require(address != MAP_FAILED);
  memory_ = static_cast<Memory*>(address);
}

const History& SharedWorld::Past() const { return memory_->history; }

bool SharedWorld::Claim(sound::Direction direction) {
  const flock claim = ClaimOn(direction);
  // Does not wait: a direction held elsewhere gives false at once.
  return ::fcntl(file_.Get(), F_OFD_SETLK, &claim) == 0;
}

bool SharedWorld::ClaimedByAnother(sound::Direction direction) const {
  flock claim = ClaimOn(direction);
  // The kernel overwrites `claim`, with F_UNLCK if the lock could be had and with the conflicting
  // lock otherwise. A claim made through this object does not count.
  return ::fcntl(file_.Get(), F_OFD_GETLK, &claim) == 0 && claim.l_type != F_UNLCK;
}

}  // namespace rig
