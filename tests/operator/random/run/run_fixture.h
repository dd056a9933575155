#pragma once

#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "operator/common/run_state.h"
#include "operator/common/test_state.h"
#include "platform/forms/driver/driver.h"
#include "tests/rig/bench.h"

namespace quorvel {

/// A test begins in the random editor, entered from the main menu, with this program: 20 Hz 0.01,
/// 80 to 350 Hz 0.04 and 2000 Hz 0.007 g²/Hz; both channels 100 mV/g, channel 1 in control; pretest
/// at -6 dB; manual start, no schedule, no limits. Change `Program`, then `PressTest`.
///
/// Every wait keeps the screen running, and fails with the status and the log in its message.
class RunFixture : public testing::Test {
 protected:
  using Result = testing::AssertionResult;
  using Seconds = std::chrono::seconds;

  static constexpr double kProfileGrms = 6.06;
  static constexpr Seconds kPatience{20};

  explicit RunFixture(forms::Driver::Clock clock) : driver_(clock) {}
  void SetUp() override;
  void TearDown() override;

  /// Alarm at ±3 dB and abort at ±6 dB, on channel 1.
  static void SwitchLimitsOn();
  static void SetRunTime(const std::string& hms);

  /// Goes to the run screen, and waits for the engine.
  [[nodiscard]] Result PressTest();
  /// Start, and the wait for "At Full Test".
  [[nodiscard]] Result StartToFullTest(Seconds patience = Seconds(120));
  /// STOP, and the wait for the end of the stop.
  [[nodiscard]] Result Stop();
  /// EXIT, and the wait for the editor. Expect the question about saving beforehand.
  [[nodiscard]] Result Exit();

  [[nodiscard]] Result WaitFor(const std::function<bool()>& done, Seconds patience = kPatience);
  [[nodiscard]] Result WaitForStatus(std::string_view part, Seconds patience = kPatience);
  /// Until the log holds `part` that many times.
  [[nodiscard]] Result WaitForLog(std::string_view part, int times = 1,
                                  Seconds patience = kPatience);
  /// Until the screen is idle again after a stop of any cause that has begun.
  [[nodiscard]] Result WaitForEndOfStop();

  /// The first line of the status, without the blanks around it.
  std::string Status() const;
  /// Newest line first.
  std::string Log() const { return driver_.Text("RrunTstLog"); }
  int TimesLogged(std::string_view part) const;
  /// The number that a meter or label shows.
  double Reading(std::string_view name) const;
  /// Shown and enabled.
  bool Works(std::string_view name) const;

  forms::Driver driver_;
};

/// In demonstration for want of an interface unit, on the simulated clock.
class DemoRun : public RunFixture {
 protected:
  DemoRun() : RunFixture(forms::Driver::Clock::kSimulated) {}

 private:
  rig::ScopedVariable com1_{"QUORVEL_COM1", "/nonexistent"}, com2_{"QUORVEL_COM2", "/nonexistent"};
};

/// With the real engine, the rig and its interface unit, on the real clock. The rig's own waits
/// would stall the screen: use these.
class RigRun : public RunFixture {
 protected:
  /// `bench_.SetShaker` changes it at any time.
  explicit RigRun(const rig::Shaker& shaker = {.input_droop = true});

  /// Until no drive has reached the table for a third of a second.
  [[nodiscard]] Result WaitForStillTable(Seconds patience = kPatience);
  /// Lets `length` pass, and returns what the table did meanwhile.
  rig::Recording Record(Seconds length);
  /// The true level at channel 1's sensor over the next `length`.
  double TrueGrms(Seconds length) { return rig::Rms(Record(length).g[0]); }
  /// How often the unit has heard it.
  int TimesSent(std::string_view command) const;

  rig::Bench bench_;
};

}  // namespace quorvel
