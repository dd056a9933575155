/*
 * Names the help numbers of the random run: two messages, then topics for the screen, its panels
 * and single buttons, which the layout code attaches as it adds the controls.
 */
#pragma once

// The random run's topics in `data/help`.

namespace quorvel {

inline constexpr int kRunLostMessage = 3001;
inline constexpr int kEmergencyStopMessage = 3004;

inline constexpr int kRandomRunTopic = 3100;
inline constexpr int kRunButtonsTopic = 3101;
inline constexpr int kControlLevelsTopic = 3102;
inline constexpr int kRunLimitsTopic = 3103;
inline constexpr int kShakerSystemTopic = 3104;
inline constexpr int kRunTimersTopic = 3105;
inline constexpr int kTestLogTopic = 3106;
inline constexpr int kRunGraphsTopic = 3107;
inline constexpr int kDataManagerTopic = 3108;
inline constexpr int kInputCalibrationTopic = 3109;
inline constexpr int kDataAverageTopic = 3110;

}  // namespace quorvel
