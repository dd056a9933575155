#include "operator/shock/mode/shock_mode.h"

#include "operator/shock/program/shock_test.h"

namespace quorvel {

void OpenShockMode() {
  // Loading the screen first lets its Load finish before the pulse is made.
  ShockTest& screen = forms::Use<ShockTest>();
  screen.CalcPulse();
  screen.Show();
}

}  // namespace quorvel
