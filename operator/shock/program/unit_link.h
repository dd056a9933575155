#pragma once

#include <chrono>
#include <utility>

#include "library/arrays.h"
#include "operator/common/interface_unit.h"
#include "platform/host/clock.h"
#include "platform/serial/port.h"

// The shock screen's hold on the interface unit and the engine.

namespace quorvel {

/// Where the bring-up and the shutdown of the interface unit stand.
enum class CommState {
  kOutputOffRequested = -3,
  kOutputOffSent = -2,  ///< "PL" sent; waiting for the unit to confirm the drive cut.
  kOutputOffConfirmed = -1,
  kIdle = 0,
  kReady = 1,           ///< Unit set up, engine configured.
  kEnablingOutput = 2,  ///< "PH" sent.
  kSettingFilter = 3,   ///< "FH" sent.
  kOpeningComm = 4,     ///< "VL" sent.
  kStart = 5,
};

/// The unit is asked for its status at most this often.
inline constexpr std::chrono::milliseconds kUnitPollSpacing{300};

/// Holds a flag set while it lives, and then gives it back as it was: routines that run inside
/// themselves leave it set for the outer run.
class ScopedFlag {
 public:
  explicit ScopedFlag(bool& flag) : flag_(flag), before_(std::exchange(flag, true)) {}
  ~ScopedFlag() { flag_ = before_; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  bool& flag_;
  const bool before_;
};

struct UnitLink {
  CommState state = CommState::kIdle;
  serial::Port MSComm1;
  /// When the last command went to the unit.
  host::Instant CommTime;
  bool EStopOn = false;   ///< The unit reports an emergency stop not yet released.
  bool ExtRunOn = false;  ///< The unit's external-run input is active.
  bool BusyHold = false;  ///< A print, save or recall is under way; status reactions wait.
  /// Of the last keep-alive to the engine.
  host::Instant KeepAliveTime;
  bool SvcDisp = false;  ///< The service display is on.

  /// The engine's status block. Words written before the engine starts go to it at attachment.
  brantle::StatsArray StatsView;

  /// What has arrived of the unit's next frame.
  FrameAssembler CommBuf;
  /// Status frames heard so far, so that a wait can tell a fresh one.
  unsigned FramesHeard = 0;
  /// As the unit clock last found them, and how many of its ticks in a row have heard none.
  unsigned FramesAtClock = 0;
  int SilentClocks = 0;
  /// When the shutdown first told the unit to cut the drive.
  host::Instant OffSentAt;
  /// The frame that the engine was last started for: 1500 ms, not 750 ms.
  bool EngineLongFrame = false;
  /// A shutdown during a test found the engine gone; the operator is yet to be told.
  bool LostInRun = false;
  /// The test is being ended for an engine that owes an answer: it is lost, though its process
  /// lives on.
  bool EngineHung = false;
  /// The watchdog is ending a test for a lost engine and relaunching it.
  bool HandlingLoss = false;
  /// A shutdown is under way; it ends the test itself, whatever else notices a lost engine.
  bool ShuttingDown = false;
};

}  // namespace quorvel
