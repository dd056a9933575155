/*
 * Brings the shock screen up with a known program, presses its buttons and waits on what its log,
 * captions and run state show. Open lays its program over OpenAsShipped, and PressTest must
 * succeed before a run is started, as it waits for the run button to work. PulsePeaks works on a
 * recording alone and needs no screen.
 */
#include "tests/operator/shock/run/run_fixture.h"

#include <cmath>

#include "operator/common/test_state.h"
#include "operator/shock/drive/equalisation_file.h"
#include "operator/shock/mode/shock_mode.h"
#include "operator/shock/program/shock_test.h"
#include "platform/host/paths.h"

namespace quorvel {

void ShockRunFixture::OpenAsShipped(const std::function<void()>& change) {
  ScrnRunState = RunState::kIdle;
  // As a first start leaves the folder: unity equalisation in both frames.
  ASSERT_FALSE(host::PrepareApplicationFolder());
  ASSERT_FALSE(AddMissingEqFiles(host::PathOf(host::Folder::kQVUtil)));
  ASSERT_NO_FATAL_FAILURE(EnterEditor(
      TestKind::kShock,
      [change] {
        if (change) change();
        OpenShockMode();
      },
      "IntroShkBut"));
}

void ShockRunFixture::Open(const std::function<void()>& change) {
  OpenAsShipped([change] {
    Pulse = {.shape = PulseShape::kHalfSine,
             .peak = 30,
             .duration = 11,
             .pre_post = PrePostOpt::kBestShockResponse,
             .time_domain = true,
             .polarity_a = true,
             .long_frame = false};
    ChanTbl[1] = ChanTbl[2] = {.sensitivity = 100};
    CtlChan = ControlMode::kChannel1;
    PgmParm.alarms_on = false;
    PgmParm.equalisation_level = -3;
    PgmParm.manual_equalisation = false;
    PgmParm.hold_after_equalisation = false;
    PgmParm.pulse_trigger = PulseTrigger::kAutomatic;
    PgmParm.end_by_count = true;
    PgmParm.total_pulses = 5;
    PgmParm.repetition_seconds = 1;
    Vsys.abort_on_limit = false;
    Vsys.units = Units::kEnglish;
    // Last, so that a test's own values win over those above: a change that sets the equalisation
    // level to -8 replaces the -3.
    if (change) change();
  });
}

void ShockRunFixture::TearDown() {
  // The screen goes before the base fixture tears down; a test that never reached it has nothing
  // to unload.
  if (ShockTest* screen = forms::IfLoaded<ShockTest>()) screen->Unload();
  RunScreenFixture::TearDown();
}

ShockRunFixture::Result ShockRunFixture::PressTest() {
  driver_.Click("ShokTestBut");
  Result entered =
      WaitFor([this] { return Works("ShokRunBut") && driver_.Text("ShokTestBut") == "Progra&m"; });
  // The log in place of its summary, so that the waits can tell what happened.
  if (entered) driver_.Click("ShokTstLog", {.modifiers = forms::kCtrl});
  return entered;
}

ShockRunFixture::Result ShockRunFixture::RunToCompletion(Seconds patience) {
  // Counted before the click, so that an earlier completion in the same log does not end the wait:
  // with one logged, it waits for the second.
  const int before = TimesLogged("Test Complete");
  driver_.Click("ShokRunBut");
  return WaitForLog("Test Complete", before + 1, patience);
}

ShockRunFixture::Result ShockRunFixture::StartToFullTest(Seconds patience) {
  driver_.Click("ShokRunBut");
  // An automatic test shows no caption of its own until it completes, so the wait is on the run's
  // mode, which every trigger passes through once the ramp is done.
  return WaitFor(
      [this] {
        const RunMode mode = RunModeNow();
        return Works("ShokRunBut") &&
               (mode == RunMode::kFullTestStarting || mode == RunMode::kFullTestFiring ||
                mode == RunMode::kFullTestWaiting);
      },
      patience);
}

RunMode ShockRunFixture::RunModeNow() {
  const ShockTest* screen = forms::IfLoaded<ShockTest>();
  return screen ? screen->run_.mode : RunMode::kIdle;
}

double ShockRunFixture::TravelOverReference() {
  const ShockTest* screen = forms::IfLoaded<ShockTest>();
  return screen ? screen->run_.Measured.control.within_reference : 0;
}

ShockRunFixture::Result ShockRunFixture::WaitForRunButton(const std::string& caption,
                                                          Seconds patience) {
  return WaitFor([&] { return RunButton() == caption && Works("ShokRunBut"); }, patience);
}

std::vector<double> ShockRig::PulsePeaks(const rig::Recording& record, double floor) {
  std::vector<double> peaks;
  const auto gap = static_cast<size_t>(0.3 * record.rate);
  size_t last = 0;
  for (size_t i = 0; i < record.g[0].size(); ++i) {
    const double g = record.g[0][i];
    if (std::abs(g) <= floor) continue;
    // The empty check comes first because last starts at 0: a pulse within the first 0.3 s would
    // otherwise reach back() on an empty vector.
    if (peaks.empty() || i - last > gap) {
      peaks.push_back(g);
    } else if (std::abs(g) > std::abs(peaks.back())) {
      peaks.back() = g;
    }
    // Moves with every sample beyond the floor, so the gap runs from the end of an excursion, not
    // from its peak. With a floor of 20, samples of 22, -30 and 25 close together give one peak of
    // -30.
    last = i;
  }
  return peaks;
}

}  // namespace quorvel
