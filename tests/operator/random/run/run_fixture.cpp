/*
 * Puts the random program into a known state for a test and works the run screen through the
 * driver. SetUp enters the editor first and loads the program second, so the values set here
 * replace whatever entering left in those fields. The helpers that start a test or await the
 * engine end in WaitForStatus, which polls the first line of the status box.
 */
#include "tests/operator/random/run/run_fixture.h"

#include "operator/random/mode/random_mode.h"
#include "operator/random/run/rrun_form.h"
#include "platform/text/strings.h"

namespace quorvel {
namespace {

void LoadStandardProgram() {
  // Row 0 stays empty and the break points begin at row 1; rows after the last one given are reset
  // to empty.
  BkptTbl = {{{}, {20, 0, 0.01F}, {80, 0, 0.04F}, {350, 0, 0.04F}, {2000, 0, 0.007F}}};
  ChanTbl[1] = ChanTbl[2] = {.sensitivity = 100};
  CtlChan = ControlMode::kChannel1;
  PgmTbl = {.alarm_offset = 3, .abort_offset = 6, .detect_bandwidth = 10};
  PgmParm = {.pretest_level = -6, .averaging_weight = 0.03};
  Vsys.abort_on_limit = Vsys.kurtosis_control = RanForceCtl = false;
  Vsys.clip_or_kurtosis = 4;
  Vsys.units = Units::kEnglish;
}

}  // namespace

void RunFixture::SetUp() {
  RanPhase = RandomPhase::kStopped;
  ASSERT_NO_FATAL_FAILURE(EnterEditor(TestKind::kRandom, OpenRandomMode, "IntroRanBut"));
  LoadStandardProgram();
}

void RunFixture::TearDown() {
  if (RrunForm* screen = forms::IfLoaded<RrunForm>()) screen->Unload();
  RunScreenFixture::TearDown();
}

void RunFixture::SwitchLimitsOn() {
  PgmParm.alarms_on = ChanTbl[1].alarm = ChanTbl[1].abort = true;
  PgmTbl.alarm_high = PgmTbl.alarm_low = PgmTbl.abort_high = PgmTbl.abort_low = true;
}

RunFixture::Result RunFixture::PressTest() {
  if (Result shown = ShowRunScreen(); !shown) return shown;
  return WaitForStatus("Engine Ready");
}

RunFixture::Result RunFixture::StartToFullTest(Seconds patience) {
  driver_.Click("RrunRunBut");
  return WaitForStatus("At Full Test", patience);
}

RunFixture::Result RunFixture::WaitForStatus(std::string_view part, Seconds patience) {
  return WaitFor([&] { return Status().find(part) != std::string::npos; }, patience)
         << "\nThe status: " << Status();
}

std::string RunFixture::Status() const {
  const std::string status = driver_.Text("RrunSysStat");
  // Without a '\r' find gives npos, and substr then keeps the whole text.
  return std::string(text::Trim(status.substr(0, status.find('\r'))));
}

}  // namespace quorvel
