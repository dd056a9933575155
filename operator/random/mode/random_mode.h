#pragma once

namespace quorvel {

/// The main menu's Random entry: shows the editor, whose Test button leads to the run screen.
void OpenRandomMode();

}  // namespace quorvel
