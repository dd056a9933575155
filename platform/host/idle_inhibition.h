#pragma once

namespace host {

/// Asks the desktop to hold off its screen saver and idle suspend, or lets it go on with them. This
/// stands for both the screen-saver switch and the keep-awake keystroke: asking again changes
/// nothing while the inhibition holds, and tries afresh when it does not. It ends with the process,
/// however that ends. Never waits for the desktop. For the program's main thread.
void InhibitIdle(bool inhibit);

/// True only from the moment the desktop has agreed; never on one that offers no such thing.
bool IdleIsInhibited();

}  // namespace host
