/*
 * Turns a button's mouse events into press, release and click handlers for an arrow that repeats
 * while held. Sliding off runs the release and the click at once and sets slid_off, which keeps
 * the button's own click, should one follow, from counting a second time.
 */
#include "operator/sine/run/held_button.h"

#include <memory>
#include <utility>

namespace quorvel {
namespace {

constexpr std::chrono::milliseconds kPauseBeforeRepeat{200};
constexpr std::chrono::milliseconds kRepeatPeriod{75};

bool Over(const forms::Button& button, forms::Point at) {
  return at.x >= 0 && at.x < button.Width() && at.y >= 0 && at.y < button.Height();
}

}  // namespace

void ConnectHeldButton(forms::Button& button, const HeldButtonHandlers& handlers) {
  // The handlers outlive this call and share one flag, so it lives on the heap and each holds a
  // copy of the pointer.
  const auto slid_off = std::make_shared<bool>(false);
  button.OnMouseDown = [=](const forms::MouseEvent& mouse) {
    *slid_off = false;
    handlers.press(mouse);
  };
  button.OnMouseMove = [=, &button](const forms::MouseEvent& mouse) {
    if (mouse.button == forms::MouseButton::kNone || Over(button, mouse.at)) return;
    if (std::exchange(*slid_off, true)) return;
    handlers.release();
    handlers.click();
  };
  button.OnMouseUp = [=, &button](const forms::MouseEvent& mouse) {
    handlers.release();
    // Only a release over the button is followed by a click.
    if (!Over(button, mouse.at)) *slid_off = false;
  };
  button.OnClick = [=] {
    if (!std::exchange(*slid_off, false)) handlers.click();
  };
}

void BeginRepeat(forms::Timer& timer) {
  timer.SetInterval(kPauseBeforeRepeat);
  timer.Restart();
}

void KeepRepeating(forms::Timer& timer) { timer.SetInterval(kRepeatPeriod); }

}  // namespace quorvel
