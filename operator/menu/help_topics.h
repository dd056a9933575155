/*
 * Numbers the main menu's help topics and the messages about access passwords and the access file.
 */
#pragma once

namespace quorvel {

inline constexpr int kMainMenuTopic = 1000;
inline constexpr int kAccessTopic = 1010;
inline constexpr int kWrongPasswordMessage = 1011;
inline constexpr int kNewPasswordMessage = 1012;
inline constexpr int kAccessFileDamagedMessage = 1013;
inline constexpr int kAccessFileNotSavedMessage = 1014;

}  // namespace quorvel
