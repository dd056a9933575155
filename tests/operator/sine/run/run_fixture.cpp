/*
 * Opens the sine editor and gives every test the same small program: 1 g from 100 to 400 Hz,
 * controlled on channel 1 at 100 mV/g. PressTest() must succeed before StartToFullTest(), which
 * clicks a button of the run screen.
 */
#include "tests/operator/sine/run/run_fixture.h"

#include "operator/sine/mode/sine_mode.h"
#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SineRunFixture::SetUp() {
  ScrnRunState = RunState::kIdle;
  ASSERT_NO_FATAL_FAILURE(EnterEditor(TestKind::kSine, OpenSineMode, "IntroSinBut"));
  SetProfile({{100, 1}, {400, 1}});
  ChanTbl[1] = ChanTbl[2] = {.sensitivity = 100};
  CtlChan = ControlMode::kChannel1;
  PgmTbl = {.sweep_rate = 1, .resonance_q = 5};
  PgmParm = {.sweep_on = true, .servo_on = true, .sweep_start = SweepStart::kUp};
  Vsys.abort_on_limit = SinForceCtl = SinResetUp = SinResetDn = false;
  Vsys.units = Units::kEnglish;
}

void SineRunFixture::TearDown() {
  // The run screen goes before the base fixture is torn down.
  if (SrunForm* screen = forms::IfLoaded<SrunForm>()) screen->Unload();
  RunScreenFixture::TearDown();
}

void SineRunFixture::SetProfile(std::initializer_list<std::pair<float, float>> points) {
  constexpr int kFrequencyThenAcceleration = 0x12;
  BkptTbl = {};
  size_t row = 0;
  for (const auto& [frequency, level] : points) {
    BkptTbl[row++] = {frequency, kFrequencyThenAcceleration, level};
  }
  // Index of the last row, not a count: two points give 1.
  SinBkptLast = static_cast<int>(row) - 1;
}

SineRunFixture::Result SineRunFixture::PressTest() {
  if (Result shown = ShowRunScreen(); !shown) return shown;
  return WaitFor([this] { return Works("SrunServoUpAro"); });
}

SineRunFixture::Result SineRunFixture::StartToFullTest(Seconds patience) {
  // Counted before the click, so an earlier run's entry cannot pass for this one.
  const int before = TimesLogged("At Full Test");
  driver_.Click("SrunServoOnBut");
  return WaitForLog("At Full Test", before + 1, patience);
}

}  // namespace quorvel
