/*
 * Hashes passwords with libcrypt and checks them by hashing again with the stored hash as the
 * setting.
 */
#include "platform/host/password.h"

#include <crypt.h>

#include <array>
#include <memory>

namespace host {
namespace {

/// `setting` names the method and the salt; a whole hash will do.
std::optional<std::string> Hash(const std::string& password, const char* setting) {
  // crypt_data is tens of kilobytes, so it lives on the heap rather than the stack.
  const auto scratch = std::make_unique<crypt_data>();
  const char* hash = crypt_rn(password.c_str(), setting, scratch.get(), sizeof(crypt_data));
  return hash ? std::optional<std::string>(hash) : std::nullopt;
}

}  // namespace

std::optional<std::string> HashPassword(const std::string& password) {
  std::array<char, CRYPT_GENSALT_OUTPUT_SIZE> setting{};
  // The null prefix, zero cost and null random bytes ask the library for its defaults and for
  // system randomness.
  if (!crypt_gensalt_rn(nullptr, 0, nullptr, 0, setting.data(), setting.size())) {
    return std::nullopt;
  }
  return Hash(password, setting.data());
}

bool PasswordMatches(const std::string& password, const std::string& hash) {
  // An empty optional never equals a string, so a failed hash is no match.
  return Hash(password, hash.c_str()) == hash;
}

}  // namespace host
