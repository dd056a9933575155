// What the loop shows, and what the system meter does about it, on the simulated input.

#include "operator/common/shaker_limits.h"
#include "operator/graphs/geometry.h"
#include "tests/operator/sine/programs/programs.h"
#include "tests/operator/sine/run/run_fixture.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using namespace sine_programs;

class SineMeters : public SineDemo {
 protected:
  // Returns the first step that fails, so a caller's ASSERT_TRUE shows why the level was not
  // reached.
  Result Settle(const TestProgram& program) {
    LoadInto(Program, program);
    if (const Result ready = PressTest(); !ready) return ready;
    driver_.Click("SrunServoOnBut");
    forms::Wait(15s);
    return WaitForLog("At Full Test");
  }

  void SwitchMeterOn() {
    driver_.ExpectMenu("SysStatMtrChk");
    driver_.Click("SrunSysMtrBut");
  }

  // Reads one pixel at that many units along the bar. Two reads close together find its end: green
  // at 42 and white at 46 put it between them.
  forms::Color BarAt(std::string_view meter, double units) const {
    return driver_.Pixels(meter).At({units, 4});
  }

  /// Derates the shaker until the steady 2 g are that share of what it can do.
  void PutLevelAt(double share) {
    // The level stays at 2 g and the limit moves: a share of 0.5 makes it 4 g, 0.91 about 2.2 g.
    VsysMaxG = 2 / share;
    forms::Wait(200ms);
  }
};

TEST_F(SineMeters, ShowTheMotionAndItsPlaceOnTheGraph) {
  GraphSettings& graph = GphTbl[kSineBigGraph];
  graph.trace1 = DataSrc::kControl;
  graph.show_reference = graph.show_abort_or_displacement = true;
  ASSERT_TRUE(Settle(Steady({{20, 2}, {100, 2}})));
  EXPECT_EQ(driver_.Text("SrunAccelMeter"), "2.00");
  // 2 g at 20 Hz is 772 in/s² over 125.7 rad/s, or 6.14 in/s. Dividing by 125.7 again and doubling
  // for peak to peak gives 0.0978 in.
  EXPECT_EQ(driver_.Text("SrunVelMeter"), "6.14");
  EXPECT_EQ(driver_.Text("SrunDispMeter"), ".0978");
  EXPECT_EQ(driver_.Text("DetCh2Dis"), ".0978");

  const auto& pane = driver_.Find<forms::Picture>("SrunBigGph");
  // The displacement of 0.0978 in is looked for at 0.978, ten times its value on the graph's
  // scale. Each letter has to cover its point, hence half its size as the tolerance.
  for (const auto& [name, level] : {std::pair{"BigPriACdot", 2.0}, {"BigPriDisdot", 0.978}}) {
    const forms::Rect letter = driver_.Find(name).Bounds();
    const forms::Point value = pane.ToTwips(ScaleOf(graph)->At(20, level));
    EXPECT_TRUE(Works(name));
    EXPECT_NEAR(letter.left + letter.width / 2, value.x, letter.width / 2) << name;
    EXPECT_NEAR(letter.top + letter.height / 2, value.y, letter.height / 2) << name;
    EXPECT_NEAR(driver_.Find("SrunFrqBigLine").Left(), value.x, 1);
  }

  // 100 counts of drive.
  EXPECT_EQ(BarAt("SrunStatLite", 42), forms::kGreen);
  EXPECT_EQ(BarAt("SrunStatLite", 46), forms::kWhite);
}

TEST_F(SineMeters, TheSystemMeterAlarmsOncePerRiseAndAbortsOnlyWhileItIsOn) {
  Vsys.abort_on_limit = true;
  ASSERT_TRUE(Settle(Steady({{100, 2}, {200, 2}})));
  driver_.ExpectMenu("Cancel");
  driver_.Click("SrunSysMtrBut");
  // Twice what the shaker can do, yet with the meter off nothing may be logged.
  PutLevelAt(2);
  EXPECT_EQ(TimesLogged("Alarm Lvl") + TimesLogged("Sys. Abort"), 0);
  EXPECT_FALSE(Works("SrunSysMtrAbt"));

  // Brought down before the meter goes on, which would otherwise abort at once.
  PutLevelAt(0.5);
  SwitchMeterOn();
  // The alarm comes between 0.89 and 0.91. Falling to 0.86 does not arm it again, so 0.94 adds no
  // line; falling to 0.84 does, and the next 0.91 logs the second.
  const struct {
    double share;
    forms::Color bar;
    int alarms;
  } steps[] = {{0.74, forms::kBlue, 0},   {0.89, forms::kYellow, 0}, {0.91, forms::kRed, 1},
               {0.86, forms::kYellow, 1}, {0.94, forms::kRed, 1},    {0.84, forms::kYellow, 1},
               {0.91, forms::kRed, 2}};
  for (const auto& [share, bar, alarms] : steps) {
    PutLevelAt(share);
    EXPECT_EQ(BarAt("SrunSysMeter", 70), bar) << share;
    EXPECT_EQ(TimesLogged("Alarm Lvl"), alarms) << share;
  }

  // The stroke counts like the acceleration: 2 g at 100 Hz are 0.00391 in.
  PutLevelAt(0.5);
  // The stroke now stands at 96 % while the acceleration stays at 50 %, so only the stroke can
  // cause the abort.
  VsysMaxDisp = 0.00391 / 0.96;
  ASSERT_TRUE(WaitForLog("Sys. Abort"));
  ASSERT_TRUE(WaitForEndOfStop());
  EXPECT_EQ(TimesLogged("Sys. Abort"), 1);
  EXPECT_EQ(driver_.Find("SrunSysMtrAbt").BackColor(), forms::kRed);

  driver_.Click("SrunServoCntBut");
  EXPECT_NE(driver_.Find("SrunSysMtrAbt").BackColor(), forms::kRed);
}

TEST_F(SineMeters, AGoverningForceIsNotTakenForAnAcceleration) {
  Vsys.abort_on_limit = true;
  Vsys.armature_weight = 40;
  Vsys.payload_weight = 10;
  // 500 on a weight of 40 + 10 allows 10 g. A force of 100 mistaken for 100 g would be far over
  // that and abort the run.
  Vsys.max_sine_force = 500;
  ASSERT_TRUE(Settle(ForceLimited(Steady({{100, 5}, {200, 5}}), 100, 100)));
  SwitchMeterOn();
  forms::Wait(1s);
  EXPECT_EQ(driver_.Text("SrunAccMtrLbl"), "Force");
  EXPECT_EQ(driver_.Text("SrunAccelMeter"), "100.0");
  EXPECT_EQ(ScrnRunState, RunState::kRunning) << Log();
  // 100 of 500 is 20 %, so the bar ends between 18 and 22.
  EXPECT_EQ(BarAt("SrunSysMeter", 18), forms::kBlue);
  EXPECT_NE(BarAt("SrunSysMeter", 22), forms::kBlue);
}

}  // namespace
}  // namespace quorvel
