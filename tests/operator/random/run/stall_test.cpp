// The engine held up for a moment at full test, well inside its own watch: the drive stops for as
// long, and the measurements over the gap take in a still table. That is no lost sensor. The test
// is to go on, and the drive that comes back must not overshoot to make good the silence.
//
// CI plays two rows. Every stall in both resolutions takes some 6 min:
//   QUORVEL_LOOP_MATRIX=1 build/tests/random_stall_test

#include <signal.h>

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "library/operator_side.h"
#include "tests/operator/random/run/run_fixture.h"
#include "tests/operator/random/spectra/spectra.h"
#include "tests/support/loop_cases.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using rig::Rms;
using spectra::Decibels;

/// The loudest that the table may be, over any second after the drive is back, above its level
/// before the stall.
constexpr double kMostOverDb = 1.0;

/// Long enough for the servo to have judged the measurements over the gap and a few after it.
constexpr auto kWatched = 20s;
constexpr auto kWindow = 1s;

struct Stall {
  std::chrono::milliseconds length;
  Resolution resolution;
  bool in_ci = false;

  bool Fine() const { return resolution == Resolution::kFine; }
};

std::string NameOf(const Stall& c) {
  return std::to_string(c.length.count()) + "ms" + (c.Fine() ? "Fine" : "");
}

void PrintTo(const Stall& c, std::ostream* out) { *out << NameOf(c); }

constexpr Stall kStalls[] = {
    {750ms, Resolution::k2Hz},  {1000ms, Resolution::k2Hz, true}, {2000ms, Resolution::k2Hz},
    {3000ms, Resolution::k2Hz}, {2000ms, Resolution::kFine},      {3000ms, Resolution::kFine, true},
};

class EngineStall : public RigRun, public testing::WithParamInterface<Stall> {
 protected:
  void SetUp() override {
    RigRun::SetUp();
    // Both channels take part, so both watches are to be fooled by the gap.
    CtlChan = ControlMode::kAverage;
    if (GetParam().Fine()) {
      BkptTbl = {};
      std::ranges::copy(spectra::kLowBand, BkptTbl.begin() + 1);
      PgmParm.resolution = Resolution::kFine;
    }
  }

  /// Of the profile played, g rms.
  double ProfileGrms() const { return GetParam().Fine() ? 1 : kProfileGrms; }

  /// Holds the engine up for `length` with the screen running, as a busy machine can.
  void HoldEngineUp(std::chrono::milliseconds length) {
    const int engine = brantle::EngineProcessId();
    bench_.Suspend(engine);
    forms::Wait(length);
    ::kill(engine, SIGCONT);
  }

  /// The true level at channel 1's sensor over each second of `recording`.
  static std::vector<double> LevelsBySecond(const rig::Recording& recording) {
    const auto samples = static_cast<std::size_t>(rig::Seconds(kWindow).count() * recording.rate);
    const std::vector<double>& g = recording.g[0];
    std::vector<double> levels;
    for (std::size_t at = 0; at + samples <= g.size(); at += samples) {
      levels.push_back(Rms(std::span(g).subspan(at, samples)));
    }
    return levels;
  }
};

TEST_P(EngineStall, IsNoLostSensorAndTheDriveComesBackAtTheTestLevel) {
  const Stall& c = GetParam();
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest(c.Fine() ? 150s : 75s));
  const double before = TrueGrms(4s);

  const int underruns = bench_.Underruns();
  HoldEngineUp(c.length);
  const rig::Instant resumed = std::chrono::steady_clock::now();
  forms::Wait(kWatched);
  EXPECT_GT(bench_.Underruns(), underruns) << "The drive never stopped.";

  const std::string status = Status();
  std::cout << "[ measured ] told after the stall: " << status << std::endl;
  EXPECT_EQ(TimesLogged("Ch1 Sig Low") + TimesLogged("Ch2 Sig Low"), 0) << Log();
  EXPECT_EQ(status.find("Signal Low"), std::string::npos) << Log();
  ASSERT_EQ(status, "At Full Test") << Log();
  EXPECT_TRUE(bench_.unit.DriveConnected());

  // From the moment the drive reached the table again.
  double worst = -100;
  for (const double level : LevelsBySecond(bench_.Since(resumed))) {
    worst = std::max(worst, Decibels(level / ProfileGrms()));
  }
  std::cout << "[ measured ] before the stall / loudest second after it, dB over the profile: "
            << Decibels(before / ProfileGrms()) << " / " << worst << std::endl;
  EXPECT_LT(worst, kMostOverDb);
  // And it is back at the test level.
  EXPECT_NEAR(Decibels(TrueGrms(4s) / ProfileGrms()), 0, kMostOverDb);
}

INSTANTIATE_TEST_SUITE_P(, EngineStall,
                         testing::ValuesIn(support::LoopCases(kStalls, &Stall::in_ci)),
                         [](const auto& test) { return NameOf(test.param); });

}  // namespace
}  // namespace quorvel
