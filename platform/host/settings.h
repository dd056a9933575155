#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

namespace host {

using Bytes = std::vector<uint8_t>;
using SettingValue = std::variant<std::string, uint32_t, Bytes>;

/// The contents of the settings store, which stands for the machine's registry: named values under
/// keys. A key is a path such as `HKEY_LOCAL_MACHINE\Software\Tolvane, Inc.\DSPEngine`, and exists
/// once it or a key below it has been created. A key's default value has the empty name. Letter
/// case counts.
class Settings {
 public:
  /// Lines that mean nothing are kept, and come out of `Format` again.
  static Settings Parse(std::string_view file);
  std::string Format() const;

  bool HasKey(const std::string& key) const;
  /// The names, not the paths, of the keys directly below.
  std::vector<std::string> Subkeys(const std::string& key) const;

  /// Nothing when the value is missing or of another type.
  std::optional<std::string> Text(const std::string& key, const std::string& name) const;
  std::optional<uint32_t> Number(const std::string& key, const std::string& name) const;
  std::optional<Bytes> Binary(const std::string& key, const std::string& name) const;

  void CreateKey(const std::string& key);
  /// Creates the key if need be.
  void Set(const std::string& key, const std::string& name, SettingValue value);
  /// Returns the value, if there was one. Its key stays.
  std::optional<SettingValue> Remove(const std::string& key, const std::string& name);
  std::map<std::string, SettingValue> Values(const std::string& key) const;

  bool operator==(const Settings&) const = default;

 private:
  struct Key {
    std::map<std::string, SettingValue> values;
    std::vector<std::string> other_lines;
    bool operator==(const Key&) const = default;
  };

  template <typename T>
  std::optional<T> Find(const std::string& key, const std::string& name) const;

  std::map<std::string, Key> keys_;
};

/// The store's file in the application folder: plain text that can be edited by hand.
std::filesystem::path SettingsFile();

/// The store as it stands. It is empty before the first change, and also when it cannot be read,
/// which the second form tells.
Settings ReadSettings();
Settings ReadSettings(std::error_code& error);

/// Runs `change` on the current contents and stores the result, all or nothing, while other threads
/// and processes wait their turn. When the store cannot be had, `change` does not run. Goes to the
/// disk: keep it off the audio path.
[[nodiscard]] std::error_code ChangeSettings(const std::function<void(Settings&)>& change);

}  // namespace host
