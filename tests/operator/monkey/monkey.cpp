#include "tests/operator/monkey/monkey.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <sstream>

#include "platform/host/paths.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace quorvel {
namespace {

using Steady = std::chrono::steady_clock;
using forms::Key;

constexpr size_t kActionsRemembered = 40;
/// A box, menu or dialog opened from an answer is answered too, down to this depth; deeper ones
/// are only closed, so that a chain of prompts cannot go on for ever.
constexpr int kDeepestAnswer = 3;
constexpr std::chrono::milliseconds kHeartbeat{250};

/// What the last actions were, kept where a signal handler or a sanitizer's report can find them.
struct Account {
  std::mutex mutex;
  std::deque<std::string> actions;
  std::string replay;
  std::atomic<bool> told{false};
};
Account account;

/// Writes the account once, from wherever the failure is found.
void Tell(const char* what) {
  if (account.told.exchange(true)) return;
  std::string text = std::string("\nThe monkey failed: ") + what + "\nIts last actions:\n";
  std::unique_lock lock(account.mutex, std::try_to_lock);
  if (lock.owns_lock()) {
    for (const std::string& action : account.actions) text += "  " + action + "\n";
  }
  text += "Play it again with: " + account.replay + "\n";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
}

void TellAndDie(int signal) {
  Tell(strsignal(signal));
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

/// Every way in which the test process can end badly tells the account first.
void WatchForDeath() {
  std::vector<int> signals{SIGABRT, SIGTERM};
#if !defined(__SANITIZE_ADDRESS__)
  // The address sanitizer catches these itself, and tells the account through its callback.
  signals.insert(signals.end(), {SIGSEGV, SIGBUS, SIGFPE, SIGILL});
#endif
  for (const int signal : signals) ::signal(signal, TellAndDie);
  std::set_terminate([] {
    Tell("an exception left a handler");
    std::abort();
  });
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback([] { Tell("the sanitizer above"); });
#endif
}

class FailureListener : public testing::EmptyTestEventListener {
  void OnTestPartResult(const testing::TestPartResult& result) override {
    if (result.failed()) Tell(result.summary());
  }
};

std::string Quoted(std::string_view text) {
  constexpr size_t kLongest = 80;
  std::string quoted = "\"";
  for (const char character : text.substr(0, kLongest)) {
    quoted += character == '\n' ? std::string("\\n") : std::string(1, character);
  }
  return quoted + (text.size() > kLongest ? "...\"" : "\"");
}

std::string Describe(const forms::Driver::Mouse& mouse) {
  std::ostringstream text;
  if (mouse.at) text << " at " << mouse.at->x << "," << mouse.at->y;
  if (mouse.button == forms::MouseButton::kRight) text << " right";
  if (mouse.modifiers.ctrl) text << " +Ctrl";
  if (mouse.modifiers.shift) text << " +Shift";
  return text.str();
}

/// Numbers in and out of range, and what is no number at all.
constexpr const char* kTexts[] = {
    "",
    "0",
    "1",
    "-1",
    "2.5",
    "100",
    "1e38",
    "-1e-38",
    "99999999999999999999",
    "nan",
    "inf",
    "abc",
    "1,5",
    "12:00",
    "99:99:99",
    "0.0000001",
    "&",
    "-",
    ".",
    "1e",
    "+5",
    "  7 ",
    "20000",
    "0.5",
    "-0",
    "1/2",
    "%s%n",
    "g²/Hz",
    "µ",
    "9999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
    "99999999999999999999999999",
};

struct KeyStroke {
  Key key;
  forms::Modifiers modifiers;
  const char* name;
};
constexpr KeyStroke kKeys[] = {
    {Key::kEnter, {}, "Enter"},
    {Key::kEscape, {}, "Esc"},
    {Key::kTab, {}, "Tab"},
    {Key::kTab, forms::kShift, "Shift+Tab"},
    {Key::kSpace, {}, "Space"},
    {Key::kF1, {}, "F1"},
    {Key::kF2, {}, "F2"},
    {Key::kF5, {}, "F5"},
    {Key::kF10, {}, "F10"},
    {Key::kUp, {}, "Up"},
    {Key::kDown, {}, "Down"},
    {Key::kLeft, {}, "Left"},
    {Key::kRight, {}, "Right"},
    {Key::kPageUp, {}, "PageUp"},
    {Key::kPageDown, {}, "PageDown"},
    {Key::kHome, {}, "Home"},
    {Key::kEnd, {}, "End"},
    {Key::kDelete, {}, "Delete"},
    {Key::kBackspace, {}, "Backspace"},
    {forms::KeyOf('C'), forms::kCtrl, "Ctrl+C"},
    {forms::KeyOf('V'), forms::kCtrl, "Ctrl+V"},
    {forms::KeyOf('B'), forms::kAlt, "Alt+B"},
    {forms::KeyOf('7'), {}, "7"},
    {forms::KeyOf('X'), {}, "X"},
};

/// The instance's name ends in its seed, which the setting chooses instead.
std::string ReplayCommand(uint64_t seed) {
  std::error_code error;
  std::string command = "QUORVEL_MONKEY_SEED=" + std::to_string(seed) + " " +
                        std::filesystem::read_symlink("/proc/self/exe", error).string();
  if (const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info()) {
    const std::string suite = test->test_suite_name(), name = test->name();
    command += " --gtest_filter='*" + suite.substr(suite.rfind('/') + 1) + "." +
               name.substr(0, name.find('/')) + "/*'";
  }
  return command;
}

}  // namespace

// The undefined-behaviour sanitizer ends the process by abort, which tells the account, and shows
// where it happened.
extern "C" const char* __ubsan_default_options() { return "abort_on_error=1:print_stacktrace=1"; }

std::vector<uint64_t> MonkeySeeds(const std::vector<uint64_t>& fixed) {
  if (const char* seed = std::getenv("QUORVEL_MONKEY_SEED"); seed && *seed) {
    return {std::stoull(seed)};
  }
  const char* count = std::getenv("QUORVEL_MONKEY_SEEDS");
  if (!count || !*count) return fixed;
  std::vector<uint64_t> seeds;
  for (uint64_t seed = 1; seed <= std::stoull(count); ++seed) seeds.push_back(seed);
  return seeds;
}

int MonkeyActions(int fixed) {
  const char* setting = std::getenv("QUORVEL_MONKEY_ACTIONS");
  return setting && *setting ? std::stoi(setting) : fixed;
}

/// Finds the hangs. The event loop's heartbeat sees an action that has taken too much of the
/// program's clock; the watchdog's own thread sees one that has not come back in real time, also
/// when the event loop has stopped.
class Monkey::Watchdog {
 public:
  Watchdog() : heartbeat_(kHeartbeat), thread_([this] { Watch(); }) {
    heartbeat_.OnTimer = [this] {
      if (host::Now() - program_return_ > kProgramPatience) {
        Fail("an action has run for an hour of the program's clock");
      }
    };
    heartbeat_.SetEnabled(true);
  }
  ~Watchdog() {
    {
      std::scoped_lock lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  /// An action has come back. On the main thread.
  void Returned() {
    last_return_ = Steady::now().time_since_epoch().count();
    program_return_ = host::Now();
  }

 private:
  static void Fail(const char* what) {
    Tell(what);
    std::_Exit(EXIT_FAILURE);
  }

  void Watch() {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stop_; })) {
      const Steady::time_point returned{Steady::duration(last_return_.load())};
      if (Steady::now() - returned > kActionPatience) {
        static const std::string hang = "no action has come back in " +
                                        std::to_string(kActionPatience.count()) +
                                        " s of real time: the program hangs";
        Fail(hang.c_str());
      }
    }
  }

  forms::Timer heartbeat_;
  std::atomic<Steady::rep> last_return_{Steady::now().time_since_epoch().count()};
  host::Instant program_return_ = host::Now();
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

Monkey::Monkey(forms::Driver& driver, uint64_t seed, std::filesystem::path folder)
    : driver_(driver), folder_(std::move(folder)), random_(seed) {
  {
    std::scoped_lock lock(account.mutex);
    account.actions.clear();
    account.replay = ReplayCommand(seed);
  }
  account.told = false;
  WatchForDeath();
  listener_ = new FailureListener;
  testing::UnitTest::GetInstance()->listeners().Append(listener_);
  driver_.AnswerOtherPrompts([this](forms::Prompt& prompt) { Answer(prompt); });
  watchdog_ = std::make_unique<Watchdog>();
}

Monkey::~Monkey() {
  watchdog_.reset();
  driver_.AnswerOtherPrompts({});
  delete testing::UnitTest::GetInstance()->listeners().Release(listener_);
}

int Monkey::Play(int actions) {
  for (actions_ = 0; actions_ < actions && !driver_.Ended(); ++actions_) Act(nullptr);
  if (driver_.Ended()) Note("the program has ended");
  return actions_;
}

void Monkey::Note(std::string action) {
  std::scoped_lock lock(account.mutex);
  account.actions.push_back(std::to_string(actions_) + std::string(2 * depth_, ' ') + " " + action);
  if (std::getenv("QUORVEL_MONKEY_VERBOSE")) std::cerr << account.actions.back() << "\n";
  if (account.actions.size() > kActionsRemembered) account.actions.pop_front();
}

void Monkey::Act(forms::Form* within) {
  if (driver_.Ended()) return;
  constexpr size_t kKinds = 20;
  const size_t kind = Below(kKinds);
  if (kind < 13) {
    Click(within);
  } else if (kind < 17) {
    PressKey();
  } else if (kind < 19) {
    Wait();
  } else if (forms::Form* active = forms::ActiveForm();
             active && !spared_.contains(active->Name()) && OneIn(3)) {
    Note("close " + active->Name());
    driver_.CloseWindow();
  }
  watchdog_->Returned();
}

const forms::Control* Monkey::PickControl(forms::Form* within) {
  std::vector<forms::Form*> forms = within ? std::vector{within} : driver_.ShownForms();
  std::erase_if(forms, [](const forms::Form* form) { return !form->Visible(); });
  if (forms.empty()) return nullptr;
  // Mostly the active form, as an operator mostly works in the window in front.
  forms::Form& form = OneIn(5) ? *AnyOf(forms) : *forms.front();
  std::vector<const forms::Control*> controls;
  for (const forms::Control* control : form.Controls()) {
    // The driver finds a control by its name, so one whose name another form shown has too is left
    // out.
    if (!spared_.contains(control->Name()) && driver_.Reaches(*control) &&
        &driver_.Find(control->Name()) == control) {
      controls.push_back(control);
    }
  }
  return controls.empty() ? nullptr : AnyOf(controls);
}

std::optional<forms::Point> Monkey::PointIn(const forms::Control& control) {
  const auto along = [this](forms::Twips length) {
    return std::uniform_real_distribution<forms::Twips>(0,
                                                        std::max<forms::Twips>(length, 1))(random_);
  };
  for (int attempt = 0; attempt < 8; ++attempt) {
    const forms::Point at{along(control.Width()), along(control.Height())};
    if (driver_.Reaches(control, at)) return at;
  }
  return std::nullopt;
}

void Monkey::Click(forms::Form* within) {
  const forms::Control* control = PickControl(within);
  if (!control) return;
  const std::string name = control->Name();
  if (const auto* combo = dynamic_cast<const forms::ComboBox*>(control);
      combo && !combo->Items().empty() && OneIn(2)) {
    const std::string item = AnyOf(combo->Items());
    Note("pick " + Quoted(item) + " in " + name);
    driver_.PickIfListOpens(name, item);
    return;
  }
  if (const auto* entry = dynamic_cast<const forms::Entry*>(control); entry && OneIn(2)) {
    return TypeText(*entry);
  }
  if (dynamic_cast<const forms::Picture*>(control) && OneIn(3)) return Drag(*control);

  const std::optional<forms::Point> at = PointIn(*control);
  if (!at) return;
  forms::Driver::Mouse mouse{.at = at};
  // Where the graphs' menus open. A right press that ends an entry may open a box on its check,
  // which would wait for a release that the driver sends only after the box has closed.
  if (dynamic_cast<const forms::Picture*>(control) && !InEntry() && OneIn(4)) {
    mouse.button = forms::MouseButton::kRight;
  }
  mouse.modifiers = {.shift = OneIn(12), .ctrl = OneIn(8)};
  if (OneIn(8)) {
    Note("double-click " + name + Describe(mouse));
    driver_.DoubleClick(name, mouse);
  } else {
    Note("click " + name + Describe(mouse));
    driver_.Click(name, mouse);
  }
}

void Monkey::TypeText(const forms::Control& entry) {
  const std::string name = entry.Name();
  std::string text = AnyOf(kTexts);
  if (OneIn(2)) text += OneIn(2) ? "\n" : "\t";
  Note("type " + Quoted(text) + " into " + name);
  driver_.Click(name, {forms::Point{std::min(entry.Width() / 2, 120.0), entry.Height() / 2}});
  // A box that the click raised may have taken the focus elsewhere, and typing goes there.
  if (driver_.Ended() || !forms::ActiveForm()) return;
  // Mostly over what is there, sometimes after it.
  if (driver_.Focus() == name && !OneIn(4)) driver_.Find<forms::Entry>(name).SelectAll();
  driver_.Type(text);
}

void Monkey::Drag(const forms::Control& control) {
  const std::string name = control.Name();
  const std::optional<forms::Point> start = PointIn(control), end = PointIn(control);
  if (!start || !end) return;
  const forms::Point from = *start, to = *end;
  const forms::Driver::Mouse mouse{.at = from, .modifiers = {.ctrl = OneIn(6)}};
  Note("drag on " + name + Describe(mouse) + " to " + std::to_string(to.x) + "," +
       std::to_string(to.y));
  driver_.MouseDown(name, mouse);
  // The press may have opened another screen, or closed this one.
  if (!Shown(name)) return;
  driver_.MouseMove(name, {(from.x + to.x) / 2, (from.y + to.y) / 2});
  driver_.MouseMove(name, to);
  driver_.MouseUp(name, {.at = to, .modifiers = mouse.modifiers});
}

bool Monkey::InEntry() const {
  const std::string focused = driver_.Focus();
  try {
    return !focused.empty() && dynamic_cast<const forms::Entry*>(&driver_.Find(focused));
  } catch (const std::runtime_error&) {
    return false;  // On a form that is not shown.
  }
}

bool Monkey::Shown(std::string_view name) const {
  try {
    return driver_.Reaches(driver_.Find(name));
  } catch (const std::runtime_error&) {
    return false;
  }
}

void Monkey::PressKey() {
  const forms::Form* form = forms::ActiveForm();
  if (!form) return;
  // An Alt key of a caption on the form, or any other key.
  std::vector<char> mnemonics;
  for (const forms::Control* control : form->Controls()) {
    const std::string& caption = control->Caption();
    for (size_t at = caption.find('&'); at != std::string::npos && at + 1 < caption.size();
         at = caption.find('&', at + 2)) {
      const char letter =
          static_cast<char>(std::toupper(static_cast<unsigned char>(caption[at + 1])));
      if (std::isalnum(static_cast<unsigned char>(letter))) mnemonics.push_back(letter);
    }
  }
  if (!mnemonics.empty() && OneIn(3)) {
    const char letter = AnyOf(mnemonics);
    if (letter == 'E' && spared_.contains(form->Name())) return;  // Exit leaves the program.
    Note(std::string("press Alt+") + letter + " on " + form->Name());
    return driver_.Press(forms::KeyOf(letter), forms::kAlt);
  }
  const KeyStroke& stroke = AnyOf(kKeys);
  // On a form that is spared, any of these may press the button that ends the program.
  const bool presses =
      stroke.key == Key::kEscape || stroke.key == Key::kEnter || stroke.key == Key::kSpace;
  if (presses && spared_.contains(form->Name())) return;
  if (stroke.modifiers == forms::Modifiers{} && OneIn(6)) {
    const int repeats = 2 + static_cast<int>(Below(20));
    Note(std::string("hold ") + stroke.name + " for " + std::to_string(repeats) + " repeats on " +
         form->Name());
    return driver_.Hold(stroke.key, repeats);
  }
  Note(std::string("press ") + stroke.name + " on " + form->Name());
  driver_.Press(stroke.key, stroke.modifiers);
}

void Monkey::Answer(forms::Prompt& prompt) {
  using Kind = forms::Prompt::Kind;
  ++depth_;
  const Kind kind = prompt.GetKind();
  std::string choices;
  for (const std::string& choice : prompt.Choices()) choices += " [" + choice + "]";
  Note("answer " + Quoted(prompt.Title()) + " " + Quoted(prompt.Text()) + choices);

  if (depth_ <= kDeepestAnswer) Meanwhile();
  if (depth_ > kDeepestAnswer) {
    // Too deep: only close it.
  } else if (kind == Kind::kBox || kind == Kind::kMenu) {
    std::vector<std::string> offered;
    for (std::string choice : prompt.Choices()) {
      if (choice.starts_with("[")) continue;  // A disabled item.
      if (choice.starts_with("* ")) choice.erase(0, 2);
      offered.push_back(choice);
    }
    if (!offered.empty() && !OneIn(5)) {
      const std::string choice = AnyOf(offered);
      Note("choose " + Quoted(choice));
      prompt.Choose(choice);
    }
  } else if (kind == Kind::kFileDialog) {
    AnswerFileDialog(prompt);
  } else if (kind == Kind::kPrintDialog && OneIn(4)) {
    const std::filesystem::path pdf = folder_ / ("page-" + std::to_string(actions_) + ".pdf");
    Note("print to " + pdf.string());
    prompt.PrintTo(pdf);
  } else if (forms::Form* form = prompt.AsForm()) {
    for (size_t step = Below(8); step > 0 && prompt.Open() && !driver_.Ended(); --step) {
      Act(form);
    }
  }
  Close(prompt);
  --depth_;
  watchdog_->Returned();
}

void Monkey::Meanwhile() {
  // Timers go on behind a prompt, so a test can end, or a limit abort it, before the answer.
  if (OneIn(4)) Wait();
  // Nothing keeps a click from a stop button.
  if (!OneIn(6)) return;
  for (const forms::Form* form : driver_.ShownForms()) {
    const forms::Button* stop = form->StopButton();
    if (!stop || !driver_.Reaches(*stop) || &driver_.Find(stop->Name()) != stop) continue;
    Note("click " + stop->Name() + " behind the prompt");
    return driver_.Click(stop->Name());
  }
}

void Monkey::Wait() {
  // On the simulated clock a wait costs nothing, and a test can get far in a minute.
  const size_t longest = host::SimulatedClock::Current() ? 60'000 : 3000;
  const auto waited = std::chrono::milliseconds(Below(longest));
  Note("wait " + std::to_string(waited.count()) + " ms");
  forms::Wait(waited);
}

void Monkey::AnswerFileDialog(forms::Prompt& dialog) {
  const std::string proposed = dialog.FileName();
  const std::string suffix = std::filesystem::path(proposed).extension().string();
  switch (Below(6)) {
    case 0: Note("accept " + Quoted(proposed)); return dialog.Press(Key::kEnter);
    case 1: {
      const std::vector<std::filesystem::path> files = FilesToOffer();
      if (files.empty()) break;
      const std::filesystem::path& file = AnyOf(files);
      Note("enter file " + file.string());
      return dialog.EnterFile(file);
    }
    case 2: {
      const std::filesystem::path file = folder_ / ("monkey-" + std::to_string(actions_) + suffix);
      Note("enter new file " + file.string());
      return dialog.EnterFile(file);
    }
    case 3:
      Note("enter a file in a folder that is not there");
      return dialog.EnterFile("/nonexistent/monkey" + suffix);
    default: break;
  }
  Note("cancel");
  dialog.Choose("Cancel");
}

std::vector<std::filesystem::path> Monkey::FilesToOffer() const {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(host::ApplicationFolder(), error)) {
    if (entry.is_regular_file(error)) files.push_back(entry.path());
  }
  std::ranges::sort(files);
  return files;
}

void Monkey::Close(forms::Prompt& prompt) {
  if (!prompt.Open()) return;
  Note("dismiss");
  prompt.Dismiss();
  if (!prompt.Open()) return;
  if (forms::Form* form = prompt.AsForm()) {
    Note("close box");
    driver_.CloseWindow();
    if (prompt.Open()) form->Hide();
    return;
  }
  // The help window that a box's Help button opens takes the keys from it.
  const std::vector<std::string> choices = prompt.Choices();
  for (const char* cautious : {"Cancel", "No", "OK"}) {
    if (std::ranges::find(choices, cautious) == choices.end()) continue;
    Note(std::string("choose ") + cautious);
    return prompt.Choose(cautious);
  }
}

}  // namespace quorvel
