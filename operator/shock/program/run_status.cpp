/*
 * Shows the operator where a run stands, in the log and on the test screen. The run sequence sets
 * a status text and then asks for a log line, which refreshes the header, appends the entry and
 * redraws the log box. When a halt takes effect, the pause display clears the request and picks
 * the mode from which the next click on the run button goes on. The run button's caption is shared
 * state: the log line and the automatic timer both read it to tell a paused test from a running
 * one.
 */
#include <limits>
#include <optional>

#include "operator/common/access_rights.h"
#include "operator/common/test_state.h"
#include "operator/shock/program/run_look.h"
#include "operator/shock/program/shock_test.h"
#include "operator/shock/records/log_texts.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

// The summary fits the box at the larger size; the log needs more lines.

constexpr char kContinueCaption[] = "Con&tinue";
// Past the last character: the caret goes to the end.
constexpr int kTextEnd = std::numeric_limits<int>::max();

}  // namespace

// With no pulses averaged it returns nothing, so that a missing average is not taken for a
// measured 0.
std::optional<float> ShockTest::AverageShown(float average) const {
  if (log_.AvgPulses == 0) return std::nullopt;
  return average;
}

void ShockTest::ShokLogLine() {
  if (log_.TstEndTime.empty()) log_.TstEndTime = kNoEndTime;
  RefreshHeader(log_.TstHdr, {.full_test_pulses = run_.FtPulses,
                              .average_ch1 = AverageShown(log_.AvgCh1Acc),
                              .average_ch2 = AverageShown(log_.AvgCh2Acc),
                              .end_time = log_.TstEndTime,
                              .status = log_.StatusMsg});
  // A paused full test has already logged its count with the pause.
  const bool full_test_running =
      ShokRunBut.Caption() != kContinueCaption &&
      (run_.mode == RunMode::kFullTestFiring || run_.mode == RunMode::kFullTestWaiting);
  AppendLogLines(log_.TstLogLines, {.time = host::WallNow(),
                                    .status = log_.StatusMsg,
                                    .full_test_pulses = run_.FtPulses,
                                    .full_test_running = full_test_running});
  // Composed from the header and the lines, so both must be up to date first. It is rebuilt even
  // while the summary is on show.
  log_.TstLogText = LogText(log_.TstHdr, log_.TstLogLines);

  if (log_.TstSumShown) {
    ShokTstLog.SetFontSize(shock_look::kSummaryPoints);
    ShokTstLog.SetText(log_.TstHdr[0]);
  } else {
    ShokTstLog.SetFontSize(shock_look::kLogPoints);
    ShokTstLog.SetText(log_.TstLogText);
    ShokTstLog.Select(kTextEnd, 0);
  }
}

void ShockTest::ShowPauseState() {
  // Left set, the request would bring the automatic timer back here on its next tick.
  run_.HaltReq = false;
  // A step inside a wait compares this count with its earlier copy: 4 against 3 tells it to send
  // nothing, though the request is already cleared.
  ++run_.Pauses;
  EngineTimer.SetEnabled(false);
  // A run that a shutdown has already ended stays ended: nothing may offer to continue it.
  if (run_.mode == RunMode::kIdle) return;

  SetMousePointer(forms::Pointer::kDefault);
  ShokGph.SetMousePointer(forms::Pointer::kCross);
  ShokDnBut.SetEnabled(false);
  ShokUpBut.SetEnabled(false);
  for (forms::Button* button : {&ShokStopBut, &ShokRunBut, &PrintGphBut}) button->SetEnabled(true);

  // Under this caption the automatic timer only adds up idle time, 0.5 s a tick, and reverts to
  // the loop check once the sum passes 600 s.
  const auto offer_continue = [this] {
    ShokResetBut.SetEnabled(true);
    ShowRunButton(kContinueCaption, shock_look::kRunContinuePoints, shock_look::kReady);
  };
  switch (run_.mode) {
    case RunMode::kNoiseCheck:
      // Nothing has been learnt yet that a continuation could use.
      AutoTimer.SetEnabled(false);
      CommTimer.SetEnabled(false);
      ShokResetBut.SetEnabled(false);
      ShowRunButton("S&tart", shock_look::kRunWordPoints, std::nullopt);
      ShokSysStatus.SetCaption("Ready-");
      // The next click therefore starts a whole new run.
      run_.mode = RunMode::kIdle;
      break;
    case RunMode::kLoopCheck:
      offer_continue();
      ShokSysStatus.SetCaption("Pause at Loop Check");
      break;
    case RunMode::kEqualizing:
      offer_continue();
      ShokSysStatus.SetCaption("Pause during Equalize");
      break;
    default: {
      offer_continue();
      const bool may_change = AcsOk[AcsItem::kTestRunningChanges];
      ShokUpBut.SetEnabled(may_change);
      ShokDnBut.SetEnabled(may_change);
      // The next click then goes to ContinueFullTest, which keeps the pulse count: a test paused
      // at 12 pulses resumes with 12.
      run_.mode = RunMode::kFullTestWaiting;
      ShokSysStatus.SetCaption("Pause at Full Test");
    }
  }
}

void ShockTest::SetLogButtons(bool on) {
  for (forms::Button* button : {&LogClearBut, &LogRecallBut, &LogSaveBut, &LogPrintBut}) {
    button->SetEnabled(on);
  }
}

void ShockTest::ZeroMeters() {
  // The zeros show as many decimals as the smaller readings of each unit do.
  const bool english = Vsys.units == Units::kEnglish;
  // English units give acceleration two decimals and velocity one; other units swap them.
  // Displacement follows acceleration in both.
  const std::string acceleration = text::Format(0.0, english ? ".00" : ".0");
  const std::string velocity = text::Format(0.0, english ? ".0" : ".00");
  const std::string& displacement = acceleration;
  for (forms::Label* meter : {&ShokAccelMeter, &DetCntAcc, &DetCh1Acc, &DetCh2Acc}) {
    meter->SetCaption(acceleration);
  }
  for (forms::Label* meter : {&ShokVelMeter, &DetCntVel, &DetCh1Vel, &DetCh2Vel}) {
    meter->SetCaption(velocity);
  }
  for (forms::Label* meter : {&ShokDispMeter, &DetCntDis, &DetCh1Dis, &DetCh2Dis}) {
    meter->SetCaption(displacement);
  }
}

}  // namespace quorvel
