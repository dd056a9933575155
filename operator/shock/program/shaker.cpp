#include "operator/common/test_state.h"
#include "operator/shock/program/shock_test.h"

namespace quorvel {

void ShockTest::ConnectShaker() {
  // A recall brings the abort switch and the polarity with it, so the whole group is shown again.
  shaker_panel_.OnEdited = [this] {
    ShowShaker();
    ShowUnits();
    ChkShkrCap();
  };
  ShokVsysPolN.OnClick = [] { Vsys.polarity_inverted = false; };
  ShokVsysPolI.OnClick = [] { Vsys.polarity_inverted = true; };
}

}  // namespace quorvel
