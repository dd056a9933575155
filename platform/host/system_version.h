#pragma once

namespace host {

/// The system version as the programs' version tests see it. On this one the engine needs no
/// compatibility layer, and the mixer has all its controls.
inline constexpr int kSystemMajorVersion = 5;

inline constexpr bool IsWin10() { return true; }

}  // namespace host
