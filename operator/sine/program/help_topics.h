/*
 * Gives numbers to the sine editor's help topics, which its panels are placed with, and to the
 * messages that its checks hand to HelpMsgBox beside their text.
 */
#pragma once

namespace quorvel {

inline constexpr int kSineEditorTopic = 7000;
inline constexpr int kSineGridTopic = 7006;
inline constexpr int kSineControlTopic = 7007;
inline constexpr int kSineSweepTopic = 7003;
inline constexpr int kSineScheduleTopic = 7004;
inline constexpr int kSineGraphTopic = 7005;

inline constexpr int kResonanceQMessage = 7034;
inline constexpr int kResonanceDwellMessage = 7035;
inline constexpr int kSweepCyclesMessage = 7036;
inline constexpr int kAccelerationMessage = 7037;
inline constexpr int kFrequencyOrderMessage = 7038;
inline constexpr int kFrequencyRangeMessage = 7039;
inline constexpr int kBadProfileMessage = 7040;
inline constexpr int kForceInCalibrateMessage = 7041;
// Goes with the notice that an empty profile is replaced by the default one; a faulty point uses
// kBadProfileMessage.
inline constexpr int kNoProfileMessage = 8026;

}  // namespace quorvel
