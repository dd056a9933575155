#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "operator/common/run_state.h"
#include "operator/common/test_state.h"
#include "operator/common/tip_lists.h"
#include "platform/forms/driver/driver.h"
#include "tests/rig/bench.h"

namespace quorvel {

/// As if it had crashed.
void KillEngine();

/// What the tests of the run screens share. Every wait keeps the screen running, and fails with the
/// log in its message.
class RunScreenFixture : public testing::Test {
 protected:
  using Result = testing::AssertionResult;
  using Seconds = std::chrono::seconds;

  static constexpr Seconds kPatience{20};

  /// The names of the controls on the run screen and on its editor begin with these.
  RunScreenFixture(forms::Driver::Clock clock, std::string screen, std::string editor)
      : driver_(clock), screen_(std::move(screen)), editor_(std::move(editor)) {}
  void TearDown() override;

  /// From a fresh main menu, by its button of that name.
  void EnterEditor(TestKind kind, std::function<void()> open, std::string_view button);
  static void SetRunTime(const std::string& hms);

  /// The editor's Test button.
  [[nodiscard]] Result ShowRunScreen();
  /// STOP, and the wait for the end of the stop.
  [[nodiscard]] Result Stop();
  /// EXIT, and the wait for the editor. Expect the question about saving beforehand.
  [[nodiscard]] Result Exit();

  [[nodiscard]] Result WaitFor(const std::function<bool()>& done, Seconds patience = kPatience);
  /// Until the log holds `part` that many times.
  [[nodiscard]] Result WaitForLog(std::string_view part, int times = 1,
                                  Seconds patience = kPatience);
  /// Until the screen is idle again after a stop of any cause that has begun.
  [[nodiscard]] Result WaitForEndOfStop();

  /// Every tip of the active screen finds its control, and every help topic its file.
  static void ExpectTipsAndHelp(TipScreen tips);

  /// Newest line first.
  std::string Log() const { return driver_.Text(screen_ + "TstLog"); }
  int TimesLogged(std::string_view part) const;
  /// The number that a meter or label shows.
  double Reading(std::string_view name) const;
  /// Shown and enabled.
  bool Works(std::string_view name) const;

  forms::Driver driver_;

 private:
  std::string screen_, editor_;
};

/// In demonstration for want of an interface unit, on the simulated clock.
template <class Fixture>
class WithoutUnit : public Fixture {
 protected:
  WithoutUnit() : Fixture(forms::Driver::Clock::kSimulated) {}

 private:
  rig::ScopedVariable com1_{"QUORVEL_COM1", "/nonexistent"}, com2_{"QUORVEL_COM2", "/nonexistent"};
};

/// With the real engine, the rig and its interface unit, on the real clock. The rig's own waits
/// would stall the screen: use these.
template <class Fixture>
class OnRig : public Fixture {
 protected:
  /// `bench_.SetShaker` changes it at any time.
  explicit OnRig(const rig::Shaker& shaker = {.input_droop = true})
      : Fixture(forms::Driver::Clock::kReal), bench_(shaker, {}, {}, 2) {}

  /// Until no drive has reached the table for a third of a second.
  [[nodiscard]] testing::AssertionResult WaitForStillTable(
      std::chrono::seconds patience = Fixture::kPatience) {
    const auto still = [this] { return bench_.WaitForStillTable(rig::Seconds(0.33), {}); };
    return this->WaitFor(still, patience);
  }
  /// Lets `length` pass, and returns what the table did meanwhile.
  rig::Recording Record(std::chrono::seconds length) {
    forms::Wait(length);
    return bench_.Last(length);
  }
  /// How often the unit has heard it.
  int TimesSent(std::string_view command) const {
    return static_cast<int>(std::ranges::count(bench_.unit.Commands(), command));
  }

  rig::Bench bench_;
};

}  // namespace quorvel
