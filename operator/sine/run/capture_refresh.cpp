#include <utility>

#include "library/operator_side.h"
#include "operator/sine/run/srun_form.h"
#include "platform/text/times.h"

namespace quorvel {
namespace {

// In half hours. A sweep end brings the refresh of a running test forward; see `SweepReverse`.
constexpr int kMarksAtRest = 6;
constexpr int kMarksAtMost = 12;

constexpr std::chrono::seconds kTimeToRefill{4};

}  // namespace

void SrunForm::ConnectRefresh() {
  RefreshTimer.OnTimer = [this] { RefreshTimer_Timer(); };
}

void SrunForm::CountHalfHours() {
  if (InDemonstration()) return;
  const std::string minute = text::FormatTime(host::WallNow(), "nn");
  const bool at_mark = minute == "00" || minute == "30";
  if (std::exchange(refresh_.RefreshBusy, at_mark) || !at_mark) return;
  if (++refresh_.RefreshCnt >= (Idle() ? kMarksAtRest : kMarksAtMost)) RefreshBuffer();
}

void SrunForm::RefreshBuffer() {
  // A start or a stop is not held up; the next occasion will do.
  const bool steady = DriveOn() ? TakesGain() : link_.stage == EngineStage::kReady;
  if (InDemonstration() || !steady || RefreshRun()) return;
  refresh_ = {.RefreshBusy = true};
  ShowServiceLine();
  SineClock.SetEnabled(false);
  RefreshTimer.Restart();
}

void SrunForm::RefreshTimer_Timer() {
  // The loop, or else the watchdog, deals with an engine that has failed.
  if (engine_.Gone() || engine_.Overdue() > kAnswerPatience) return EndRefresh();
  engine_.Post(brantle::EngineRequest::Heartbeat);
  if (engine_.Pending()) return;

  if (!std::exchange(refresh_.asked, true)) return engine_.Ask(brantle::resetCaptureDevice);
  if (!refresh_.answered_at) refresh_.answered_at = host::Now();
  if (host::Now() - *refresh_.answered_at > kTimeToRefill) EndRefresh();
}

void SrunForm::EndRefresh() {
  RefreshTimer.SetEnabled(false);
  if (Running()) StartLoop();
}

}  // namespace quorvel
