#include "platform/forms/detail/dispatch.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <deque>
#include <utility>

#include "platform/forms/detail/desktop.h"
#include "platform/forms/detail/scheduler.h"

namespace forms {
namespace {

struct FocusMove {
  ControlRef target;
  bool by_tab;
};

/// Two controls that hand the focus to each other for ever must not hang the program.
constexpr int kMostFocusMoves = 64;

/// The moves that the running handler has asked for; null between handlers, and inside a wait.
std::deque<FocusMove>* focus_moves = nullptr;
int handlers_on_stack = 0;
int loops_on_stack = 0;

/// While one exists, each event is a handler of its own and no part of the one that is waiting.
class LoopScope {
 public:
  LoopScope() : waiting_(std::exchange(focus_moves, nullptr)), depth_(++loops_on_stack) {}
  ~LoopScope() {
    --loops_on_stack;
    focus_moves = waiting_;
  }

  bool Innermost() const { return depth_ == loops_on_stack; }

 private:
  std::deque<FocusMove>* waiting_;
  int depth_;
};

void TidyUpIfIdle() {
  if (handlers_on_stack == 0) Desktop::Get().DestroyUnloadedForms();
}

void SleepUntil(const std::function<bool()>& over, std::optional<host::Instant> deadline,
                const LoopScope& scope) {
  QEventLoop loop;
  QTimer alarm;
  alarm.setSingleShot(true);
  alarm.setTimerType(Qt::PreciseTimer);
  QObject::connect(&alarm, &QTimer::timeout, &loop, &QEventLoop::quit);
  if (deadline) alarm.start(DelayUntil(*deadline));

  bool ending = false;
  const auto look = [&] {
    if (ending || !scope.Innermost()) return;
    TidyUpIfIdle();
    if ((ending = over())) loop.quit();
  };
  // A loop that is too busy to block still wakes.
  const auto* dispatcher = QAbstractEventDispatcher::instance();
  QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, look);
  QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &loop, look);
  loop.exec();
}

/// The next moment at which anything can happen on a simulated clock.
std::optional<host::Instant> NextStop(std::optional<host::Instant> deadline) {
  const std::optional<host::Instant> tick = Scheduler::Get().NextDue();
  if (tick && deadline) return std::min(*tick, *deadline);
  return tick ? tick : deadline;
}

}  // namespace

void Dispatch(const std::function<void()>& handler) noexcept {
  if (focus_moves) return handler();

  std::deque<FocusMove> moves;
  focus_moves = &moves;
  ++handlers_on_stack;
  handler();

  Desktop& desktop = Desktop::Get();
  for (int count = 0; count < kMostFocusMoves; ++count) {
    if (moves.empty()) desktop.Settle();
    if (moves.empty()) break;
    const FocusMove move = moves.front();
    moves.pop_front();
    if (Control* target = move.target.Get()) desktop.MoveFocus(*target, move.by_tab);
  }
  --handlers_on_stack;
  focus_moves = nullptr;
}

void DispatchEvent(const std::function<void()>& handler) {
  const LoopScope scope;
  Dispatch(handler);
}

void RequestFocus(Control& control, bool by_tab) {
  Dispatch([&] { focus_moves->push_back({&control, by_tab}); });
}

void RunPending() {
  const LoopScope scope;
  QCoreApplication::processEvents();
  Scheduler::Get().RunDue();
  TidyUpIfIdle();
}

void RunUntil(const std::function<bool()>& done, std::optional<host::Instant> deadline) {
  const LoopScope scope;
  const auto over = [&] {
    return Desktop::Get().Quitting() || done() || (deadline && host::Now() >= *deadline);
  };
  while (!over()) {
    host::SimulatedClock* simulation = host::SimulatedClock::Current();
    if (!simulation) {
      SleepUntil(over, deadline, scope);
      continue;
    }
    RunPending();
    if (over()) return;
    if (const auto stop = NextStop(deadline)) {
      simulation->AdvanceTo(*stop);
      Scheduler::Get().RunDue();
    } else {
      SleepUntil([&] { return over() || NextStop({}); }, {}, scope);
    }
  }
}

}  // namespace forms
