#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/forms/driver/driver.h"

namespace testing {
class TestEventListener;
}

namespace quorvel {

/// The seeds to play: the one in `QUORVEL_MONKEY_SEED`, which plays a failure again; else 1 to the
/// count in `QUORVEL_MONKEY_SEEDS`; else `fixed`.
std::vector<uint64_t> MonkeySeeds(const std::vector<uint64_t>& fixed);
/// `QUORVEL_MONKEY_ACTIONS`, or `fixed`.
int MonkeyActions(int fixed);

/// An operator who knows nothing of the screens: clicks, drags, keys and text on whatever is shown,
/// and any answer to the boxes, menus and dialogs that open. The seed picks every action, so a
/// failure can be played again; the program's own timing may still differ a little between runs.
///
/// A crash, a sanitizer's report, an exception that ends the program or a failed expectation
/// prints the seed and the last actions. So does a hang, which a watchdog on its own thread finds:
/// no action has come back within `kActionPatience` of real time, or one has taken more than
/// `kProgramPatience` of the program's clock while its event loop turned.
class Monkey {
 public:
  static constexpr std::chrono::seconds kActionPatience{120};
  static constexpr std::chrono::hours kProgramPatience{1};

  /// Files that dialogs are answered with are found in, and made in, `folder`.
  Monkey(forms::Driver& driver, uint64_t seed, std::filesystem::path folder);
  ~Monkey();
  Monkey(const Monkey&) = delete;
  Monkey& operator=(const Monkey&) = delete;

  /// A control that is never clicked, such as the button that ends the whole program.
  void Spare(std::string name) { spared_.insert(std::move(name)); }
  /// Acts that many times, or until the program has ended. Returns the number of actions.
  int Play(int actions);

 private:
  class Watchdog;

  /// One action on the forms shown, or only on `within` while it is shown.
  void Act(forms::Form* within);
  void Click(forms::Form* within);
  void PressKey();
  void TypeText(const forms::Control& entry);
  void Drag(const forms::Control& control);
  /// Lets time pass, up to a few seconds of real time or a minute of the simulated clock.
  void Wait();
  void Answer(forms::Prompt& prompt);
  /// What may happen before an answer: time passes, or STOP is pressed behind the prompt.
  void Meanwhile();
  void AnswerFileDialog(forms::Prompt& dialog);
  /// Whatever the answer was, the prompt ends closed.
  void Close(forms::Prompt& prompt);

  /// A control of `within`, or of any form shown (mostly the active one), that a click reaches.
  const forms::Control* PickControl(forms::Form* within);
  /// A point of the control, in twips from its corner, that a click reaches; none if it found none.
  std::optional<forms::Point> PointIn(const forms::Control& control);
  std::vector<std::filesystem::path> FilesToOffer() const;
  /// A control of that name is on a form that is shown, and a click at its middle reaches it.
  bool Shown(std::string_view name) const;
  /// The focus is in an entry.
  bool InEntry() const;

  size_t Below(size_t count) {
    return std::uniform_int_distribution<size_t>(0, count - 1)(random_);
  }
  bool OneIn(size_t count) { return Below(count) == 0; }
  template <class List>
  const auto& AnyOf(const List& list) {
    return list[Below(std::size(list))];
  }

  /// Notes what is about to be done, for the account of a failure.
  void Note(std::string action);

  forms::Driver& driver_;
  const std::filesystem::path folder_;
  std::mt19937_64 random_;
  std::set<std::string, std::less<>> spared_;
  int depth_ = 0;
  int actions_ = 0;
  testing::TestEventListener* listener_ = nullptr;
  std::unique_ptr<Watchdog> watchdog_;
};

}  // namespace quorvel
