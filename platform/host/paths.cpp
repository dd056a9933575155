/*
 * Works out where the application and the running program keep their files, and fills the
 * application's folders with defaults. Paths are worked out anew at each call from the environment
 * or from /proc, with nothing cached.
 */
#include "platform/host/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

#include "platform/host/files.h"

namespace host {
namespace {

namespace fs = std::filesystem;

/// In the order of `Folder`.
constexpr std::array kFolderNames = {"QVUtil",  "TestProg", "TestSys",  "LastTest",
                                     "RanData", "SineData", "ShockData"};

fs::path FromEnvironment(const char* variable) {
  const char* value = std::getenv(variable);
  // A variable that is unset and one that is empty look the same to callers.
  return value ? value : "";
}

fs::path UserDataFolder() {
  // A relative XDG_DATA_HOME is ignored in favour of the home folder.
  if (fs::path data = FromEnvironment("XDG_DATA_HOME"); data.is_absolute()) return data;
  fs::path home = FromEnvironment("HOME");
  if (home.empty()) {
    // Without HOME, the user database supplies the home folder.
    if (const passwd* user = ::getpwuid(::getuid())) home = user->pw_dir;
  }
  return home / ".local" / "share";
}

std::error_code AddMissingFiles(const fs::path& from, const fs::path& to) {
  std::error_code error;
  // A missing source folder means there is nothing to add, not a failure.
  if (!fs::is_directory(from, error)) return {};
  for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
    const fs::path copy = to / entry.path().filename();
    // Whatever already has that name stays untouched, so a run that stopped halfway can be
    // repeated.
    if (fs::exists(copy, error)) continue;
    if (error) return error;
    const auto contents = ReadFile(entry.path());
    if (!contents) return make_error_code(std::errc::io_error);
    if ((error = ReplaceFile(copy, *contents))) return error;
  }
  return error;
}

}  // namespace

fs::path ApplicationFolder() {
  const fs::path chosen = FromEnvironment("QUORVEL_HOME");
  // A relative choice is resolved against the current folder at the time of the call.
  return fs::absolute(chosen.empty() ? UserDataFolder() / "quorvel" : chosen);
}

fs::path PathOf(Folder folder) {
  // The enumerator is the index, so the names and `Folder` must keep the same order.
  return ApplicationFolder() / kFolderNames[static_cast<size_t>(folder)];
}

fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// A program in /opt/app/bin looks under /opt/app/share.
fs::path DataFolder() { return ProgramFolder().parent_path() / "share" / "quorvel"; }

std::error_code PrepareApplicationFolder(const fs::path& defaults) {
  for (const char* name : kFolderNames) {
    std::error_code error;
    fs::create_directories(ApplicationFolder() / name, error);
    if (!error) error = AddMissingFiles(defaults / name, ApplicationFolder() / name);
    if (error) return error;
  }
  return {};
}

}  // namespace host
