#pragma once

namespace quorvel {

/// The main menu's Shock entry, after the preference program has been loaded: shows the program
/// screen.
void OpenShockMode();

}  // namespace quorvel
