// The pulse panel through its real controls: shapes, options, the four boxes and the reference
// that they make.

#include <signal.h>

#include <cmath>
#include <string>

#include "library/operator_side.h"
#include "operator/common/run_state.h"
#include "operator/graphs/panel/time_history.h"
#include "platform/host/clock.h"
#include "tests/operator/shock/program/shock_fixture.h"

namespace quorvel {
namespace {

using forms::Key;
using testing::HasSubstr;

class ShockPulsePanel : public ShockScreenTest {
 protected:
  /// The preference program with this pulse, which opens on the time history. Its inputs take
  /// the largest peak the boxes let through, so that no warning of the capability check comes in
  /// between.
  void OpenPulse(ShockPulse pulse, Units units = Units::kEnglish) {
    Open([&] {
      Pulse = pulse;
      Vsys.units = units;
      ChanTbl[1].sensitivity = ChanTbl[2].sensitivity = 1;
    });
  }
  /// A 20 g, 11 ms half sine with the best shock response on the short frame, polarity A.
  void OpenHalfSine(Units units = Units::kEnglish) {
    OpenPulse({.peak = 20, .duration = 11, .time_domain = true, .polarity_a = true}, units);
  }

  /// The box titled "Message" and its number, which the operator answers with OK.
  void ExpectMessage(int number, std::string text) {
    user_.ExpectPrompt([number, text](forms::Prompt& box) {
      EXPECT_EQ(box.Title(), "Message " + std::to_string(number));
      EXPECT_THAT(box.Text(), HasSubstr(text));
      box.Choose("OK");
    });
  }

  void Choose(const char* array, size_t index) { user_.Click(forms::Indexed(array, index)); }
  double Number(std::string_view box) const { return text::LeadingNumber(user_.Text(box)); }
};

TEST_F(ShockPulsePanel, OpensWithTheMotionAndSegmentsOfTheProgrammedPulse) {
  OpenHalfSine();
  // V = 14.2 · (A/10) · (Du/10) and D = 1 · (A/10) · (Du/10)².
  EXPECT_EQ(user_.Text("PeakVel"), "31.2");
  EXPECT_EQ(user_.Text("PeakDisp"), "2.420");
  EXPECT_EQ(user_.Text("PrePulDur"), "157.0");
  EXPECT_EQ(user_.Text("PostPulDur"), "226.6");
  EXPECT_FLOAT_EQ(ShokSegDur.pulse, 11);
  EXPECT_NEAR(ShokSegDur.pre_pulse, 156.97, 0.01);
}

TEST_F(ShockPulsePanel, AnOptionOrShapeKeepsPeakAndDurationAndWorksOutTheRestAnew) {
  OpenHalfSine();
  Choose("PrePulse", 1);
  EXPECT_EQ(user_.Text("PeakAccel"), "20.0");
  EXPECT_EQ(user_.Text("PulseDur"), "11.0");
  EXPECT_EQ(user_.Text("PeakVel"), "20.6");
  EXPECT_EQ(user_.Text("PeakDisp"), ".308");
  EXPECT_EQ(Pulse.pre_post, PrePostOpt::kMinimumDisplacement);
  EXPECT_NEAR(ShokSegDur.pre_pulse, 1.76 * 11, 0.01) << "the reference follows the option";

  Choose("ShokPShape", 4);
  EXPECT_EQ(Pulse.shape, PulseShape::kTrapezoid);
  EXPECT_EQ(user_.Text("PeakVel"), "39.8");  // 18.1 · 2 · 1.1
  EXPECT_NEAR(ShokSegDur.pre_pulse, 3.315 * 11, 0.01);
}

TEST_F(ShockPulsePanel, TheTwoQuantitiesTypedLastDefineThePulse) {
  OpenHalfSine();
  // With peak and duration defining it, a velocity makes peak and velocity the pair.
  user_.TypeInto("PeakVel", "34.08\t");
  EXPECT_EQ(user_.Text("PeakAccel"), "20.0");
  EXPECT_EQ(user_.Text("PulseDur"), "12.0");
  EXPECT_FLOAT_EQ(ShokSegDur.pulse, Pulse.duration) << "the reference is made anew";
  EXPECT_NEAR(Pulse.duration, 12, 0.001);

  // Peak again: velocity and peak, so the duration follows the peak.
  user_.TypeInto("PeakAccel", "40\n");
  EXPECT_EQ(user_.Text("PulseDur"), "6.0");
  EXPECT_EQ(user_.Text("PeakVel"), "34.1");
}

TEST_F(ShockPulsePanel, MetricBoxesStoreEnglishUnits) {
  OpenHalfSine(Units::kMetric);
  EXPECT_EQ(user_.Text("PVlabel"), "mps");
  EXPECT_EQ(user_.Text("PDLabel"), "mm");
  // 1 m/s is 39.37 in/s, so at 20 g the duration is 10 · (39.37 / 14.2) / 2 ms.
  user_.TypeInto("PeakVel", "1\t");
  EXPECT_NEAR(Pulse.duration, 10 * (39.37 / 14.2) / 2, 0.01);
  // 25.4 mm is one inch: with velocity and displacement, A = 10 · (V/Kv)² / D.
  user_.TypeInto("PeakDisp", "25.4\t");
  EXPECT_NEAR(Pulse.peak, 10 * std::pow(39.37 / 14.2, 2) / 1, 0.01);
}

TEST_F(ShockPulsePanel, AnEntryOutsideItsRangeIsToldAndBroughtToTheNearerLimit) {
  struct Case {
    float peak;  ///< Programmed; with it the pulse that follows fits the frame.
    const char* box;
    const char* typed;
    int message;
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {20, "PeakAccel", "2000", 8015, "Allowable Peak Acceleration range: .10g < A < 1500g",
       "1500.0"},
      {20, "PeakAccel", "abc", 8015, "Allowable Peak Acceleration range", ".1"},
      {20, "PulseDur", ".3", 8018, "Minimum Allowable Pulse Duration:  .4ms", ".4"},
      {1500, "PeakVel", "600", 8017, "Allowable Peak Velocity range: .1ips < V < 500ips", "500.0"},
      {1500, "PeakDisp", "50", 8016, "Allowable Peak-Peak Displacement range: .001 in < D < 40 in",
       "40.000"},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.typed);
    OpenPulse({.peak = entry.peak, .duration = 11});
    ExpectMessage(entry.message, entry.text);
    user_.TypeInto(entry.box, std::string(entry.typed) + "\t");
    EXPECT_EQ(user_.Text(entry.box), entry.shown);
    user_.Click("ShokExitBut");
  }
  // The least of each is taken without a word.
  Open();
  user_.TypeInto("PeakAccel", ".1\t");
  user_.TypeInto("PulseDur", ".4\t");
  EXPECT_FLOAT_EQ(Pulse.peak, 0.1F);
  EXPECT_FLOAT_EQ(Pulse.duration, 0.4F);
}

TEST_F(ShockPulsePanel, AWorkedOutQuantityBeyondItsBoxsRangeIsBroughtBackToo) {
  OpenHalfSine();
  user_.TypeInto("PulseDur", ".4\t");
  // Velocity and duration: A = 10 · (500 / 14.2) / 0.04, far over 1500 g.
  ExpectMessage(8015, "Allowable Peak Acceleration range");
  user_.TypeInto("PeakVel", "500\t");
  EXPECT_FLOAT_EQ(Pulse.peak, 1500);
  EXPECT_EQ(user_.Text("PeakVel"), "85.2") << "the motion follows the pulse that is made";
}

TEST_F(ShockPulsePanel, DeleteWithoutTypingChangesThePulseThatIsMade) {
  OpenHalfSine();
  user_.Click("PulseDur");
  user_.Press(Key::kHome);
  user_.Press(Key::kDelete);  // "11.0" becomes "1.0"
  user_.Press(Key::kTab);
  EXPECT_FLOAT_EQ(Pulse.duration, 1);
  EXPECT_FLOAT_EQ(ShokSegDur.pulse, 1);
  EXPECT_EQ(user_.Text("PeakVel"), "2.8") << "worked out from peak and the new duration";
}

TEST_F(ShockPulsePanel, ShockSpectrumTakesTheResponsePeakAndGivesItBack) {
  OpenPulse({.peak = 100, .duration = 11, .pre_post = PrePostOpt::kMilStd810});
  Choose("ShokPShape", 5);
  EXPECT_EQ(user_.Text("PeakAccel"), "100.0");
  EXPECT_EQ(user_.Text("Lbl(31)"), "Peak Resp. Accel");
  EXPECT_NEAR(Pulse.peak, 100 / 1.6036, 0.001);
  EXPECT_EQ(user_.Text("PostPulDur"), "62.4");
  EXPECT_EQ(user_.Text("Lbl(5)"), "Pulse Acceleration");
  EXPECT_EQ(user_.Text("Lbl(46)"), "g");
  for (size_t option = 0; option < 4; ++option) {
    EXPECT_FALSE(Enabled(forms::Indexed("PrePulse", option)));
  }
  EXPECT_FLOAT_EQ(ShokSegDur.pre_pulse, 11) << "its own pre-pulse, as long as the pulse";

  user_.TypeInto("PeakAccel", "160.4\t");
  EXPECT_NEAR(Pulse.peak, 100, 0.001);

  Choose("ShokPShape", 3);
  EXPECT_NEAR(Pulse.peak, 160.36, 0.01);
  EXPECT_EQ(user_.Text("Lbl(31)"), "Peak Acceleration");
  EXPECT_EQ(user_.Text("Lbl(5)"), "Post-Pulse");
  EXPECT_EQ(user_.Text("Lbl(46)"), "msec");
  EXPECT_TRUE(Enabled("PrePulse(3)"));
  EXPECT_EQ(Pulse.pre_post, PrePostOpt::kMilStd810) << "the option stayed in the program";
}

TEST_F(ShockPulsePanel, AVisitToTheAccessWindowLeavesTheShockSpectrumWithoutOptions) {
  ModelCode.clear();
  OpenPulse({.shape = PulseShape::kShockSpectrum, .peak = 10, .duration = 11});
  EXPECT_EQ(user_.Text("Lbl(5)"), "Peak Acceleration") << "as a program shows it";
  Grant(Rights::Testing());
  EXPECT_FALSE(Enabled("PrePulse(0)"));
  EXPECT_EQ(user_.Text("PeakAccel"), "16.0");
  EXPECT_EQ(user_.Text("PostPulDur"), "10.0");
}

TEST_F(ShockPulsePanel, ShockSpectrumNeedsOneMillisecond) {
  OpenHalfSine();
  user_.TypeInto("PulseDur", ".5\t");
  ExpectMessage(8018, "Minimum Allowable Pulse Duration:  1ms");
  Choose("ShokPShape", 5);
  EXPECT_FLOAT_EQ(Pulse.duration, 1);
}

TEST_F(ShockPulsePanel, APulseLongerThanItsFrameIsShortenedToFit) {
  struct Case {
    bool long_frame;
    const char* typed;
    int message;
    double total;
  };
  // The half sine with the best response is 35.87 durations long.
  const Case cases[] = {{false, "15", 8012, 490}, {true, "30", 8011, 990}};
  for (const Case& frame : cases) {
    SCOPED_TRACE(frame.message);
    OpenPulse({.peak = 20, .duration = 11, .long_frame = frame.long_frame});
    ExpectMessage(frame.message, "pulse duration will be shortened");
    user_.TypeInto("PulseDur", std::string(frame.typed) + "\t");
    EXPECT_NEAR(ShokSegDur.Total(), frame.total, 0.01);
    EXPECT_FLOAT_EQ(ShokSegDur.pulse, Pulse.duration);
    EXPECT_EQ(user_.Text("PulseDur"), text::Format(Pulse.duration, ".0"));
    EXPECT_EQ(user_.Text("PeakAccel"), "20.0") << "the peak stays, as with a typed duration";
    user_.Click("ShokExitBut");
  }
}

TEST_F(ShockPulsePanel, AProgramWithAPulseNoBoxLetsThroughOpensOnTheLimits) {
  ExpectMessage(8015, "Allowable Peak Acceleration range");
  ExpectMessage(8018, "Minimum Allowable Pulse Duration");
  OpenPulse({.peak = 5000, .duration = 0});
  EXPECT_FLOAT_EQ(Pulse.peak, 1500);
  EXPECT_FLOAT_EQ(Pulse.duration, 0.4F);
  EXPECT_FLOAT_EQ(ShokSegDur.pulse, 0.4F) << "a pulse is made of them";
}

TEST_F(ShockPulsePanel, EachChangeRedrawsTheReferenceOnTheTimeHistory) {
  OpenHalfSine();
  Choose("PrePulse", 2);
  // The main pulse peaks at 0.8 of the peak, half a duration after the pre-pulse.
  const double peak_time = 4.44 * 11 + 5.5;
  const auto at = [&](double g) {
    const GraphSettings& graph = GphTbl[kShockTimeGraph];
    const double left = graph.x_from - ShokTStep;
    return forms::Point{8000 * (peak_time - left) / (graph.x_to - left),
                        5800 * (graph.plotted_to - g) / (graph.plotted_to - graph.plotted_from)};
  };
  EXPECT_TRUE(user_.Pixels("ShokGph").Shows(forms::kBlack, at(16)));

  user_.TypeInto("PeakAccel", "40\t");
  const forms::Snapshot shown = user_.Pixels("ShokGph");
  EXPECT_TRUE(shown.Shows(forms::kBlack, at(32)));
  EXPECT_FALSE(shown.Shows(forms::kBlack, at(16))) << "the old reference is gone";
}

TEST_F(ShockPulsePanel, TheSpectraFollowAChangeToo) {
  for (const ShockDomain domain : {ShockDomain::kFourier, ShockDomain::kTwelfthOctaveQ10}) {
    OpenHalfSine();
    ShokDomain = domain;
    user_.TypeInto("PeakAccel", "30\t");
    EXPECT_FLOAT_EQ(Pulse.peak, 30);
    EXPECT_EQ(GphPic, &user_.Find<forms::Picture>("ShokGph"));
    EXPECT_NE(GphNum, kShockTimeGraph);
    user_.Click("ShokExitBut");
  }
}

TEST_F(ShockPulsePanel, ABusyEngineHasFourSecondsToTransformTheNewReference) {
  OpenHalfSine();
  // A stopped engine answers nothing, so the screen waits as long as it will.
  const int engine = brantle::EngineProcessId();
  ASSERT_EQ(::kill(engine, SIGSTOP), 0);
  const host::Instant before = host::Now();
  user_.TypeInto("PulseDur", "12\t");
  const host::Duration waited = host::Now() - before;
  ::kill(engine, SIGCONT);
  EXPECT_GE(waited, std::chrono::seconds(4));
  EXPECT_LT(waited, std::chrono::seconds(5));
  EXPECT_FLOAT_EQ(ShokSegDur.pulse, 12) << "the reference is made all the same";
}

TEST_F(ShockPulsePanel, ALongMinimumDrivePowerTrapezoidIsMadeWhole) {
  // Its pre-pulse alone is 800 ms, 35280 samples.
  OpenPulse({.shape = PulseShape::kTrapezoid,
             .peak = 10,
             .duration = 100,
             .pre_post = PrePostOpt::kMinimumDrivePower,
             .time_domain = true,
             .long_frame = true});
  EXPECT_EQ(user_.Text("PrePulDur"), "800.0");
  EXPECT_EQ(user_.Text("PostPulDur"), ".0");
  EXPECT_NEAR(ShokSegDur.Total(), 900, 0.01);
}

}  // namespace
}  // namespace quorvel
