/*
 * Reads whole files and replaces them through a temporary file. A replacement resolves links,
 * writes and flushes a new file in the target's own folder, and then renames it over the target.
 * The folder is flushed last, at once or later through FlushFoldersOf, since the new name is an
 * entry in the folder.
 */
#include "platform/host/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <set>

#include "platform/host/descriptor.h"

namespace host {
namespace {

namespace fs = std::filesystem;

std::error_code WriteAndFlush(const Descriptor& out, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = ::write(out.Get(), contents.data(), contents.size());
    if (written < 0 && errno != EINTR) return LastError();
    // A write may take only part of the bytes; the loop goes on with the rest, and an interrupted
    // call is simply repeated.
    if (written > 0) contents.remove_prefix(written);
  }
  return ::fsync(out.Get()) == 0 ? std::error_code() : LastError();
}

fs::path Target(const fs::path& file, std::error_code& error) {
  // An absolute `file` replaces the current folder in the join. Resolving links here makes the
  // rename hit the file behind a link, not the link itself.
  return fs::weakly_canonical(fs::current_path(error) / file, error);
}

void FlushFolder(const fs::path& folder) {
  // Some file systems cannot flush a folder; the file itself is whole either way.
  const Descriptor opened(::open(folder.c_str(), O_RDONLY | O_CLOEXEC));
  if (opened) ::fsync(opened.Get());
}

/// Creates a file of a name nobody else uses in `folder`, and tells that name.
Descriptor CreateTemporary(const fs::path& folder, fs::path& name) {
  static std::atomic<unsigned> serial = 0;
  for (;;) {
    name = folder / (".writing-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    // O_EXCL refuses a name that is already there, and the loop then tries the next serial number.
    Descriptor out(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (out || errno != EEXIST) return out;
  }
}

}  // namespace

std::optional<std::string> ReadFile(const fs::path& file) {
  // Without O_NONBLOCK, opening a pipe would wait for its writer.
  const Descriptor in(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat status {};
  // The type is checked on the opened descriptor, so it describes the very file that is read.
  if (!in || ::fstat(in.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;

  std::string contents;
  std::array<char, 65536> block;
  for (;;) {
    const ssize_t count = ::read(in.Get(), block.data(), block.size());
    if (count == 0) return contents;
    if (count < 0 && errno != EINTR) return std::nullopt;
    if (count > 0) contents.append(block.data(), count);
  }
}

std::error_code ReplaceFile(const fs::path& file, std::string_view contents, FolderFlush folder) {
  std::error_code error;
  const fs::path target = Target(file, error);
  if (error) return error;

  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  // A rename would go over a write-protected file, or a device, without asking.
  if (exists && !S_ISREG(old.st_mode)) return make_error_code(std::errc::invalid_argument);
  // Renaming needs write permission on the folder only, so the file's own is asked for here.
  if (exists && ::access(target.c_str(), W_OK) != 0) return LastError();

  fs::path temporary;
  const Descriptor out = CreateTemporary(target.parent_path(), temporary);
  if (!out) return LastError();
  if (exists) ::fchmod(out.Get(), old.st_mode & 0777);  // Some file systems have no permissions.

  error = WriteAndFlush(out, contents);
  // The contents are flushed before the rename, so the name never leads to half-written data after
  // a crash.
  if (!error && ::rename(temporary.c_str(), target.c_str()) != 0) error = LastError();
  if (error) {
    ::unlink(temporary.c_str());
    return error;
  }

  if (folder == FolderFlush::kNow) FlushFolder(target.parent_path());
  return {};
}

void FlushFoldersOf(std::span<const fs::path> files) {
  // The set holds each folder once: ten files in one folder cost one flush.
  std::set<fs::path> folders;
  for (const fs::path& file : files) {
    std::error_code error;
    const fs::path target = Target(file, error);
    if (!error) folders.insert(target.parent_path());
  }
  for (const fs::path& folder : folders) FlushFolder(folder);
}

}  // namespace host
