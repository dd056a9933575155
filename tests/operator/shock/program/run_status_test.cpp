/*
 * Checks the status side of the shock screen: the log and its summary, the pause state, the
 * meters, the log buttons and the full test clock. No run takes place. A test sets the mode, flags
 * and captions that a run would have left, calls one step through the peer, and compares the
 * controls and run state afterwards. The run button's caption is input as well as output here,
 * because logging depends on it.
 */
#include <algorithm>
#include <regex>
#include <sstream>
#include <tuple>

#include "operator/common/access_rights.h"
#include "operator/common/test_state.h"
#include "tests/operator/shock/program/evaluation_peer.h"
#include "tests/operator/shock/program/shock_fixture.h"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::EndsWith;

// Opens the screen and shows its test panels before each test, and offers the log as plain event
// texts.
class ShockStatus : public ShockScreenTest {
 protected:
  void SetUp() override {
    Open();
    peer_.ShowTestScreen();
  }

  /// The log's lines, without their time stamps.
  std::vector<std::string> Logged() {
    std::vector<std::string> events;
    // A line such as "  3/14/24, 9:05:07, Ready" yields "Ready". A line without such a stamp fails
    // the test that reads the log.
    const std::regex stamped("  \\d{1,2}/\\d{1,2}/\\d\\d, \\d{1,2}:\\d\\d:\\d\\d, (.*)");
    std::istringstream lines(peer_.Log().TstLogLines);
    for (std::string line; std::getline(lines, line);) {
      // `getline` splits at the line feed, which leaves the carriage return of each line break to
      // be removed here.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      std::smatch match;
      EXPECT_TRUE(std::regex_match(line, match, stamped)) << line;
      events.push_back(match[1]);
    }
    return events;
  }

  void LogStatus(std::string status) {
    // The message goes in first, because `ShokLogLine` takes no argument and finds it there.
    peer_.Log().StatusMsg = std::move(status);
    peer_.ShokLogLine();
  }

  EvaluationPeer peer_;
};

TEST_F(ShockStatus, AFullTestLogsItsPulseCountBeforeEachEventButNotWhilePaused) {
  peer_.Run().mode = RunMode::kFullTestFiring;
  peer_.Run().FtPulses = 7;
  peer_.Log().TstSumShown = false;

  // Each pulse brings the summary up to date and logs nothing.
  LogStatus("Full Test Pulse 7");
  EXPECT_THAT(Logged(), ElementsAre());
  EXPECT_EQ(peer_.Log().TstHdr[7], "   Full Test Pulses: 7");
  EXPECT_EQ(peer_.Log().TstHdr[12], "   Test End Time: --");
  EXPECT_EQ(peer_.Log().TstHdr[13], "   Status: Full Test Pulse 7");

  // The count line is expected once, ahead of this first event, and the later events add no other.
  LogStatus("Reference offset up");
  LogStatus("Ext Emergency stop");
  // The mode is still the firing one; the caption alone marks the run as paused.
  user_.Find<forms::Button>("ShokRunBut").SetCaption("Con&tinue");
  LogStatus("Reference offset down");
  // Outside the full test an event is logged without a pulse count, although `FtPulses` is still
  // 7.
  peer_.Run().mode = RunMode::kEqualizing;
  user_.Find<forms::Button>("ShokRunBut").SetCaption("Equa&lize 2");
  LogStatus("Manual Stop Test");
  EXPECT_THAT(Logged(),
              ElementsAre("Tot. F.T. Pulses: 7", "Reference offset up", "Ext Emergency stop",
                          "Reference offset down", "Manual Stop Test"));

  // The box shows the whole log, scrolled to its end, below the summary.
  const std::string shown = user_.Text("ShokTstLog");
  EXPECT_THAT(shown, testing::StartsWith(peer_.Log().TstHdr[0]));
  EXPECT_THAT(shown, EndsWith(", Manual Stop Test"));
  EXPECT_THAT(shown, testing::HasSubstr("   Status: Manual Stop Test"));
  // The text area counts a line break as one position, while the text holds two characters for it.
  // For "a\r\nb" the size is 4, with one break, so the end is at 3.
  const auto line_breaks = std::count(shown.begin(), shown.end(), '\n');
  EXPECT_EQ(user_.Find<forms::TextArea>("ShokTstLog").GetSelection().start,
            static_cast<int>(shown.size() - line_breaks));

  // Or only the summary, when that is chosen.
  peer_.Log().TstSumShown = true;
  LogStatus("Ready");
  EXPECT_EQ(user_.Text("ShokTstLog"), peer_.Log().TstHdr[0]);
}

// One row for each mode a halt can meet: the mode it leads to, the caption and status shown, and
// whether Reset and the two reference step buttons are then enabled.
struct Pause {
  RunMode from;
  RunMode to;
  const char* caption;
  const char* status;
  bool reset;
  bool reference_steps;
};

TEST_F(ShockStatus, APauseOffersToContinueWhereTheRunCan) {
  // Stepping the reference during a test is subject to an access right, so the expectation follows
  // the right in force instead of assuming it.
  const bool may_change = AcsOk[AcsItem::kTestRunningChanges];
  // A noise check cannot be resumed and falls back to idle with "S&tart". The loop check and the
  // ramp keep their mode, and both full test rows end up waiting.
  const Pause pauses[] = {
      {RunMode::kNoiseCheck, RunMode::kIdle, "S&tart", "Ready-", false, false},
      {RunMode::kLoopCheck, RunMode::kLoopCheck, "Con&tinue", "Pause at Loop Check", true, false},
      {RunMode::kEqualizing, RunMode::kEqualizing, "Con&tinue", "Pause during Equalize", true,
       false},
      {RunMode::kFullTestFiring, RunMode::kFullTestWaiting, "Con&tinue", "Pause at Full Test", true,
       may_change},
      {RunMode::kCalibrationReady, RunMode::kFullTestWaiting, "Con&tinue", "Pause at Full Test",
       true, may_change},
  };
  for (const Pause& pause : pauses) {
    SCOPED_TRACE(pause.status);
    peer_.Run().mode = pause.from;
    // The halt, the running timer and the disabled button are set again for each row, so that no
    // row passes on what the one before left.
    peer_.Run().HaltReq = true;
    peer_.EngineTimer().SetEnabled(true);
    user_.Find("ShokRunBut").SetEnabled(false);
    peer_.ShowPauseState();
    EXPECT_EQ(peer_.Run().mode, pause.to);
    EXPECT_FALSE(peer_.Run().HaltReq);
    EXPECT_FALSE(peer_.EngineTimer().Enabled());
    EXPECT_EQ(user_.Text("ShokRunBut"), pause.caption);
    EXPECT_TRUE(Enabled("ShokRunBut"));
    EXPECT_EQ(user_.Text("ShokSysStatus"), pause.status);
    EXPECT_EQ(Enabled("ShokResetBut"), pause.reset);
    EXPECT_EQ(Enabled("ShokUpBut"), pause.reference_steps);
    EXPECT_EQ(Enabled("ShokDnBut"), pause.reference_steps);
  }
}

TEST_F(ShockStatus, ARunAlreadyShutDownIsNotOfferedAsPaused) {
  // A drive shutdown leaves the run idle with Start disabled; a halt still pending finds it so.
  peer_.Run().mode = RunMode::kIdle;
  peer_.Run().HaltReq = true;
  peer_.EngineTimer().SetEnabled(true);
  auto& run = user_.Find<forms::Button>("ShokRunBut");
  run.SetCaption("S&tart");
  run.SetEnabled(false);
  // This text must survive the call: a pause that overwrote it would hide why the run ended. The
  // noise check also pauses into idle, but there Start is enabled.
  user_.Find("ShokSysStatus").SetCaption("Max Drive Shutdown");

  peer_.ShowPauseState();
  EXPECT_EQ(peer_.Run().mode, RunMode::kIdle);
  EXPECT_FALSE(peer_.Run().HaltReq);
  EXPECT_FALSE(peer_.EngineTimer().Enabled());
  EXPECT_EQ(user_.Text("ShokRunBut"), "S&tart");
  EXPECT_FALSE(Enabled("ShokRunBut"));
  EXPECT_EQ(user_.Text("ShokSysStatus"), "Max Drive Shutdown");
}

TEST_F(ShockStatus, MetersZeroInTheDecimalsOfTheirUnits) {
  // Acceleration and displacement share their decimals and velocity has the other number, and the
  // two unit systems swap them. The first tuple is spelled out so that the list's type can be
  // deduced, and the second converts to it.
  for (const auto& [units, acceleration, velocity, displacement] :
       {std::tuple{Units::kEnglish, ".00", ".0", ".00"}, {Units::kMetric, ".0", ".00", ".0"}}) {
    Vsys.units = units;
    // One meter of each quantity is given a value first, so that zeroes already on display cannot
    // pass for the result.
    for (const char* meter : {"ShokAccelMeter", "DetCh2Vel", "DetCntDis"}) {
      user_.Find(meter).SetCaption("12.34");
    }
    peer_.ZeroMeters();
    for (const char* meter : {"ShokAccelMeter", "DetCntAcc", "DetCh1Acc", "DetCh2Acc"}) {
      EXPECT_EQ(user_.Text(meter), acceleration) << meter;
    }
    for (const char* meter : {"ShokVelMeter", "DetCntVel", "DetCh1Vel", "DetCh2Vel"}) {
      EXPECT_EQ(user_.Text(meter), velocity) << meter;
    }
    for (const char* meter : {"ShokDispMeter", "DetCntDis", "DetCh1Dis", "DetCh2Dis"}) {
      EXPECT_EQ(user_.Text(meter), displacement) << meter;
    }
  }
}

TEST_F(ShockStatus, LogButtonsFollowTheRun) {
  const char* const buttons[] = {"LogClearBut", "LogRecallBut", "LogSaveBut", "LogPrintBut"};
  // Off comes before on, because buttons that were enabled from the start would make the second
  // half prove nothing.
  peer_.SetLogButtons(false);
  for (const char* button : buttons) EXPECT_FALSE(Enabled(button)) << button;
  peer_.SetLogButtons(true);
  for (const char* button : buttons) EXPECT_TRUE(Enabled(button)) << button;
}

TEST_F(ShockStatus, ARecalledFullTestTimeIsShownAndCountedOnFrom) {
  using namespace std::chrono_literals;
  // Hours are neither padded nor wrapped, so 123 hours stay 123, while minutes and seconds take
  // two digits.
  for (const auto& [time, shown, hours, minutes, seconds] :
       {std::tuple{12h + 3min + 9s, "12:03:09", 12, 3, 9},
        {5s, "0:00:05", 0, 0, 5},
        {123h + 59min + 59s, "123:59:59", 123, 59, 59}}) {
    peer_.RestoreFtTime(time);
    EXPECT_EQ(user_.Text("FullTstTime"), shown);
    // The parts are checked as well as the text, since these fields are the run's own record of
    // the time and the caption is only its display.
    EXPECT_EQ(peer_.Run().FtHr, hours);
    EXPECT_EQ(peer_.Run().FtMin, minutes);
    EXPECT_EQ(peer_.Run().FtSec, seconds);
  }
}

}  // namespace
}  // namespace quorvel
