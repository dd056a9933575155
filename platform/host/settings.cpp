/*
 * Looks up and edits settings in memory, and carries changes to the file behind them. The lookups
 * and edits work on `keys_`, a sorted map from a key's full path to its values, and touch no disk.
 * `ChangeSettings` locks the folder, reads the store, runs the caller's function on a copy and
 * replaces the file if the copy differs. `ReadSettings` takes no lock, so an edit based on its
 * result belongs in `ChangeSettings`.
 */
#include "platform/host/settings.h"

#include <fcntl.h>
#include <sys/file.h>

#include <set>
#include <thread>

#include "platform/host/descriptor.h"
#include "platform/host/files.h"
#include "platform/host/paths.h"

namespace host {
namespace {

using namespace std::chrono_literals;

/// Bounded, because the holder may be a suspended process.
constexpr auto kLongestWaitForLock = 5s;

// Polls every millisecond, because a blocking `flock` has no time limit. EWOULDBLOCK means that
// somebody else holds the lock; any other error ends the wait at once. The lock lasts while
// `folder` stays open.
std::error_code Lock(const Descriptor& folder) {
  const auto deadline = std::chrono::steady_clock::now() + kLongestWaitForLock;
  while (::flock(folder.Get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() > deadline) return LastError();
    std::this_thread::sleep_for(1ms);
  }
  return {};
}

}  // namespace

bool Settings::HasKey(const std::string& key) const {
  return keys_.contains(key) || !Subkeys(key).empty();
}

std::vector<std::string> Settings::Subkeys(const std::string& key) const {
  const std::string prefix = key + '\\';
  std::set<std::string> names;
  // Paths with the same prefix sort next to each other, so the walk ends at the first that lacks
  // it. Below `A`, the paths `A\B\C` and `A\B\D` both give `B`, which the set keeps once, even if
  // `A\B` itself was never created.
  for (auto below = keys_.lower_bound(prefix);
       below != keys_.end() && below->first.starts_with(prefix); ++below) {
    const std::string rest = below->first.substr(prefix.size());
    names.insert(rest.substr(0, rest.find('\\')));
  }
  return {names.begin(), names.end()};
}

template <typename T>
std::optional<T> Settings::Find(const std::string& key, const std::string& name) const {
  const auto found_key = keys_.find(key);
  if (found_key == keys_.end()) return std::nullopt;
  const auto& values = found_key->second.values;
  const auto found = values.find(name);
  // Nothing is converted: the text "5" is not found as a number.
  if (found == values.end() || !std::holds_alternative<T>(found->second)) return std::nullopt;
  return std::get<T>(found->second);
}

std::optional<std::string> Settings::Text(const std::string& key, const std::string& name) const {
  return Find<std::string>(key, name);
}

std::optional<uint32_t> Settings::Number(const std::string& key, const std::string& name) const {
  return Find<uint32_t>(key, name);
}

std::optional<Bytes> Settings::Binary(const std::string& key, const std::string& name) const {
  return Find<Bytes>(key, name);
}

std::map<std::string, SettingValue> Settings::Values(const std::string& key) const {
  const auto found = keys_.find(key);
  if (found == keys_.end()) return {};
  return found->second.values;
}

void Settings::CreateKey(const std::string& key) { keys_.try_emplace(key); }

void Settings::Set(const std::string& key, const std::string& name, SettingValue value) {
  keys_[key].values.insert_or_assign(name, std::move(value));
}

std::optional<SettingValue> Settings::Remove(const std::string& key, const std::string& name) {
  const auto found = keys_.find(key);
  if (found == keys_.end()) return std::nullopt;
  auto removed = found->second.values.extract(name);
  if (!removed) return std::nullopt;
  return std::move(removed.mapped());
}

std::filesystem::path SettingsFile() { return ApplicationFolder() / "Settings"; }

Settings ReadSettings() {
  std::error_code ignored;
  return ReadSettings(ignored);
}

Settings ReadSettings(std::error_code& error) {
  // A missing file is an empty store and no error.
  if (!std::filesystem::exists(SettingsFile(), error)) return {};
  if (const auto file = ReadFile(SettingsFile())) return Settings::Parse(*file);
  error = make_error_code(std::errc::io_error);
  return {};
}

std::error_code ChangeSettings(const std::function<void(Settings&)>& change) {
  std::error_code error;
  std::filesystem::create_directories(ApplicationFolder(), error);
  if (error) return error;

  // The lock is on the folder, because every change replaces the file.
  const Descriptor folder(::open(ApplicationFolder().c_str(), O_RDONLY | O_CLOEXEC));
  if (!folder) return LastError();
  if ((error = Lock(folder))) return error;

  const Settings before = ReadSettings(error);
  // Going on after a failed read would replace the real contents with a change made to an empty
  // store.
  if (error) return error;
  Settings after = before;
  change(after);
  return after == before ? std::error_code() : ReplaceFile(SettingsFile(), after.Format());
}

}  // namespace host
