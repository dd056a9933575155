#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/host/mixer_control.h"
#include "platform/host/settings.h"

namespace dravek {

inline constexpr size_t kEventSounds = 30;
inline constexpr size_t kLongestEventSound = 63;

/// The user's settings as they were before an engine changed them.
struct HostState {
  SavedMixer mixer;
  std::array<std::string, kEventSounds> sounds;  ///< Sound files by slot; empty for none.
};

/// The 1992-byte record that the store keeps as `systemState`.
host::Bytes EncodeHostState(const HostState& state);

/// Nothing when `record` is not of that size.
std::optional<HostState> DecodeHostState(const host::Bytes& record);

}  // namespace dravek
