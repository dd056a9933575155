#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "library/arrays.h"
#include "library/operator_side.h"
#include "library/stats.h"
#include "operator/common/test_state.h"
#include "operator/menu/access_form.h"
#include "operator/menu/intro_form.h"
#include "operator/menu/mode_entry.h"
#include "operator/shock/drive/equalisation_file.h"
#include "operator/shock/mode/shock_mode.h"
#include "operator/shock/program/shock_test.h"
#include "platform/forms/driver/driver.h"
#include "platform/host/paths.h"
#include "tests/support/eventually.h"
#include "tests/support/sandbox.h"

namespace quorvel {

/// Waits until the engine has served every request that the screen has made. On a busy machine it
/// may still owe answers to the screen's opening requests, and a late start on one would overwrite
/// what a test then puts in `EngAck`. It serves requests in the order they came, so once a
/// spectrum of the drive asked for now is back in `spectrum`, nothing earlier is left.
[[nodiscard]] inline bool AwaitEngineServed(brantle::StatsArray& stats,
                                            brantle::SharedArray& spectrum) {
  std::ranges::fill(spectrum, std::numeric_limits<float>::quiet_NaN());
  stats[brantle::EngAck] = brantle::AckPending;
  brantle::ComputeOutputShockPulseSpectrum();
  return support::Eventually(
      [&] { return !std::isnan(spectrum[0]) && stats[brantle::EngAck] == brantle::AckDone; });
}

/// A fresh installation with no interface unit, and the main menu behind the shock screen.
class ShockScreenTest : public testing::Test {
 public:
  /// Shown, and so are all its containers.
  static bool Shown(const forms::Control& control) {
    for (const forms::Control* on = &control; on; on = on->Parent()) {
      if (!on->Visible()) return false;
    }
    return true;
  }

 protected:
  /// The real clock lets the engine answer the screen's waits.
  explicit ShockScreenTest(forms::Driver::Clock clock = forms::Driver::Clock::kSimulated)
      : user_(clock) {
    for (const char* port : {"QUORVEL_COM1", "QUORVEL_COM2"}) {
      setenv(port, (support::Sandbox() / "no-port").c_str(), 1);
    }
    // As a first start prepares the folder.
    EXPECT_FALSE(host::PrepareApplicationFolder());
    EXPECT_FALSE(AddMissingEqFiles(host::PathOf(host::Folder::kQVUtil)));
    AcsOpen = DemoMode = false;
    AcsLevel = AccessLevel::kAll;
    ModelCode = "D";
  }

  /// As the main menu's Shock entry does, with the preference program changed by `change`.
  template <class Change>
  void Open(Change change) {
    PrepareMode(TestKind::kShock);
    change();
    OpenShockMode();
  }
  void Open() {
    Open([] {});
  }

  bool Enabled(std::string_view control) const { return user_.Find(control).Enabled(); }

  /// Puts these in the table, as the access window's editing does, and visits that window.
  void Grant(Rights rights) {
    AcsTbl->all = rights;
    AccessForm::SetAcsOk();
    user_.Click("ShokAccesBut");
    user_.Click("AccesOkBut");
  }

  forms::Driver user_;
};

}  // namespace quorvel
