#pragma once

namespace quorvel {

/// The main menu's Sine entry: shows the editor, whose Test button leads to the run screen.
void OpenSineMode();

}  // namespace quorvel
