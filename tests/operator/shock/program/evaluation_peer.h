#pragma once

#include <cmath>
#include <numbers>

#include "operator/common/test_program.h"
#include "operator/shock/program/shock_test.h"
#include "platform/forms/form.h"

namespace quorvel {

/// The shock screen's evaluation of each pulse, reached without the run around it: a test puts
/// the run where it wants it, then calls the routine that the run would call there. The screen is
/// the one that is open at each call.
class EvaluationPeer {
 public:
  RunSide& Run() { return Screen().run_; }
  LogAndResults& Log() { return Screen().log_; }
  ShockViews& Views() { return Screen().views_; }
  UnitLink& Link() { return Screen().link_; }
  ProgramSide& ProgramPanels() { return Screen().program_; }
  forms::Timer& EngineTimer() { return Screen().EngineTimer; }

  /// Shows the run panel and the log, as the test screen does.
  void ShowTestScreen() {
    Screen().RunPanel.SetVisible(true);
    Screen().ControlPanel.SetVisible(true);
    Screen().LogPanel.SetVisible(true);
  }

  void ShokLogLine() { Screen().ShokLogLine(); }
  void ShowPauseState() { Screen().ShowPauseState(); }
  void SetLogButtons(bool on) { Screen().SetLogButtons(on); }
  void ZeroMeters() { Screen().ZeroMeters(); }
  void RestoreFtTime(std::chrono::seconds time) { Screen().RestoreFtTime(time); }
  void CalcRcvPulse() { Screen().CalcRcvPulse(); }
  void DemoRcvPulse() { Screen().DemoRcvPulse(); }
  void ShowRcvPulse() { Screen().ShowRcvPulse(); }
  void VsysLimitCheck() { Screen().VsysLimitCheck(); }

  /// A half sine of `peak` g and `ms` on both channels, in received counts, from `start`.
  void Receive(double first_peak, double second_peak, double ms = 11, int start = 1000) {
    const int samples = static_cast<int>(ms * kShockSamplesPerMs);
    for (size_t i = 0; i < Screen().views_.RcvTS1.size(); ++i) {
      Screen().views_.RcvTS1[i] = Screen().views_.RcvTS2[i] = 0;
    }
    // The run's default polarities make a positive count a positive acceleration.
    for (int i = 0; i <= samples; ++i) {
      const double shape = std::sin(std::numbers::pi * i / samples) / kGPerCount;
      const auto at = static_cast<size_t>(start + i);
      Screen().views_.RcvTS1[at] = static_cast<float>(first_peak * shape);
      Screen().views_.RcvTS2[at] = static_cast<float>(second_peak * shape);
    }
  }

 private:
  static ShockTest& Screen() { return forms::Use<ShockTest>(); }
};

}  // namespace quorvel
