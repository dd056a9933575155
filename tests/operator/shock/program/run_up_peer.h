#pragma once

#include "operator/shock/program/shock_test.h"
#include "platform/forms/form.h"

namespace quorvel {

/// The steps that bring a shock test up to full level, reached without the run around them: a test
/// puts the run where it wants it, then calls the step that the run would call there.
class RunUpPeer {
 public:
  RunSide& Run() { return Screen().run_; }
  LogAndResults& Log() { return Screen().log_; }
  ShockViews& Views() { return Screen().views_; }
  const ReferencePulse& Reference() { return Screen().reference_; }
  forms::Timer& EngineTimer() { return Screen().EngineTimer; }
  forms::Timer& AutoTimer() { return Screen().AutoTimer; }

  void NoiseCheck(int step) { Screen().NoiseCheck(step); }
  void LoopCheck(int step) { Screen().LoopCheck(step); }
  void EqualizeRamp(int step) { Screen().EqualizeRamp(step); }
  void GenSeries(int step) { Screen().GenSeries(step); }
  void FireFull(int step) { Screen().FireFull(step); }
  void AutoTimerTick() { Screen().AutoTimer_Timer(); }
  UnitLink& Link() { return Screen().link_; }
  void ShowStopButton() { Screen().ShowRunButton("S&top", 22, std::nullopt); }
  bool ArmRamp() { return Screen().ArmRamp(); }

  /// Shows the run panel, as the test screen does.
  void ShowTestScreen() {
    Screen().RunPanel.SetVisible(true);
    Screen().LogPanel.SetVisible(true);
  }

 private:
  static ShockTest& Screen() { return forms::Use<ShockTest>(); }
};

}  // namespace quorvel
