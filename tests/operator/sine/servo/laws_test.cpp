/*
 * Exercises the sine servo's control laws on state built by hand, with frequencies, levels and
 * forces set directly, so that expected results can be worked out from the profile. A test
 * typically makes a program, derives a plan from it, fills in a loop's sweep, input and servo
 * fields, and then calls the laws tick by tick. The laws pass results to one another through that
 * loop, so call order matters: the sweep advances, is bounded and turned before the reference is
 * updated, and the level is followed and a control signal chosen before the force sensor is
 * judged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>

#include "operator/sine/servo/drive.h"
#include "operator/sine/servo/input.h"
#include "operator/sine/servo/level.h"
#include "operator/sine/servo/sweep.h"
#include "tests/operator/sine/programs/programs.h"

namespace quorvel {
namespace {

using namespace sine_programs;

// Seconds in one control tick, which makes 40 ticks a second; tick counts below are converted to
// time with it.
constexpr float kTick = 0.025F;

// The returned plan refers to the program passed in, so that program must outlive any plan that is
// kept.
SinePlan PlanFor(const TestProgram& program) {
  return {program, ProfileOf(program.break_points, LastRow(program))};
}

// Finds the segment for the frequency first, because the reference is then computed from the sweep
// state left by that search. The servo is taken by value, so a caller's held state can be reused
// unchanged.
float ReferenceAt(const TestProgram& program, float hz, bool up, SineServo servo = {}) {
  SweepState sweep{.Freq = hz, .SweepUp = up};
  FindSegment(sweep, PlanFor(program).profile);
  UpdateReference(servo, sweep, PlanFor(program).profile);
  return servo.RefLvl;
}

// A segment is a power law. From 20 Hz at 1 g to 100 Hz at 5 g the level is hz / 20, so the
// geometric middle, 44.72 Hz, gives 2.236 g. Beyond an end the slope carries on only where that
// lowers the level: 10 Hz gives 0.5 g, but 200 Hz stays at 5 g.
TEST(SineReference, IsStraightOnLogAxesAndNeverAboveAnEndBeyondIt) {
  const TestProgram rising = Steady({{20, 1}, {100, 5}});
  const TestProgram falling = Steady({{20, 5}, {100, 5}, {200, 1.25F}});
  const TestProgram upright = Steady({{20, 1}, {20, 2}, {100, 2}, {100, 3}});
  const TestProgram single = Steady({{100, 3}});
  const struct {
    const TestProgram& program;
    float hz, g;
  } cases[] = {{rising, 20, 1},         {rising, 44.72F, 2.236F}, {rising, 100, 5},
               {rising, 200, 5},        {rising, 10, 0.5F},       {rising, 0.0001F, 0.0001F},
               {falling, 400, 0.3125F}, {falling, 100, 5},        {upright, 10, 1},
               {upright, 50, 2},        {upright, 200, 3},        {single, 7, 3}};
  // Both directions must agree, even at the corners. The tolerance scales with the level, so the
  // 0.0001 g case is checked as strictly as the 5 g one.
  for (const auto& [program, hz, g] : cases) {
    for (const bool up : {true, false}) {
      EXPECT_NEAR(ReferenceAt(program, hz, up), g, g * 1e-4) << hz << (up ? " up" : " down");
    }
  }
  // A held gain keeps its 0.7 g inside the profile, where 50 Hz would otherwise give 2.5 g, and on
  // a single point. Past the last break point the hold gives way to the end level of 5 g.
  const SineServo held{.RefLvl = 0.7F, .GainHeld = true};
  EXPECT_EQ(ReferenceAt(rising, 50, true, held), 0.7F);
  EXPECT_EQ(ReferenceAt(rising, 200, true, held), 5);
  EXPECT_EQ(ReferenceAt(single, 100, true, held), 0.7F);
}

// Vertical steps are where a segment search can stick or pick the wrong side, above all after a
// reversal, so the level is compared at every tick of both cycles.
TEST(SineReference, KeepsToTheProfileThroughVerticalStepsAndReversals) {
  const TestProgram program =
      Swept({{20, 1}, {40, 1}, {40, 2}, {80, 8}, {80, 3}, {90, 3}}, SwpMode::kLinear, 7, 2);
  const SinePlan plan = PlanFor(program);
  SineLoop loop{.sweep = {.Freq = 20, .AutoSweep = true, .SweepRate = 7, .SweepCycCnt = 2}};
  for (int tick = 0; loop.sweep.SweepCycCnt > 0; ++tick) {
    // One pass covers 70 Hz at 7 Hz/s, which is 10 s or 400 ticks. Two cycles are four passes,
    // 1600 ticks, so the bound leaves some slack and ends the loop if the cycles never run out.
    ASSERT_LT(tick, 1700);
    AdvanceSweep(loop, plan, kTick, 0);
    if (BoundSweep(loop.sweep, plan)) TurnSweep(loop.sweep);
    UpdateReference(loop.servo, loop.sweep, plan.profile);
    const double hz = loop.sweep.Freq;
    // Between 40 and 80 Hz the level climbs from 2 g to 8 g, a slope of two on log axes, hence hz²
    // / 800. At exactly 40 Hz the upper side of the step is expected, at exactly 80 Hz the 3 g
    // side.
    ASSERT_NEAR(loop.servo.RefLvl, hz < 40 ? 1 : hz < 80 ? hz * hz / 800 : 3, 1e-4) << hz;
  }
}

// A sweep in one direction uses half a cycle, and a part of a sweep is run to its end: 1.3 cycles
// are 2.6 sweeps, so three are made. The count must finish at exactly zero, not below it.
TEST(SineSweep, StopsAtTheSweepEndThatUsesUpTheCycles) {
  for (const auto& [cycles, sweeps] : {std::pair{0.5F, 1}, {1.0F, 2}, {1.3F, 3}}) {
    const TestProgram program = Swept({{20, 1}, {80, 1}}, SwpMode::kLog, 4, cycles);
    SineLoop loop{.sweep = {.Freq = 20, .AutoSweep = true, .SweepRate = 4, .SweepCycCnt = cycles}};
    int ticks = 0;
    for (bool done = false; !done && ticks < 10000; ++ticks) {
      AdvanceSweep(loop, PlanFor(program), kTick, 0);
      const auto end = BoundSweep(loop.sweep, PlanFor(program));
      if (end) TurnSweep(loop.sweep);
      done = end && end->cycles_done;
    }
    // 20 to 80 Hz is two octaves, and at 4 octaves a minute that takes 30 s a sweep. The tolerance
    // of 0.1 s allows four ticks.
    EXPECT_NEAR(ticks * kTick, 30 * sweeps, 0.1);
    EXPECT_EQ(loop.sweep.SweepCycCnt, 0);
  }
}

// Taken in full, a 3 s tick would move the linear sweep by 30 Hz and the log sweep by half an
// octave, to about 141 Hz. Staying under 103 Hz shows that the step is limited however late the
// tick comes.
TEST(SineSweep, AStalledTickSkipsNoPartOfTheBand) {
  for (const SwpMode mode : {SwpMode::kLog, SwpMode::kLinear}) {
    const TestProgram program = Swept({{100, 1}, {400, 1}}, mode, 10, 1);
    SineLoop loop{.sweep = {.Freq = 100, .SweepRate = 10}};
    AdvanceSweep(loop, PlanFor(program), 3, 0);
    EXPECT_GT(loop.sweep.Freq, 100);
    EXPECT_LT(loop.sweep.Freq, 103);
  }
}

// From 20 Hz up a step is made in one tick; below that the frequency glides. The glide is even in
// octaves: 10 to 9 Hz is about twice as far as 19 to 20 Hz and takes 39 ticks against 19. A 3600 s
// tick still needs several ticks, and a step down from the lowest frequency stays there.
TEST(SineSweep, AManualStepGoesToTheNextWholeHertz) {
  const TestProgram program = Swept({{2, 1}, {30, 1}}, SwpMode::kStep1Hz, 1, 1);
  const struct {
    float from;
    bool up;
    float tick, to;
    int ticks;
  } cases[] = {{25.5F, false, kTick, 24, 1}, {20, true, kTick, 21, 1}, {19, true, kTick, 20, 19},
               {10, false, kTick, 9, 39},    {5, true, 3600, 6, 7},    {5, false, 3600, 4, 9},
               {2, false, kTick, 2, 1}};
  for (const auto& [from, up, tick, to, ticks] : cases) {
    SineLoop loop{.sweep = {.Freq = from, .SweepUp = up, .Sweeping = true, .SweepRate = 1}};
    loop.sweep.DwellTime = 1;
    loop.sweep.FreqPrev = from;
    int taken = 0;
    for (; loop.sweep.Sweeping && taken < 100; ++taken) {
      AdvanceSweep(loop, PlanFor(program), tick, 0);
    }
    EXPECT_EQ(loop.sweep.Freq, to) << from;
    EXPECT_NEAR(taken, ticks, 1) << from;
  }
}

// The measured 0.001 g equals the old reference, so comparing against that one would end the step
// at once. The level must be judged against the 1 g of the new point.
TEST(SineSweep, AManualStepDownToTheFirstPointTakesItsLevelAndRampsUpToIt) {
  const TestProgram program = Swept({{20, 1}, {50, 4}, {100, 4}}, SwpMode::kStepBreakPoint, 1, 1);
  SineLoop loop{.sweep = {.Freq = 50,
                          .SweepUp = false,
                          .BkptSeg = 2,
                          .Sweeping = true,
                          .SweepRate = 1,
                          .DwellState = DwellPhase::kDriveOff},
                .input = {.CtlAccel = 0.001F},
                .servo = {.RefLvl = 0.001F, .ServoOn = true}};
  AdvanceSweep(loop, PlanFor(program), kTick, 0);
  FollowLevel(loop, PlanFor(program), 0);
  EXPECT_EQ(loop.sweep.Freq, 20);
  EXPECT_FLOAT_EQ(loop.servo.RefLvl, 1);
  EXPECT_EQ(loop.sweep.DwellState, DwellPhase::kRampingUp) << "noise is not the level";
  EXPECT_FALSE(loop.servo.FullLogged);

  // At 0.95 g, 5 % short of the reference, the level counts as reached and the step ends.
  loop.input.CtlAccel = 0.95F;
  FollowLevel(loop, PlanFor(program), 190);
  EXPECT_FALSE(loop.sweep.Sweeping);
}

// At an end only the inward direction is possible, so asking for up at 80 Hz gives down. In
// between, the asked direction counts only with StartPressed set: at 50 Hz a request for down
// gives down with it and up without. A level 3 % off either way yields no start.
TEST(SineSweep, StartsByItselfAwayFromAnEndOnlyOnceTheLevelHasSettled) {
  using enum Direction;
  const struct {
    SweepStart asked;
    float hz, level;
    bool fresh;
    std::optional<Direction> expected;
  } cases[] = {{SweepStart::kUp, 20, 1, true, kUp},     {SweepStart::kUp, 80, 1, true, kDown},
               {SweepStart::kDown, 50, 1, true, kDown}, {SweepStart::kDown, 20, 1, true, kUp},
               {SweepStart::kDown, 50, 1, false, kUp},  {SweepStart::kUp, 20, 0.97F, true, {}},
               {SweepStart::kUp, 20, 1.03F, true, {}}};
  for (const auto& [asked, hz, level, fresh, expected] : cases) {
    TestProgram program = Swept({{20, 1}, {80, 1}}, SwpMode::kLog, 1, 1);
    program.parameters.sweep_start = asked;
    const SineLoop loop{
        .sweep = {.Freq = hz, .AutoSweep = true, .AutoStartArmed = true, .StartPressed = fresh},
        .input = {.CtlAccel = level},
        .servo = {.RefLvl = 1, .ServoOn = true}};
    EXPECT_EQ(AutomaticStart(loop, PlanFor(program)), expected) << hz << " Hz, " << level;
  }
}

// The drive is changed by a factor, not a fixed amount. At 200 Hz a level at half the demand gives
// 100 × 2^0.1 = 107.18, and a speed of 0.4 scales that exponent by √0.4, giving 104.48. With the
// level already at 1 g, a demand doubled since the last tick still raises the drive. The result
// stops at 32767.
TEST(SineDrive, CorrectsAtThePaceOfItsFrequencyAndSpeed) {
  const struct {
    float hz, level, previous_demand;
    double speed;
    bool at_level;
    float drive, expected;
  } cases[] = {{200, 0.5F, 1, 1, true, 100, 107.18F},   {200, 0.5F, 1, 0.4, true, 100, 104.48F},
               {10, 0.5F, 1, 1, true, 100, 103.12F},    {10, 2, 1, 1, false, 100, 96.73F},
               {50, 0.001F, 1, 1, false, 100, 111.56F}, {5000, 0.001F, 1, 2, false, 100, 134.99F},
               {200, 1, 0.5F, 1, true, 100, 110},       {200, 0.5F, 1, 1, true, 32000, 32767}};
  // Copies each case, because CorrectDrive writes the new drive back through its argument.
  for (auto [hz, level, previous_demand, speed, at_level, drive, expected] : cases) {
    TestProgram program = Steady({{hz, 1}});
    program.parameters.servo_speed = speed;
    SineLoop loop{.sweep = {.Freq = hz},
                  .input = {.CtlAccel = level},
                  .servo = {.RefLvl = 1, .FullLogged = at_level, .PrevRef = previous_demand}};
    EXPECT_FALSE(CorrectDrive(loop, PlanFor(program), drive));
    EXPECT_NEAR(drive, expected, 0.01) << hz << " Hz, " << level << " g";
  }
}

// A level of 4 % of the demand means an open loop only if it was reached before, is not rising and
// the demand has not just changed. Each exception below alters one of the last two conditions.
TEST(SineDrive, TellsALaggingResponseFromALostOrErraticOne) {
  const TestProgram program = Steady({{10, 1}});
  const SineServo steady{
      .RefLvl = 1, .FullLogged = true, .PrevRef = 1, .PrevCtl = 0.04F, .PrevDrive = 100};
  // Copies the servo state into a new loop, so one call leaves nothing behind for the next.
  const auto fault = [&](float level, const SineServo& servo) {
    SineLoop loop{.sweep = {.Freq = 10}, .input = {.CtlAccel = level}, .servo = servo};
    float drive = 100;
    return CorrectDrive(loop, PlanFor(program), drive);
  };
  EXPECT_EQ(fault(0.04F, steady), LoopFault::kOpen);
  EXPECT_FALSE(fault(0.045F, steady)) << "it is recovering";

  SineServo changed = steady;
  changed.PrevRef = 0.04F;
  EXPECT_FALSE(fault(0.04F, changed)) << "the demand has just jumped";

  // Three times the demand is tolerated at first and becomes a fault only with SettleTicks at 4.
  EXPECT_FALSE(fault(3, steady));
  changed = steady;
  changed.SettleTicks = 4;
  EXPECT_EQ(fault(3, changed), LoopFault::kErratic);
}

/// Under a force limit of 0.15 lbf against a demand of 2 g, on a load that puts 1 lbf on the sensor
/// for each g: the table sits at 0.15 g, far down a notch.
class SineForceWatch : public testing::Test {
 protected:
  static constexpr float kHz = 300, kDemand = 2, kLimit = 0.15F, kLbfPerG = 1;

  SineForceWatch() {
    loop_.sweep.Freq = kHz;
    loop_.servo.RefLvl = kDemand;
    loop_.servo.ServoOn = true;
  }

  /// One tick with the table at `g` and the sensor reading `lbf`.
  ForceSignal Tick(float g, float lbf) {
    loop_.input.Ch1Accel = g;
    loop_.input.Ch2Accel = lbf;
    FollowLevel(loop_, plan_, 100);
    ChooseControlSignal(loop_, plan_);
    return WatchForceSensor(loop_, plan_);
  }

  /// Ticks until the watch gives up waiting, or the ticks run out.
  ForceSignal TicksOf(int ticks, float g, float lbf) {
    ForceSignal signal = ForceSignal::kSteady;
    for (int i = 0; i < ticks && signal != ForceSignal::kLost; ++i) signal = Tick(g, lbf);
    return signal;
  }

  // The plan refers to its program, so the program lives as long as the fixture.
  const TestProgram program_ = ForceLimited(Steady({{kHz, kDemand}}), kLimit, 10);
  // Built from program_, which must therefore stay declared above it.
  SinePlan plan_ = PlanFor(program_);
  SineLoop loop_;
};

// A table far below its demand is normal while force governs, so the low acceleration must not
// excuse a reading of zero.
TEST_F(SineForceWatch, ACutSensorEndsTheRunEvenWhereTheLimitHoldsTheTableFarDown) {
  const float notch = kLimit / kLbfPerG;
  ASSERT_EQ(TicksOf(20, notch, kLimit), ForceSignal::kSteady);
  EXPECT_TRUE(loop_.servo.SinForceGov);
  EXPECT_EQ(Tick(notch, 0), ForceSignal::kFalling) << "the drive is held while it tells";
  EXPECT_EQ(TicksOf(20, notch, 0), ForceSignal::kLost);
}

TEST_F(SineForceWatch, AReadingThatFallsByHalfOrMoreEndsTheRunWithinAFewTicks) {
  const float notch = kLimit / kLbfPerG;
  // Three ticks and a measurement of five periods for the fall to show, and the time of a Q 50
  // ring, Q / (π f), to show that no ring took the reading down.
  const int told =
      static_cast<int>(std::ceil(3 + 5 / kHz * 40 + 50 / (std::numbers::pi * kHz) * 40));
  for (const float share : {0.5F, 1.0F / 3, 0.1F}) {
    // The previous share ended in a lost sensor, so the state is cleared and the fixture's setup
    // repeated.
    loop_ = {};
    loop_.sweep.Freq = kHz;
    loop_.servo.RefLvl = kDemand;
    loop_.servo.ServoOn = true;
    ASSERT_EQ(TicksOf(20, notch, kLimit), ForceSignal::kSteady);
    EXPECT_EQ(Tick(notch, share * kLimit), ForceSignal::kFalling) << share;
    EXPECT_TRUE(ForceInDoubt(loop_.servo)) << "the sweep waits";
    ForceSignal signal = ForceSignal::kFalling;
    // Starts at one for the tick that first showed the fall.
    int ticks = 1;
    for (; signal == ForceSignal::kFalling && ticks < 40; ++ticks) {
      signal = Tick(notch, share * kLimit);
    }
    EXPECT_EQ(signal, ForceSignal::kLost) << share;
    EXPECT_LE(ticks, told + 1) << share;
  }
}

TEST_F(SineForceWatch, AStepToWhereTheLoadIsLighterIsNoLostSensor) {
  ASSERT_EQ(TicksOf(20, kDemand / 4, kLbfPerG * kDemand / 4), ForceSignal::kSteady);
  // A break point away from the load's resonance: it reads a twenty-fifth as much for each g.
  loop_.sweep.DwellState = DwellPhase::kStepped;
  EXPECT_EQ(Tick(1, kLbfPerG / 25), ForceSignal::kSteady);
  loop_.sweep.DwellState = DwellPhase::kDwelling;
  EXPECT_EQ(TicksOf(40, 1, kLbfPerG / 25), ForceSignal::kSteady);
}

// While force governs, RefLvl carries the force limit and AccelDemand keeps the table's own
// demand. Twenty raises of 6 % would otherwise build up to about 6.4 g unnoticed and be applied
// once force let go.
TEST_F(SineForceWatch, AGainRaisedWhileForceGovernsRaisesNoUnseenDemand) {
  ASSERT_EQ(TicksOf(20, kLimit / kLbfPerG, kLimit), ForceSignal::kSteady);
  ASSERT_TRUE(loop_.servo.SinForceGov);
  for (int repeat = 0; repeat < 20; ++repeat) EXPECT_FALSE(HoldDemand(loop_.servo, plan_, 1.06F));
  EXPECT_EQ(loop_.servo.RefLvl, kLimit) << "the limit is what is served";
  EXPECT_EQ(loop_.servo.AccelDemand, kDemand) << "and the table's demand is where it was";
  HoldDemand(loop_.servo, plan_, 0.5F);
  EXPECT_EQ(loop_.servo.AccelDemand, kDemand / 2) << "a lower one is always safe";
}

TEST(SineForceWatchFarBelowItsLimit, TakesANoisyReadingForLiveAndOneGoneSilentForLost) {
  // A dwell at 2 g on a load that puts 6 % of the limit of 1 lbf on the sensor, read through a
  // short measurement with a noise of a tenth of that.
  const TestProgram program = ForceLimited(Steady({{1000, 2}}), 1, 10);
  const SinePlan plan = PlanFor(program);
  SineLoop loop{.sweep = {.Freq = 1000}, .servo = {.RefLvl = 2, .ServoOn = true}};
  // Default seeding makes the engine's sequence the same on every run.
  std::minstd_rand random;
  std::normal_distribution<float> noise(0, 1);
  const auto tick = [&](float lbf) {
    loop.input.Ch1Accel = 2;
    // The reading is a magnitude; with the wide noise used for the cut cable, a draw below minus
    // two would turn it negative.
    loop.input.Ch2Accel = std::abs(lbf);
    FollowLevel(loop, plan, 100);
    ChooseControlSignal(loop, plan);
    return WatchForceSensor(loop, plan);
  };
  for (int i = 0; i < 2000; ++i) {
    // A passing kFalling is allowed here; only giving the sensor up would be wrong.
    ASSERT_NE(tick(0.06F * (1 + 0.1F * noise(random))), ForceSignal::kLost) << i;
  }
  EXPECT_FALSE(loop.servo.SinForceGov);
  ForceSignal signal = ForceSignal::kSteady;
  for (int i = 0; i < 80 && signal != ForceSignal::kLost; ++i) {
    signal = tick(0.002F * (1 + 0.5F * noise(random)));
  }
  EXPECT_EQ(signal, ForceSignal::kLost) << "a cut cable reads only its noise";
}

TEST(SineCalibration, CompensatesByTheNearestTableFrequency) {
  const TestProgram program = Swept({{2, 1}, {10000, 1}}, SwpMode::kCalibrate, 1, 1);
  std::array<float, 12> factors;
  // Each factor equals its position counted from one, so the result reveals which entry was
  // picked.
  std::iota(factors.begin(), factors.end(), 1);
  for (const auto& [hz, factor] :
       {std::pair{2.449F, 1}, {2.45F, 2}, {100.0F, 7}, {8943.0F, 11}, {8944.0F, 12}}) {
    SineInput input{.Ch1Accel = 2, .Ch2Accel = 0.5F};
    // The sensitivity is an average, so it is given 80 ticks to settle to within 0.01. Ch2Accel at
    // a quarter of Ch1Accel then gives 25 times the factor, such as 175 at 100 Hz.
    for (int tick = 0; tick < 80; ++tick) AverageSensitivity(input, PlanFor(program), hz, factors);
    EXPECT_NEAR(input.CalSens, 25 * factor, 0.01) << hz;
  }
}

}  // namespace
}  // namespace quorvel
