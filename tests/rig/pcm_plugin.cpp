// The card's two streams, as an ALSA I/O plugin.

#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>

#include <memory>
#include <span>

#include "tests/rig/plugin.h"
#include "tests/rig/shared_world.h"

namespace rig {
namespace {

using namespace std::chrono_literals;
using sound::Direction;

// One open stream, made by Open and deleted by Close. ALSA keeps the address of io, and the
// callbacks find the object through its private_data, so it must not move.
struct CardStream {
  CardStream(const std::string& path, snd_pcm_stream_t stream)
      : shared(path), plays(stream == SND_PCM_STREAM_PLAYBACK) {}

  static CardStream& Of(snd_pcm_ioplug_t* io) {
    return *static_cast<CardStream*>(io->private_data);
  }

  /// Runs `action(world, stream)` on the present world, unless the card is unplugged.
  template <typename Action>
  static auto With(snd_pcm_ioplug_t* io, Action action) {
    const CardStream& self = Of(io);
    const SharedWorld::Access world = self.shared.Lock();
    Stream& stream = self.plays ? world->play : world->capture;
    return stream.fault == Fault::kFailed ? -ENODEV : action(world, stream);
  }

  SharedWorld shared;
  bool plays;
  // Becomes readable every 5 ms whether or not a period is due; PollEvents decides what the
  // program sees.
  Ticker ticker{5ms};
  snd_pcm_ioplug_t io{};
};

int SetFormat(snd_pcm_ioplug_t* io, snd_pcm_hw_params_t*) {
  const CardStream& self = CardStream::Of(io);
  const bool shared =
      self.shared.ClaimedByAnother(self.plays ? Direction::kCapture : Direction::kPlay);
  return CardStream::With(io, [&](auto& world, Stream& stream) {
    // Cleared before the check below, so that only the other direction can count as running there.
    // With playback running at 48000 under another claim, capture at 48000 is accepted and at 8000
    // refused.
    stream.running = false;
    stream.buffer = static_cast<std::int64_t>(io->buffer_size);
    const int rate = static_cast<int>(io->rate);
    if (rate == world->rate) return 0;
    // Both directions run off one clock.
    if (shared && (world->play.running || world->capture.running)) return -EBUSY;
    world->SetRate(rate);
    return 0;
  });
}

int Prepare(snd_pcm_ioplug_t* io) {
  return CardStream::With(io, [](auto&, Stream& stream) {
    // Clearing ran_out ends the -EPIPE from Pointer, so a program recovers by preparing the stream
    // again.
    stream.running = stream.ran_out = false;
    stream.card_position = stream.program_position = 0;
    return 0;
  });
}

int Start(snd_pcm_ioplug_t* io) {
  return CardStream::With(io, [](auto&, Stream& stream) {
    stream.running = true;
    ++stream.starts;
    return 0;
  });
}

int Stop(snd_pcm_ioplug_t* io) {
  const CardStream& self = CardStream::Of(io);
  // Does not go through With, which on a failed card would return before the flag is cleared.
  const SharedWorld::Access world = self.shared.Lock();
  (self.plays ? world->play : world->capture).running = false;
  return 0;
}

snd_pcm_sframes_t Pointer(snd_pcm_ioplug_t* io) {
  return CardStream::With(io, [](auto& world, Stream& stream) -> snd_pcm_sframes_t {
    if (stream.ran_out) return -EPIPE;
    // With a fixed period the position moves in whole periods: 1000 frames at a period of 256 are
    // reported as 768. With none set, the divisor is 1 and nothing is rounded.
    return stream.card_position - stream.card_position % std::max(world->only_period, 1);
  });
}

snd_pcm_sframes_t Transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas,
                           snd_pcm_uframes_t offset, snd_pcm_uframes_t count) {
  // The first area's address serves for both channels, because OfferFormats allows only
  // interleaved 16-bit stereo.
  const std::span frames(static_cast<sound::Frame*>(areas->addr) + offset, count);
  return CardStream::With(io, [&](auto&, Stream& stream) {
    // Taken from ALSA at each transfer, so the position follows a program that has rewound or
    // skipped.
    stream.program_position = static_cast<std::int64_t>(io->appl_ptr);
    for (sound::Frame& frame : frames) {
      sound::Frame& on_card = stream.At(stream.program_position++);
      if (CardStream::Of(io).plays) {
        on_card = frame;
      } else {
        frame = on_card;
      }
    }
    return std::ssize(frames);
  });
}

int PollEvents(snd_pcm_ioplug_t* io, pollfd*, unsigned, unsigned short* events) {
  CardStream& self = CardStream::Of(io);
  // Until the timer is read it stays readable, and poll would return at once.
  self.ticker.Acknowledge();
  const snd_pcm_sframes_t position = Pointer(io);
  // A tick alone is not reported as ready: at a period of 256, 255 available frames give no event
  // and 256 do. A failed card or a stream that ran out gives an error.
  if (position < 0) {
    *events = POLLERR;
  } else if (snd_pcm_ioplug_avail(io, position, io->appl_ptr) >= io->period_size) {
    *events = self.plays ? POLLOUT : POLLIN;
  } else {
    *events = 0;
  }
  return 0;
}

int Close(snd_pcm_ioplug_t* io) {
  // Comes first, as io itself lies inside the object deleted next.
  Stop(io);
  delete &CardStream::Of(io);
  return 0;
}

constexpr snd_pcm_ioplug_callback_t kCallbacks = {.start = Start,
                                                  .stop = Stop,
                                                  .pointer = Pointer,
                                                  .transfer = Transfer,
                                                  .close = Close,
                                                  .hw_params = SetFormat,
                                                  .prepare = Prepare,
                                                  .poll_revents = PollEvents};

void OfferFormats(CardStream& self) {
  const auto offer = [&self](int parameter, unsigned only, unsigned least, unsigned most) {
    // A nonzero `only` pins the parameter, and 0 leaves the range. An only_period of 256 fixes the
    // period at 256 frames; 0 allows 32 frames up to half the largest buffer.
    snd_pcm_ioplug_set_param_minmax(&self.io, parameter, only ? only : least, only ? only : most);
  };
  const unsigned accesses[] = {SND_PCM_ACCESS_RW_INTERLEAVED, SND_PCM_ACCESS_MMAP_INTERLEAVED};
  const unsigned formats[] = {SND_PCM_FORMAT_S16};
  constexpr unsigned kSmallestBytes = 32 * sound::kFrameBytes;
  constexpr unsigned kLargestBytes = Stream::kLargestBuffer * sound::kFrameBytes;
  const SharedWorld::Access world = self.shared.Lock();
  snd_pcm_ioplug_set_param_list(&self.io, SND_PCM_IOPLUG_HW_ACCESS, std::size(accesses), accesses);
  snd_pcm_ioplug_set_param_list(&self.io, SND_PCM_IOPLUG_HW_FORMAT, std::size(formats), formats);
  offer(SND_PCM_IOPLUG_HW_CHANNELS, 0, 2, 2);
  offer(SND_PCM_IOPLUG_HW_RATE, world->only_rate, 8000, 48000);
  offer(SND_PCM_IOPLUG_HW_PERIOD_BYTES, world->only_period * sound::kFrameBytes, kSmallestBytes,
        kLargestBytes / 2);
  offer(SND_PCM_IOPLUG_HW_BUFFER_BYTES, 0, 2 * kSmallestBytes, kLargestBytes);
  offer(SND_PCM_IOPLUG_HW_PERIODS, 0, 2, 1024);
}

int Open(snd_pcm_t** pcm, const char* name, snd_config_t* entry, snd_pcm_stream_t stream,
         int mode) {
  auto self = std::make_unique<CardStream>(WorldPath(entry), stream);
  snd_pcm_ioplug_t& io = self->io;
  io.version = SND_PCM_IOPLUG_VERSION;
  io.name = "Simulated sound card";
  // BOUNDARY_WA is needed because Pointer returns a count that is not wrapped at the buffer size.
  io.flags = SND_PCM_IOPLUG_FLAG_BOUNDARY_WA | SND_PCM_IOPLUG_FLAG_MONOTONIC;
  io.poll_fd = self->ticker.Descriptor();
  io.poll_events = POLLIN;
  io.callback = &kCallbacks;
  io.private_data = self.get();

  // Claimed before Prepare, so that a refused open does not reset a stream that is in use.
  if (!self->shared.Claim(self->plays ? Direction::kPlay : Direction::kCapture)) return -EBUSY;
  // Also stops whatever a killed program has left running.
  int error = Prepare(&io);
  if (error >= 0) error = snd_pcm_ioplug_create(&io, name, stream, mode);
  if (error < 0) return error;
  // Up to here a failure frees the object through self; from now on Close deletes it. The
  // parameters can be set only once the plugin has been created.
  OfferFormats(*self.release());
  *pcm = io.pcm;
  return 0;
}

}  // namespace
}  // namespace rig

extern "C" {

SND_PCM_PLUGIN_DEFINE_FUNC(rig) {
  static_cast<void>(root);
  // The caller is C code and cannot handle an exception, so a std::system_error becomes an error
  // code.
  try {
    return rig::Open(pcmp, name, conf, stream, mode);
  } catch (const std::system_error&) {
    return -ENODEV;
  }
}

SND_PCM_PLUGIN_SYMBOL(rig)
}
