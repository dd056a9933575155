#include <exception>

#include "operator/common/program_files.h"
#include "operator/common/test_state.h"
#include "operator/graphs/panel/graph_panel.h"
#include "operator/graphs/panel/time_history.h"
#include "operator/menu/access_form.h"
#include "operator/shock/program/shock_test.h"
#include "platform/forms/events.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

/// Where the file problem shows: over the middle of the graph, in twips from the screen's corner.
constexpr forms::Point kFileProblemAt{6000, 4500};

}  // namespace

void ShockTest::ConnectProgramPanel() {
  program_panel_.OnLoaded = [this] { PutProgramOnScreen(); };
  // A calibration run ends by going back to the preference program, and nothing of it is lost.
  program_panel_.NewIsQuiet = [] { return ShokCalRun; };
}

void ShockTest::PutProgramOnScreen() {
  ShowFrame();
  RestartEngineForFrame();
  AccessForm::SetAcsOk();
  AccessForm::Close();
  CloseGraphPanel();

  ShowShaker();
  ShowProgramControls();
  ShowUnits();
  if (ShokDomain == ShockDomain::kTime) GphAutoRange();
  ShowPulse();
  ClickPolarityButton();
}

void ShockTest::ShowFrame() {
  // Before the pulse: a long pulse that is fitted to the old frame would be shortened.
  ShokFrame15 = Pulse.long_frame;
  program_.FrameLen = FrameLen(Pulse.long_frame);
}

void ShockTest::ShowProgramControls() {
  // The channels first: what they watch decides which offsets and control modes are open.
  ChanEna();
  AlarmEna();
  ShokSchedEna();
  AlrmHiLoEna();
  DetEna();
}

void ShockTest::ShowPulse() {
  // A program's pulse is defined by its peak and duration, whatever was typed last.
  program_.entered = {};
  LoadPulsePanel();
}

void ShockTest::ClickPolarityButton() {
  forms::Button& polarity = Pulse.polarity_a ? PolarityABut : PolarityBBut;
  if (polarity.OnClick) polarity.OnClick();
}

bool ShockTest::ShowShokPgm() {
  if (!ReadShokPgm()) return false;
  try {
    ShowFrame();
    ShowProgramControls();
    // The test's program may differ from the shaker panel in its abort on the shaker's limits and
    // its polarity: a box that shows ticked while the abort is off lets a test run unguarded.
    ShowShaker();
    program_panel_.Refresh();
    ShowUnits();
    ShowPulse();
    return true;
  } catch (const std::exception&) {
    forms::DoEvents();
    FileProb.Show(*this, kFileProblemAt);
    return false;
  }
}

}  // namespace quorvel
