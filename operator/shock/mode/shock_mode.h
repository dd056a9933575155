#pragma once

namespace quorvel {

/// Whether the main menu offers the Shock entry.
inline constexpr bool kShockModeOffered = false;

/// The main menu's Shock entry, after the preference program has been loaded: shows the program
/// screen.
void OpenShockMode();

}  // namespace quorvel
