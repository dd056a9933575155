/*
 * Numbers the help topics of the shock screens, consecutively from 8100 to 8106, as constants
 * shared by includers.
 */
#pragma once

namespace quorvel {

inline constexpr int kShockScreenTopic = 8100;
inline constexpr int kPulseTopic = 8101;
inline constexpr int kInputsTopic = 8102;
inline constexpr int kScheduleTopic = 8103;
inline constexpr int kRunTopic = 8104;
inline constexpr int kLogTopic = 8105;
inline constexpr int kEqualizationTopic = 8106;

}  // namespace quorvel
