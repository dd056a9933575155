#pragma once

#include <chrono>
#include <string_view>

#include "library/arrays.h"
#include "library/codes.h"
#include "platform/forms/events.h"

namespace quorvel {

/// The engine closes, and so falls silent, when a run screen has not spoken for so long.
inline constexpr std::chrono::seconds kEngineWatchdog{4};

/// How long a launched engine may take to open the sound device and say that it is there.
inline constexpr std::chrono::seconds kLaunchPatience{8};
/// How long an engine that is there may take to answer one request of its set-up.
inline constexpr std::chrono::seconds kSetUpPatience{4};

/// A run screen's line to its engine. Between `Launch` and `Close` it is in use. At any other time,
/// as in a demonstration, requests go nowhere and count as answered, so callers need not ask.
class EngineLink {
 public:
  /// `stats` is the screen's, which attaches it. Every request restarts `watchdog`, the screen's
  /// heartbeat timer, so that it ticks only when nothing else has kept the engine alive.
  EngineLink(brantle::StatsArray& stats, forms::Timer& watchdog)
      : stats_(stats), watchdog_(watchdog) {}
  ~EngineLink() { Close(); }
  EngineLink(const EngineLink&) = delete;
  EngineLink& operator=(const EngineLink&) = delete;

  /// Starts an engine in the mode of that word, which may be empty; it answers once it is ready. An
  /// engine that hangs is ended first, which blocks for seconds: cut the drive before.
  void Launch(std::string_view mode_word);
  /// Silences and closes the engine.
  void Close();
  /// Gives up on an engine that does not answer: it is `Gone` until the next launch.
  void Abandon();

  bool InUse() const { return in_use_; }

  /// The number of the drive table that the last NewDrive handed over: 0 before the first.
  float DriveNumber() const { return drive_number_; }

  /// A request whose answer nobody waits for. Each NewDrive carries the next `DriveNumber`.
  void Post(brantle::EngineRequest request);
  /// A request that is `Pending` from now until it is answered.
  void Ask(brantle::EngineRequest request);
  /// The same for a request that has an export of its own.
  void Ask(int32_t (*post)());

  // Exactly one of these three holds.
  bool Pending() const;
  bool Gone() const;
  bool Answered() const { return !Pending() && !Gone(); }
  /// `Gone`, or its process has ended without a word, as one does that dies before it is ready.
  bool Ended() const;

  /// For how long the engine has owed an answer; zero when it owes none.
  host::Duration Overdue() const;

  /// Waits, with events running, while a request is pending. Tells whether it was answered.
  bool Await(host::Duration timeout) const;

 private:
  void NoteRequest();
  void ClearAnswer();

  brantle::StatsArray& stats_;
  forms::Timer& watchdog_;
  bool in_use_ = false;
  host::Instant asked_at_;
  float drive_number_ = 0;
};

/// Once in this program's life, when an engine that has become ready says that its drive goes
/// through a sound server or ALSA's dmix: tells the operator that other programs' sound reaches the
/// shaker. Call it before a test can be started.
void TellOfSharedDrive(const brantle::StatsArray& stats);

/// When an engine that has become ready stands in for sound devices that were chosen and are
/// absent: tells the operator which, once for each such change. Call it before a test can be
/// started, since the drive goes to whatever the stand-in is wired to.
void TellOfStandInDevices();

/// While one exists the engine does not close for want of requests. For work that may stall the
/// timers, such as printing, and only while no drive is on.
class EngineWatchdogPause {
 public:
  /// Does nothing when `drive_on`: that watchdog is what silences the shaker if this program hangs.
  EngineWatchdogPause(EngineLink& link, brantle::StatsArray& stats, bool drive_on);
  ~EngineWatchdogPause();
  EngineWatchdogPause(const EngineWatchdogPause&) = delete;
  EngineWatchdogPause& operator=(const EngineWatchdogPause&) = delete;

 private:
  EngineLink& link_;
  brantle::StatsArray& stats_;
  const float kept_ms_;
};

}  // namespace quorvel
