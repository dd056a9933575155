#pragma once

#include <optional>
#include <string>

namespace host {

/// A hash with a fresh salt, by the strongest method of the system's libcrypt: printable, without
/// quotes or commas. Nothing when the system cannot make one.
std::optional<std::string> HashPassword(const std::string& password);

/// False also when `hash` is none.
bool PasswordMatches(const std::string& password, const std::string& hash);

}  // namespace host
