#include <exception>

#include "operator/common/messages.h"
#include "operator/common/run_state.h"
#include "operator/common/test_state.h"
#include "operator/shock/program/shock_test.h"

namespace quorvel {
namespace {

constexpr int kFrameMessage = 8018;
/// Where the frame menu opens, below the title button, in twips from the form's corner.
constexpr forms::Point kFrameMenuAt{8925, 495};

/// In ms: a pulse, pre- and post-pulses included, takes at most two thirds of the frame.
float TotalDuration(const SegmentDurations& durations) {
  return durations.pre_pulse + durations.pulse + durations.post_pulse;
}

}  // namespace

void ShockTest::ConnectFrameSwitch() {
  ShokBut.OnClick = [this] { ShokBut_Click(); };
  const auto choose = [this](bool long_frame) {
    if (Pulse.long_frame == long_frame) return;
    program_.FrameChanged = true;
    Pulse.long_frame = long_frame;
  };
  Frame15.OnClick = [choose] { choose(true); };
  Frame08.OnClick = [choose] { choose(false); };
}

void ShockTest::ShowFrameChoice() {
  Frame15.checked = Pulse.long_frame;
  Frame08.checked = !Pulse.long_frame;
  ShokFrame15 = Pulse.long_frame;
}

void ShockTest::ShokBut_Click() {
  // The frame is part of the program, so the test screen's title offers nothing.
  if (ShokMode != ShockScreen::kProgram) return;
  for (;;) {
    ShowFrameChoice();
    program_.FrameChanged = false;
    PulseFrame.Show(*this, kFrameMenuAt, forms::Align::kCenter);
    if (!program_.FrameChanged) return;

    const float total = TotalDuration(ShokSegDur);
    if (total <= FrameLimitOf(Pulse.long_frame).most) break;
    HelpMsgBox(kFrameMessage,
               "Window must be at least 1.5 times the length of the specified pulse");
    // The pulse stays on the long frame, which it fitted.
    Pulse.long_frame = true;
    ShowFrameChoice();
    if (total > FrameLimitOf(true).most) {
      HelpMsgBox(kFrameMessage, "Re-specify pulse to less than 1000 ms total duration");
      return;
    }
  }
  SwitchFrame();
}

bool ShockTest::SwitchFrame() {
  ShowFrameChoice();
  ShowBusy(true);
  try {
    RestartEngineForFrame();
    CalcPulse();
    if (EqPanel.Visible()) {
      run_.TsEnd = program_.FrameLen - 1;
      CalcCtlBand();
      ShokCalRun = true;
      ShokRunBut_Click();
    }
  } catch (const std::exception&) {
    ShowBusy(false);
    forms::MsgBox({.text = "Sorry, encounterd a problem switching resolution, please exit and "
                           "re-enter Shock Module"});
    ShokExitBut_Click();
    return false;
  }
  ShowBusy(false);
  return true;
}

void ShockTest::RestartEngineForFrame() {
  ShokFrame15 = Pulse.long_frame;
  program_.FrameLen = FrameLen(Pulse.long_frame);
  if (engine_.InUse() && link_.EngineLongFrame == Pulse.long_frame) return;
  ShokEngStop();
  ShokEngStart(EngineStart::kFull);
}

}  // namespace quorvel
