/*
 * Brings a demonstration from a known program to the test screen and on to a full test, for the
 * run tests to build on. Open() comes first, then PressTest(), then StartToFullTest(); the waits
 * return a result for the caller to assert.
 */
#include "tests/operator/shock/program/run_sequence_fixture.h"

#include "operator/shock/drive/equalisation_file.h"
#include "operator/shock/mode/shock_mode.h"
#include "operator/shock/program/shock_test.h"
#include "platform/host/paths.h"

namespace quorvel {

// The test screen is unloaded before the base fixture tears down the rest; a test that never
// loaded it skips this.
void ShockRunFixture::TearDown() {
  if (ShockTest* screen = forms::IfLoaded<ShockTest>()) screen->Unload();
  RunScreenFixture::TearDown();
}

// The caller's change runs after the defaults and before OpenShockMode(), so it can override any
// of them and still be in place when the mode opens.
void ShockRunFixture::Open(const std::function<void()>& change) {
  ScrnRunState = RunState::kIdle;
  const auto program = [change] {
    // As a first start of the program adds them.
    EXPECT_FALSE(AddMissingEqFiles(host::PathOf(host::Folder::kQVUtil)));
    Pulse = {.shape = PulseShape::kHalfSine,
             .peak = 30,
             .duration = 11,
             .pre_post = PrePostOpt::kBestShockResponse,
             .time_domain = true,
             .polarity_a = true};
    ChanTbl[1] = ChanTbl[2] = {.sensitivity = 100};
    CtlChan = ControlMode::kChannel1;
    PgmParm.equalisation_level = -3;
    PgmParm.manual_equalisation = false;
    PgmParm.hold_after_equalisation = false;
    PgmParm.pulse_trigger = PulseTrigger::kAutomatic;
    PgmParm.end_by_count = true;
    PgmParm.total_pulses = 5;
    PgmParm.repetition_seconds = 1;
    PgmParm.alarms_on = false;
    Vsys.abort_on_limit = false;
    if (change) change();
    OpenShockMode();
  };
  // A fatal failure in here ends only Open(), so callers wrap their own call the same way.
  ASSERT_NO_FATAL_FAILURE(EnterEditor(TestKind::kShock, program, "IntroShkBut"));
}

ShockRunFixture::Result ShockRunFixture::PressTest() {
  driver_.Click("ShokTestBut");
  Result entered =
      WaitFor([this] { return Works("ShokRunBut") && driver_.Text("ShokTestBut") == "Progra&m"; });
  // The log in place of its summary, so that the waits can tell what happened.
  if (entered) driver_.Click("ShokTstLog", {.modifiers = forms::kCtrl});
  return entered;
}

// Which caption ends the wait depends on the pulse trigger; the button must also work, as the
// caption alone does not show that it can be pressed.
ShockRunFixture::Result ShockRunFixture::StartToFullTest(Seconds patience) {
  driver_.Click("ShokRunBut");
  return WaitFor(
      [this] {
        const std::string caption = RunButton();
        return Works("ShokRunBut") &&
               (caption.starts_with("Pu&lse") || caption.starts_with(" Au&to Run") ||
                caption.starts_with(" Ext &Trig"));
      },
      patience);
}

ShockRunFixture::Result ShockRunFixture::WaitForRunButton(const std::string& caption,
                                                          Seconds patience) {
  return WaitFor([&] { return RunButton() == caption && Works("ShokRunBut"); }, patience);
}

}  // namespace quorvel
