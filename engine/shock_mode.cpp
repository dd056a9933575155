#include "engine/shock_mode.h"

#include <thread>
#include <utility>

#include "engine/report.h"
#include "library/engine_side.h"

namespace dravek {
namespace {

using namespace std::chrono_literals;

constexpr double kHdAudioDivisor = 2.7;
constexpr auto kCursorPollInterval = 25ms;

// Beyond the time that a transmission takes to play. The shock screen itself waits 3 s in all.
constexpr auto kPatience = 1s;

}  // namespace

DeviceLayout ShockMode::Layout(std::size_t fft_size, std::size_t receive_offset) {
  return {.rate = kShockRate,
          .play_bytes = TransmissionFrames(fft_size) * sound::kFrameBytes,
          .capture_bytes = 2 * fft_size * sound::kFrameBytes,
          .event_offsets = {receive_offset}};
}

ShockMode::ShockMode(const ModeContext& context, std::size_t fft_size, bool HdAudioCard)
    : context_(context),
      meter_(context, fft_size),
      input_divisor_(HdAudioCard ? kHdAudioDivisor : 1),
      OutputShockPulseTimeSeries_(fft_size),
      pattern_(TransmissionFrames(fft_size)),
      receiver_(fft_size),
      gpInputData_(context.input.Size() / sound::kFrameBytes) {}

void ShockMode::Transmit(bool first_pulse, Reply reply) {
  context_.state.Set("Transmitting Shock Pulse");
  const std::span pulse(OutputShockPulseTimeSeries_);
  brantle::getOutputShockPulseTimeSeries(pulse.data(), pulse.size_bytes());
  WriteTsToOutput(pulse, pattern_);
  const sound::CaptureCursors start = context_.input.Cursors();
  if (!context_.output.PlayOnce(pattern_)) return reply.Send(brantle::AckMisfire);

  const auto lock = context_.output.Lock();
  const auto length = pattern_.size() * 1000ms / kShockRate;
  transmission_ = {reply, first_pulse, host::Now() + length + kPatience, start};
  brantle::getEqSpectrum(receiver_.xferFunction().data(), receiver_.xferFunction().size_bytes());
}

void ShockMode::CheckProgress() {
  if (host::Now() < transmission_.deadline || !transmission_.reply.Awaited()) return;
  // The stop comes first: what is left of the pulse must not play after it has been given up.
  context_.output.StopOutput();
  transmission_.reply.Send(brantle::AckMisfire);
  EngineReport("The shock pulse did not play to its end.");
}

void ShockMode::StuffOutput() {
  if (!transmission_.reply.Awaited()) return;
  transmission_.reply.Send(ReceivePulse() ? brantle::AckDone : brantle::AckMisfire);
}

// Returns the place in the capture ring that matches the start of the play ring. Stopping the
// output ends the wait, which is how the deadline, a StopOutput and a close all bound it.
std::size_t ShockMode::WaitForEndOfTransmission() {
  const std::size_t ring = context_.input.Size();
  std::size_t origin = transmission_.start.capture;
  while (context_.output.Playing()) {
    if (const std::size_t play = context_.output.PlayCursor(); play != 0) {
      origin = (context_.input.Cursors().capture + ring - play) % ring;
    }
    std::this_thread::sleep_for(kCursorPollInterval);
  }
  return origin;
}

bool ShockMode::RecordFrom(std::size_t origin) {
  // Input that has not kept up would leave an earlier pulse in the ring, to be taken for this one.
  const std::size_t needed = kPulseStartFrame + OutputShockPulseTimeSeries_.size();
  const std::uint64_t captured = context_.input.Cursors().captured - transmission_.start.captured;
  if (captured < needed * sound::kFrameBytes) return false;

  const std::size_t ring = context_.input.Size();
  return context_.input.Read((origin + ring - kPreRollFrames * sound::kFrameBytes) % ring,
                             gpInputData_);
}

bool ShockMode::ReceivePulse() {
  // The first transmission only wakes the sound card up.
  if (!std::exchange(warmed_up_, true)) return !context_.output.CutShort();

  const std::size_t origin = WaitForEndOfTransmission();
  if (context_.output.CutShort() || context_.output.HadGap() || !RecordFrom(origin)) return false;

  const brantle::StatsCopy stats = brantle::FetchStats();
  const Recording recording(gpInputData_, input_divisor_);
  const std::optional<Marker> marker = FindMarker(
      recording,
      {transmission_.first_pulse, stats[brantle::ShokThresh], stats[brantle::previousPolarity]});
  if (!marker) {
    context_.state.Set("misfire...");
    return false;
  }
  if (transmission_.first_pulse) {
    if (!marker->polarity) return false;
    Stats(brantle::previousPolarity) = *marker->polarity;
  }

  const PulseSettings settings{.calibration = {stats[brantle::Ch1Cal], stats[brantle::Ch2Cal]},
                               .endPostPulse = IntegerPart(stats[brantle::endPostPulse]),
                               .learn_noise = stats[brantle::NoiseAvg] > 0};
  context_.state.Set("endPostPulse %d fft_size %zu", std::abs(settings.endPostPulse),
                     OutputShockPulseTimeSeries_.size());
  if (!receiver_.Receive(recording, marker->pulse_start, settings)) return false;
  PublishResponse();
  return true;
}

void ShockMode::PublishResponse() const {
  const std::size_t spectrum_bytes = receiver_.Spectrum(0).size_bytes();
  brantle::updateReceivedShockPulseSpectrum1(receiver_.Spectrum(0).data(), spectrum_bytes);
  brantle::updateReceivedShockPulseSpectrum2(receiver_.Spectrum(1).data(), spectrum_bytes);
  brantle::updateReceivedShockPulseTimeSeries(
      receiver_.Series(0).data(), receiver_.Series(1).data(), receiver_.Series(0).size_bytes());
}

}  // namespace dravek
