#pragma once

#include <chrono>
#include <functional>

#include "platform/forms/buttons.h"
#include "platform/forms/events.h"

namespace quorvel {

struct HeldButtonHandlers {
  std::function<void(const forms::MouseEvent&)> press;
  std::function<void()> release;
  std::function<void()> click;
};

/// For an arrow that repeats while it is held. Sliding off it counts as the release and the click,
/// once in a press.
void ConnectHeldButton(forms::Button& button, const HeldButtonHandlers& handlers);

/// A repeat begins after a pause, and then runs briskly: its handler calls `KeepRepeating`.
void BeginRepeat(forms::Timer& timer);
void KeepRepeating(forms::Timer& timer);

}  // namespace quorvel
