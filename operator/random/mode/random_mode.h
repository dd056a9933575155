#pragma once

namespace quorvel {

/// The main menu's Random entry: shows the editor, whose Test button leads to the run screen.
void OpenRandomMode();

/// Hands the editor's own checks to the readers of random program files, before any is read.
void PrepareRandomFiles();

}  // namespace quorvel
