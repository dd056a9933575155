#pragma once

#include <functional>
#include <optional>

#include "platform/host/clock.h"

// How handlers are run, and how they wait.

namespace forms {

class Control;

/// Runs `handler`. Called from another handler it is simply a part of that one; otherwise the
/// focus moves and the activation that it asked for follow it. An exception ends the program.
void Dispatch(const std::function<void()>& handler) noexcept;

/// Runs `handler` as a handler of its own, even if Qt delivers it in the middle of another.
void DispatchEvent(const std::function<void()>& handler);

/// Dispatches a control's handler, if it has one.
template <class Handler, class... Arguments>
void Raise(const Handler& handler, Arguments&&... arguments) {
  // The copy lets a handler replace itself.
  if (handler) Dispatch([&, copy = handler] { copy(arguments...); });
}

/// Queues a focus move behind the running handler.
void RequestFocus(Control& control, bool by_tab = false);

/// Sleeps in the event loop until `done` holds, the deadline has passed or the program quits.
/// `done` is looked at after every event.
void RunUntil(const std::function<bool()>& done, std::optional<host::Instant> deadline = {});

/// Handles what is due, without sleeping.
void RunPending();

}  // namespace forms
