#pragma once

#include <alsa/asoundlib.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/sound/device.h"

namespace sound {

/// A count of frames, or a position in a stream that does not wrap.
using Frames = std::int64_t;

/// Our failures carry their own reasons, and looking for devices and controls is meant to miss
/// some, so ALSA's remarks on standard error would only mislead.
void SilenceAlsaMessages();

/// An open ALSA stream of `Frame`s whose transfers never wait. For the layer's own use. Negative
/// results are ALSA's error codes.
class Pcm {
 public:
  /// `buffer` is a wish; the device has the last word on it and on the period.
  static Opened<Pcm> Open(const std::string& name, Direction direction, int rate,
                          std::chrono::milliseconds buffer);

  /// Whether there is such a device, be it in use or not.
  static bool Exists(const std::string& name, Direction direction);

  /// Whether the error is an underrun, an overrun or a suspend, which `Prepare` mends.
  static bool IsInterruption(Frames error) { return error == -EPIPE || error == -ESTRPIPE; }

  int Rate() const { return rate_; }
  Frames Period() const { return period_; }
  Frames Buffer() const { return buffer_; }
  Frames FramesIn(std::chrono::nanoseconds time) const;
  std::chrono::nanoseconds TimeOf(Frames frames) const;

  /// Empties the stream and makes it ready to start.
  int Prepare();
  /// Does nothing to a stream that its first frames have already started.
  int Start();
  void Drop();

  struct Progress {
    int error = 0;
    Frames available = 0;  ///< Room to write, or frames to read.
    Frames delay = 0;      ///< Frames between the program and the socket on the card.
  };
  Progress Ask();

  /// How many frames were transferred, which may be none.
  Frames Write(std::span<const Frame> frames);
  Frames Read(std::span<Frame> frames);

  /// A sentence on what the error means for this device.
  std::string Explain(Frames error) const;

 private:
  Pcm(std::string name, Direction direction, int rate);
  int Connect(const std::string& name);
  int SetFormat(std::chrono::milliseconds buffer);
  int SetThresholds();

  std::string name_;
  Direction direction_;
  int rate_;
  Frames period_ = 0;
  Frames buffer_ = 0;
  std::unique_ptr<snd_pcm_t, int (*)(snd_pcm_t*)> handle_{nullptr, snd_pcm_close};
};

}  // namespace sound
