#include "operator/common/messages.h"
#include "operator/common/panel_style.h"
#include "operator/common/test_state.h"
#include "operator/shock/program/shock_test.h"
#include "operator/shock/pulse/capability.h"
#include "operator/shock/pulse/target.h"

namespace quorvel {
namespace {

constexpr int kInputOverloadMessage = 8013;

}  // namespace

void ShockTest::ChkShkrCap() {
  // The record shows the ratings that the check goes by.
  const VibrationSystem before = Vsys;
  GuardShockRatings(Vsys);
  if (Vsys != before) shaker_panel_.Refresh();

  const std::optional<Segments> segments = SegmentsOf(Pulse);
  const float main_pulse = segments ? segments->amplitudes.pulse : 0;
  const Capability capability = CapabilityOf(Vsys, main_pulse, program_.motion);
  shaker_panel_.ShowShares({.force = capability.force,
                            .velocity = capability.velocity,
                            .displacement = capability.displacement});

  // The shock spectrum's pulse level is in the post-pulse box; the peak box holds its response.
  const bool over_force = IsNearLimit(capability.force);
  const bool spectrum = Pulse.shape == PulseShape::kShockSpectrum;
  MarkOverload(PeakAccel, over_force && !spectrum);
  if (over_force && spectrum) {
    MarkOverload(PostPulDur, true);
  } else {
    PostPulDur.SetBackColor(post_pulse_back_);
  }
  MarkOverload(PeakVel, IsNearLimit(capability.velocity));
  MarkOverload(PeakDisp, IsNearLimit(capability.displacement));

  const bool first = IsTooSensitive(ChanTbl[1], main_pulse);
  const bool second = IsTooSensitive(ChanTbl[2], main_pulse);
  MarkOverload(ShokCh1Sen, first);
  MarkOverload(ShokCh2Sen, second);
  if (!first && !second) {
    SensWarned = false;
    return;
  }
  MarkOverload(PeakAccel, true);
  // Once until both inputs are back in range.
  if (std::exchange(SensWarned, true)) return;
  HelpMsgBox(kInputOverloadMessage,
             "The acceleration sensitivity specified is too sensitive for the programmed "
             "acceleration");
}

}  // namespace quorvel
