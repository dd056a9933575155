#include <algorithm>
#include <utility>

#include "operator/common/calibration.h"
#include "operator/common/test_state.h"
#include "operator/random/reference/hand_over.h"
#include "operator/random/run/rrun_form.h"
#include "operator/random/servo/input.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

/// As `SpecChan` names it; 1 and 2 are the channels.
constexpr int kControlSpectrum = 0;

}  // namespace

void RrunForm::ConnectLoop() {
  Runtimer.OnTimer = [this] { Runtimer_Timer(); };
  // The limits must be watched while a tick waits for the answer to "Dynamic Range Max".
  Runtimer.SetReentrant(true);
}

// Each tick works on the spectrum that the one before asked for. The servo has every second one,
// and the channels that are on share the others.
void RrunForm::Runtimer_Timer() {
  Runtimer.SetInterval(TickOf(PgmParm.resolution));
  if (loop_.LoopHold || !EngineAnswered(MissPoint::kLoopTick, LossPoint::kLoopTick)) return;

  if (loop_.ServoTick) {
    Servo();
    ShowServiceLine();
  } else {
    const size_t layout_draws = layout_draws_;
    if (!Running()) PauseControlReading();
    MonitorNextChannel();
    DrawNextTraces(layout_draws);
  }
  loop_.ServoTick = Running() && !loop_.ServoTick;
  AskForSpectrum(loop_.ServoTick ? kControlSpectrum : loop_.NextChan);

  if (std::exchange(loop_.dynamic_range_due, false)) AskAboutDynamicRange();
}

void RrunForm::MonitorNextChannel() {
  const int channel = loop_.NextChan;
  const int other = channel == 1 ? 2 : 1;
  if (ChanTbl[other].IsOn()) loop_.NextChan = other;
  ChannelMonitor(channel);
}

void RrunForm::AskForSpectrum(int spectrum) {
  if (InDemonstration()) return FakeIn();
  StatsView[brantle::SpecChan] = static_cast<float>(spectrum);
  StatsView[brantle::Spare12] = 0;
  engine_.Ask(brantle::EngineRequest::Measure);
}

void RrunForm::FakeIn() {
  loop_.SimSpec =
      RanPhase == RandomPhase::kNoiseTest ? LineSpectrum{} : SimulatedInput(MultTbl, loop_.random);
}

LineSpectrum RrunForm::MeasuredSpectrum(const TestPlan& plan) const {
  if (!InDemonstration()) return CalibratedInput(InSpec, CalComp, plan);
  LineSpectrum density = loop_.SimSpec;
  SmoothBlocks(density, plan.Range());
  return density;
}

TestPlan RrunForm::Plan() {
  return {Program, {RefSpec, RefLineSum, RefGrms, RefDispPP}, LineDf, AlmOn};
}

void RrunForm::ZeroIn() {
  SilenceDrive();
  for (const Lines spectrum : {Lines(InSpec), Lines(loop_.SimSpec), Lines(servo_.CtlPsd),
                               Lines(monitors_.ch1.Psd), Lines(monitors_.ch2.Psd)}) {
    std::ranges::fill(Used(spectrum), kClearedLevel);
  }
  DatSetDate.clear();  // No stored data set is shown any more.
  live_data_date_.clear();
  servo_.LineWtReset = true;
  RestartAverages(AverageRestart::kStartUp);
  loop_.LoopHold = false;
}

}  // namespace quorvel
