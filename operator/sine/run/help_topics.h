/*
 * Numbers the help topics of the sine run: 7001 to 7009 for messages, 7100 for the screen as a
 * whole and 7101 upward for its parts. The layout hands many of these to the form, its panels and
 * single controls.
 */
#pragma once

// The sine run's topics in `data/help`.

namespace quorvel {

inline constexpr int kUnitSilentMessage = 7001;
inline constexpr int kUnitLostPcMessage = 7002;
inline constexpr int kEngineLostMessage = 7009;

inline constexpr int kSineRunTopic = 7100;
inline constexpr int kSineOutputTopic = 7101;
inline constexpr int kSineLevelsTopic = 7102;
inline constexpr int kSineSystemTopic = 7103;
inline constexpr int kSineFrequencyTopic = 7104;
inline constexpr int kSineTimersTopic = 7105;
inline constexpr int kSineInterfaceTopic = 7106;
inline constexpr int kSineLogTopic = 7107;
inline constexpr int kSineRunGraphsTopic = 7108;
inline constexpr int kSineDataManagerTopic = 7109;
inline constexpr int kSineCalibrationTopic = 7110;

}  // namespace quorvel
