/*
 * Keeps a sine drive queued in a play ring of 50 blocks of 1000 frames. Each call of the writer
 * compares the blocks still waiting with the lead asked for, synthesizes just the shortfall, and
 * then acknowledges the lead in shared memory.
 */
#include "engine/sine_mode.h"

namespace dravek {
namespace {

constexpr std::size_t kBlocks = 50;
constexpr std::size_t kBlockFrames = 1000;
constexpr std::size_t kBlockBytes = kBlockFrames * sound::kFrameBytes;
constexpr std::size_t kCaptureSeconds = 3;
constexpr float kDefaultLead = 5;

// Drops the sign, since an acknowledged lead is stored negative: -7 gives 7, 0.4 gives 1, 60 gives
// 49, and 0 or NaN gives 5. NaN must be caught first, as it would pass through the comparisons to
// the integer cast.
float BoundedLead(float SineLead) {
  if (SineLead == 0 || std::isnan(SineLead)) return kDefaultLead;
  const float lead = std::abs(SineLead);
  return lead >= kBlocks ? kBlocks - 1 : std::max(lead, 1.0f);
}

}  // namespace

DeviceLayout SineMode::Layout() {
  return BlockLayout(kSineRate, kBlocks, kBlockBytes,
                     kCaptureSeconds * kSineRate * sound::kFrameBytes);
}

SineMode::SineMode(const ModeContext& context)
    : output_(context.output), meter_(context), iOutputData_(kBlocks * kBlockFrames) {}

void SineMode::StuffOutput() {
  const float asked = Stats(brantle::SineLead);
  const float lead = BoundedLead(asked);
  const auto wanted = static_cast<std::size_t>(lead);
  // The division rounds down, so a partly free block counts as filled. With 47 blocks free, 3 are
  // ahead, and a lead of 5 adds 2000 frames.
  const std::size_t ahead = kBlocks - output_.FreeBytes() / kBlockBytes;
  if (ahead < wanted) {
    const auto frames = std::span(iOutputData_).first((wanted - ahead) * kBlockFrames);
    oscillator_.SynthSine(frames, {.SineFreq = Stats(brantle::SineFreq),
                                   .SineDrvL = Stats(brantle::SineDrvL),
                                   .SineDrvR = Stats(brantle::SineDrvR),
                                   .OutClip = Stats(brantle::OutClip)});
    output_.Append(frames);
  }
  // The sign tells the operator program that its lead is in force. A newer one waits its turn.
  Stats(brantle::SineLead).CompareExchange(asked, -lead);
}

}  // namespace dravek
