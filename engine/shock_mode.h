#pragma once

#include <vector>

#include "engine/dsp/shock_receiver.h"
#include "engine/meters.h"
#include "engine/mode.h"
#include "platform/host/clock.h"

namespace dravek {

/// Plays one pulse for each transmit request, and answers when it has found the response.
class ShockMode : public Mode {
 public:
  static DeviceLayout Layout(std::size_t fft_size, std::size_t receive_offset);

  /// An HD-audio card's input is louder than the others', and is scaled down.
  ShockMode(const ModeContext& context, std::size_t fft_size, bool HdAudioCard);

  void StuffOutput() override;
  void Measure() override { meter_.GetSpectrum(); }
  void Transmit(bool first_pulse, Reply reply) override;
  void CheckProgress() override;

 private:
  struct Transmission {
    Reply reply;
    bool first_pulse = false;
    host::Instant deadline;
    /// Where the input stood when the transmission began.
    sound::CaptureCursors start;
  };

  std::size_t WaitForEndOfTransmission();
  bool RecordFrom(std::size_t origin);
  bool ReceivePulse();
  void PublishResponse() const;

  ModeContext context_;
  SpectrumMeter meter_;
  const double input_divisor_;
  std::vector<float> OutputShockPulseTimeSeries_;
  std::vector<Frame> pattern_;

  /// Only the primary thread changes it, under the writer's lock.
  Transmission transmission_;

  // Under the writer's lock.
  ShockReceiver receiver_;
  std::vector<Frame> gpInputData_;
  bool warmed_up_ = false;
};

}  // namespace dravek
