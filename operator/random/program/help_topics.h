#pragma once

namespace quorvel {

// Each serves a panel's what's-this help and its messages alike.
inline constexpr int kRandomEditorTopic = 2000;
inline constexpr int kBreakPointTopic = 2002;
inline constexpr int kChannelTopic = 2003;
inline constexpr int kLimitTopic = 2004;
inline constexpr int kScheduleTopic = 2005;
inline constexpr int kDriveSignalTopic = 2006;
inline constexpr int kProgramGraphTopic = 2007;

inline constexpr int kNotRunnableMessage = 2008;

}  // namespace quorvel
