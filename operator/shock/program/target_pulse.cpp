#include "library/operator_side.h"
#include "operator/common/messages.h"
#include "operator/common/run_state.h"
#include "operator/common/test_state.h"
#include "operator/graphs/drawing.h"
#include "operator/graphs/panel/time_history.h"
#include "operator/shock/program/shock_test.h"
#include "operator/shock/results/shock_graphs.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

/// How far the making of a reference has come, on the progress bar.
enum class Progress { kIdle = 0, kStarted = 1, kSeries = 4, kSpectrum = 5 };

/// A long frame's transform on a busy machine still comes within this.
constexpr auto kSpectrumPatience = std::chrono::seconds(4);

constexpr const char* FrameLimitText(bool long_frame) {
  return long_frame ? "Total pulse duration is too long, pulse duration will be shortened"
                    : "Total pulse duration is too long for the short pulse window, pulse "
                      "duration will be shortened";
}

}  // namespace

void ShockTest::CalcPulse() {
  const std::optional<Segments> segments = SegmentsOf(Pulse);
  if (segments) ShowSegmentDurations(*segments);
  if (!FitsFrame()) return;

  ShowBusy(true);
  CalcBar.SetValue(static_cast<int>(Progress::kStarted));
  // The frame and the sample after it, as the engine reads them.
  const std::span<float> frame =
      std::span<float>(reference_.TgtTS).first(static_cast<size_t>(program_.FrameLen) + 1);
  reference_.made = SynthesizeTarget(Pulse, frame).value_or(Target{});
  CalcBar.SetValue(static_cast<int>(Progress::kSeries));
  ShokSegDur = reference_.made.segments.durations;
  link_.StatsView[brantle::endPostPulse] = static_cast<float>(reference_.made.indices.length);
  // The reference's spectrum, for the spectrum graph and the drive correction, is the engine's.
  // While the screen loads, its first activation makes the pulse again and asks for it then.
  if (!program_.Loading) {
    WaitEngAck();
    engine_.Ask(brantle::GetTargetShockPulseSpectrum);
    AwaitEngine(kSpectrumPatience);
    CalcBar.SetValue(static_cast<int>(Progress::kSpectrum));
    RedrawReference();
  }
  ShowBusy(false);
  ChkShkrCap();
}

bool ShockTest::FitsFrame() {
  const std::optional<float> shortened = ShortenedDuration(Pulse, ShokFrame15);
  if (!shortened) return true;
  HelpMsgBox(FrameLimitOf(ShokFrame15).message, FrameLimitText(ShokFrame15));
  // Taken as if the operator had typed it, so that the other quantities follow it.
  Pulse.duration = *shortened;
  PulseDur.Display(text::Format(Pulse.duration, ".00"));
  program_.entered.Typed(PulseQuantity::kDuration);
  program_.PulseEdited = true;
  CalcPulseKin();
  return false;
}

void ShockTest::ShowSegmentDurations(const Segments& segments) {
  PrePulDur.SetText(text::Format(segments.durations.pre_pulse, ".0"));
  // For the shock spectrum that box holds the pulse's own peak.
  if (Pulse.shape != PulseShape::kShockSpectrum) {
    PostPulDur.SetText(text::Format(segments.durations.post_pulse, ".0"));
  }
}

void ShockTest::DrawTimeHistory() {
  const Target& made = reference_.made;
  const std::span<const float> frame =
      std::span<const float>(reference_.TgtTS).first(static_cast<size_t>(program_.FrameLen) + 1);
  ShokTsGph({.target = frame,
             .length = made.indices.length,
             .amplitudes = made.segments.amplitudes,
             .durations = made.segments.durations,
             .calibration_run = ShokCalRun},
            {ShokTStep, ShokT8Div, ShokYStep, ShokY7Div});
}

void ShockTest::RedrawReference() {
  switch (ShokDomain) {
    case ShockDomain::kTime:
      SelectGraph(kShockTimeGraph);
      GphFrame();
      return;
    case ShockDomain::kFourier:
      // The reference's spectrum comes from the engine.
      SelectGraph(kShockFourierGraph);
      GphRedraw();
      return;
    default: {
      SelectGraph(kShockResponseGraph);
      GphRedraw();
      const std::span<const float> frame = std::span<const float>(reference_.TgtTS)
                                               .first(static_cast<size_t>(program_.FrameLen) + 1);
      PlotReferenceSRS(frame, {.control = CtlChan,
                               .pulse = Pulse,
                               .durations = reference_.made.segments.durations,
                               .domain = ShokDomain});
      return;
    }
  }
}

void ShockTest::ShowBusy(bool busy) {
  SetMousePointer(busy ? forms::Pointer::kHourglass : forms::Pointer::kDefault);
  ShokGph.SetMousePointer(busy ? forms::Pointer::kHourglass : forms::Pointer::kCross);
  if (!busy) CalcBar.SetValue(static_cast<int>(Progress::kIdle));
}

}  // namespace quorvel
