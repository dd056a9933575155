#pragma once

#include "operator/graphs/contract.h"
#include "operator/graphs/geometry.h"
#include "tests/operator/sine/run/record_actions.h"
#include "tests/operator/sine/run/run_fixture.h"

namespace quorvel {

/// A demonstration from 20 Hz 1 g to 320 Hz 4 g, at an octave in 15 s. The big and the upper graph
/// show the control, and the lower one the drive.
class SweptDemo : public SineDemo {
 protected:
  void SetUp() override {
    SineDemo::SetUp();
    SetProfile({{20, 1}, {320, 4}});
    PgmName = "Bracket";
    PgmTbl.sweep_rate = 4;
    PgmParm.auto_sweep_start = true;
    for (const Graph graph : {kSineBigGraph, kSineUpperGraph, kSineLowerGraph}) {
      GraphSettings& settings = GphTbl[graph];
      settings = {.x_from = 10,
                  .x_to = 1000,
                  .show_reference = true,
                  .trace1 = graph == kSineLowerGraph ? DataSrc::kDrive : DataSrc::kControl,
                  .trace2 = DataSrc::kNone,
                  .height = settings.height,
                  .width = settings.width};
      SetLevelRange(settings, 0.01, 100);
    }
  }

  [[nodiscard]] Result SweepTo(double hertz) {
    return WaitFor([&] { return Frequency() >= hertz; }, Seconds(90));
  }

  /// Up to 250 Hz, with a data set and a mark at 80 Hz.
  void RunATest() {
    ASSERT_TRUE(PressTest());
    ASSERT_TRUE(StartToFullTest());
    ASSERT_TRUE(SweepTo(80));
    Choose(driver_, "SrunPrtGphBut", {"Log Data"});
    driver_.Click("LogMarkBut");
    ASSERT_TRUE(SweepTo(250));
    ASSERT_TRUE(Stop());
  }

  static forms::Point At(Graph graph, double hertz, double level) {
    return ScaleOf(GphTbl[graph])->At(hertz, level);
  }

  /// Whether trace 1 lies on the profile at that frequency.
  static bool Traced(const forms::Snapshot& picture, Graph graph, double hertz) {
    return picture.Shows(kTrace1Color, At(graph, hertz, std::sqrt(hertz / 20)));
  }
  bool Traced(double hertz) const {
    return Traced(driver_.Pixels("SrunBigGph"), kSineBigGraph, hertz);
  }
};

}  // namespace quorvel
