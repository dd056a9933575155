/*
 * Makes memory that can be shared through a descriptor, and maps it into this process. `Create`
 * makes and seals a new memory file, `Adopt` checks one that was inherited, and both end in `Map`,
 * whose result owns the descriptor and the mapping.
 */
#include "platform/host/shared_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

// With its size sealed, neither side can pull pages from under the other.
constexpr int kSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL;

}  // namespace

std::unique_ptr<SharedMemory> SharedMemory::Create(size_t bytes) {
  Descriptor file(::memfd_create("quorvel", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  // The size must be set before the seals, which forbid changing it. The last seal keeps others
  // from being added.
  if (!file || ::fchmod(file.Get(), S_IRUSR | S_IWUSR) != 0 ||
      ::ftruncate(file.Get(), static_cast<off_t>(bytes)) != 0 ||
      ::fcntl(file.Get(), F_ADD_SEALS, kSeals) != 0) {
    return nullptr;
  }
  return Map(std::move(file), bytes);
}

std::unique_ptr<SharedMemory> SharedMemory::Adopt(int descriptor, size_t bytes) {
  const int seals = ::fcntl(descriptor, F_GET_SEALS);
  struct stat status {};
  // A descriptor that cannot carry seals gives −1 here. Ownership is taken only after these
  // checks.
  if (seals < 0 || (seals & kSeals) != kSeals || ::fstat(descriptor, &status) != 0 ||
      status.st_size != static_cast<off_t>(bytes)) {
    return nullptr;
  }
  ::fcntl(descriptor, F_SETFD, FD_CLOEXEC);
  return Map(Descriptor(descriptor), bytes);
}

std::unique_ptr<SharedMemory> SharedMemory::Map(Descriptor file, size_t bytes) {
  void* address = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file.Get(), 0);
  if (address == MAP_FAILED) return nullptr;
  return std::unique_ptr<SharedMemory>(new SharedMemory(std::move(file), address, bytes));
}

SharedMemory::~SharedMemory() { ::munmap(address_, bytes_); }

}  // namespace host
