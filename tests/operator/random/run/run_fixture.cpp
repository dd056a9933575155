#include "tests/operator/random/run/run_fixture.h"

#include <algorithm>

#include "library/operator_side.h"
#include "operator/common/access_rights.h"
#include "operator/menu/intro_form.h"
#include "operator/random/mode/random_mode.h"
#include "operator/random/run/rrun_form.h"
#include "platform/host/paths.h"
#include "platform/text/numbers.h"
#include "platform/text/strings.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

void LoadStandardProgram() {
  BkptTbl = {{{}, {20, 0, 0.01F}, {80, 0, 0.04F}, {350, 0, 0.04F}, {2000, 0, 0.007F}}};
  ChanTbl[1] = ChanTbl[2] = {.sensitivity = 100};
  CtlChan = ControlMode::kChannel1;
  PgmTbl = {.alarm_offset = 3, .abort_offset = 6, .detect_bandwidth = 10};
  PgmParm = {.pretest_level = -6, .averaging_weight = 0.03};
  Vsys.abort_on_limit = Vsys.kurtosis_control = RanForceCtl = false;
  Vsys.clip_or_kurtosis = 4;
  Vsys.units = Units::kEnglish;
}

bool Showing(std::string_view form) {
  return forms::ActiveForm() && forms::ActiveForm()->Name() == form;
}

}  // namespace

void RunFixture::SetUp() {
  ASSERT_FALSE(host::PrepareApplicationFolder());
  Program = {};
  RanPhase = RandomPhase::kStopped;
  AcsLevel = AccessLevel::kAll;
  DemoMode = false;
  ModelCode.clear();

  IntroForm& menu = forms::Use<IntroForm>();
  menu.Offer(TestKind::kRandom, OpenRandomMode);
  menu.Show();
  ASSERT_TRUE(forms::WaitUntil([this] { return Works("IntroRanBut"); }, kPatience));
  driver_.Click("IntroRanBut");
  LoadStandardProgram();
}

void RunFixture::TearDown() {
  if (RrunForm* screen = forms::IfLoaded<RrunForm>()) screen->Unload();
  brantle::callEngine(brantle::EngineRequest::CloseEngine);
}

void RunFixture::SwitchLimitsOn() {
  PgmParm.alarms_on = ChanTbl[1].alarm = ChanTbl[1].abort = true;
  PgmTbl.alarm_high = PgmTbl.alarm_low = PgmTbl.abort_high = PgmTbl.abort_low = true;
}

void RunFixture::SetRunTime(const std::string& hms) {
  PgmParm.schedule = Schedule::kTimed;
  PgmParm.run_time = hms;
}

RunFixture::Result RunFixture::PressTest() {
  driver_.Click("RpgmBkptTst");
  if (!Showing("RrunForm")) return testing::AssertionFailure() << "The program was refused.";
  return WaitForStatus("Engine Ready");
}

RunFixture::Result RunFixture::StartToFullTest(Seconds patience) {
  driver_.Click("RrunRunBut");
  return WaitForStatus("At Full Test", patience);
}

RunFixture::Result RunFixture::Stop() {
  driver_.Click("RrunStopBut");
  return WaitForEndOfStop();
}

RunFixture::Result RunFixture::Exit() {
  driver_.Click("RrunExitBut");
  return WaitFor([] { return Showing("RpgmForm"); });
}

RunFixture::Result RunFixture::WaitFor(const std::function<bool()>& done, Seconds patience) {
  if (forms::WaitUntil(done, patience)) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "Gave up after " << patience.count() << " s at \"" << Status() << "\". The log:\n"
         << Log();
}

RunFixture::Result RunFixture::WaitForStatus(std::string_view part, Seconds patience) {
  return WaitFor([&] { return Status().find(part) != std::string::npos; }, patience);
}

RunFixture::Result RunFixture::WaitForLog(std::string_view part, int times, Seconds patience) {
  return WaitFor([&] { return TimesLogged(part) >= times; }, patience);
}

RunFixture::Result RunFixture::WaitForEndOfStop() {
  return WaitFor([this] { return Works("RrunExitBut"); }, 30s);
}

std::string RunFixture::Status() const {
  const std::string status = driver_.Text("RrunSysStat");
  return std::string(text::Trim(status.substr(0, status.find('\r'))));
}

int RunFixture::TimesLogged(std::string_view part) const {
  const std::string log = Log();
  int times = 0;
  for (size_t at = log.find(part); at != log.npos; at = log.find(part, at + 1)) ++times;
  return times;
}

double RunFixture::Reading(std::string_view name) const {
  return text::LeadingNumber(driver_.Text(name));
}

bool RunFixture::Works(std::string_view name) const {
  const forms::Control& control = driver_.Find(name);
  return control.Visible() && control.Enabled();
}

RigRun::RigRun(const rig::Shaker& shaker)
    : RunFixture(forms::Driver::Clock::kReal), bench_(shaker, {}, {}, 2) {}

RunFixture::Result RigRun::WaitForStillTable(Seconds patience) {
  return WaitFor([this] { return bench_.WaitForStillTable(0.33s, 0s); }, patience);
}

rig::Recording RigRun::Record(Seconds length) {
  forms::Wait(length);
  return bench_.Last(length);
}

int RigRun::TimesSent(std::string_view command) const {
  return static_cast<int>(std::ranges::count(bench_.unit.Commands(), command));
}

}  // namespace quorvel
