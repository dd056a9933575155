/*
 * Opens an ALSA device without blocking and moves stereo frames through it. Pcm::Open connects,
 * sets the format and then the thresholds, in that order, and turns the first lasting error into a
 * sentence. From then on Write and Read move what fits at once and return 0 when nothing does, so
 * the caller does the waiting. Prepare readies the stream again after Drop or an underrun.
 */
#include "platform/sound/pcm.h"

#include <cmath>
#include <mutex>
#include <utility>

namespace sound {
namespace {

using namespace std::chrono_literals;

constexpr unsigned kChannels = 2;
// Only a wish: the card may settle on a period near it.
constexpr auto kPeriod = 10ms;

void IgnoreMessage(const char*, int, const char*, int, const char*, ...) {}

// In non-blocking mode this code means "not now", which callers see as zero frames. Other errors
// stay negative.
Frames NoneIfBusy(Frames result) { return result == -EAGAIN ? 0 : result; }

}  // namespace

void SilenceAlsaMessages() {
  // The handler belongs to the whole process, and several threads may open devices at once.
  static std::once_flag once;
  std::call_once(once, snd_lib_error_set_handler, IgnoreMessage);
}

Pcm::Pcm(std::string name, Direction direction, int rate)
    : name_(std::move(name)), direction_(direction), rate_(rate) {}

Opened<Pcm> Pcm::Open(const std::string& name, Direction direction, int rate,
                      std::chrono::milliseconds buffer) {
  std::unique_ptr<Pcm> pcm(new Pcm(name, direction, rate));
  int error = pcm->Connect(name);
  if (error >= 0) {
    // If the converter cannot be opened either, `error` still holds the card's own refusal, which
    // is what gets reported.
    error = pcm->SetFormat(buffer);
    // Few cards run at 8000 Hz by themselves; ALSA's converter can stand in front of any.
    if (error < 0 && pcm->Connect("plug:'" + name + "'") >= 0) error = pcm->SetFormat(buffer);
  }
  if (error >= 0) error = pcm->SetThresholds();
  if (error < 0) return {nullptr, pcm->Explain(error)};
  return {std::move(pcm)};
}

bool Pcm::Exists(const std::string& name, Direction direction) {
  // No format is set, so the rate does not matter. The temporary closes the device again at once.
  const int error = Pcm(name, direction, 0).Connect(name);
  // A busy device is there, only in use.
  return error >= 0 || error == -EBUSY;
}

int Pcm::Connect(const std::string& name) {
  SilenceAlsaMessages();
  // Closed before the next open, or the second attempt in `Open` could find the card busy with our
  // own first one.
  handle_.reset();
  const auto stream =
      direction_ == Direction::kPlay ? SND_PCM_STREAM_PLAYBACK : SND_PCM_STREAM_CAPTURE;
  snd_pcm_t* handle = nullptr;
  const int error = snd_pcm_open(&handle, name.c_str(), stream, SND_PCM_NONBLOCK);
  if (error >= 0) handle_.reset(handle);
  return error;
}

int Pcm::SetFormat(std::chrono::milliseconds buffer) {
  snd_pcm_t* pcm = handle_.get();
  snd_pcm_hw_params_t* params;
  snd_pcm_hw_params_alloca(&params);
  int error = snd_pcm_hw_params_any(pcm, params);
  // Interleaved samples match the layout of `Frame`, left before right.
  if (error >= 0) error = snd_pcm_hw_params_set_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED);
  if (error >= 0) error = snd_pcm_hw_params_set_format(pcm, params, SND_PCM_FORMAT_S16);
  if (error >= 0) error = snd_pcm_hw_params_set_channels(pcm, params, kChannels);
  // Exactly this rate or an error, which sends `Open` to the converter. A nearby rate would shift
  // the pitch.
  if (error >= 0) error = snd_pcm_hw_params_set_rate(pcm, params, rate_, 0);
  if (error < 0) return error;

  snd_pcm_uframes_t period_frames = FramesIn(kPeriod);
  snd_pcm_uframes_t buffer_frames = FramesIn(buffer);
  snd_pcm_hw_params_set_period_size_near(pcm, params, &period_frames, nullptr);
  snd_pcm_hw_params_set_buffer_size_near(pcm, params, &buffer_frames);
  error = snd_pcm_hw_params(pcm, params);
  // The sizes asked for above may have been adjusted, so the real ones are read back.
  if (error >= 0) error = snd_pcm_get_params(pcm, &buffer_frames, &period_frames);
  period_ = static_cast<Frames>(period_frames);
  buffer_ = static_cast<Frames>(buffer_frames);
  return error;
}

int Pcm::SetThresholds() {
  if (direction_ != Direction::kPlay) return 0;
  snd_pcm_t* pcm = handle_.get();
  snd_pcm_sw_params_t* params;
  snd_pcm_sw_params_alloca(&params);
  snd_pcm_uframes_t boundary = 0;
  int error = snd_pcm_sw_params_current(pcm, params);
  if (error >= 0) error = snd_pcm_sw_params_get_boundary(params, &boundary);
  // Playing starts by itself once a full period has been written.
  if (error >= 0) error = snd_pcm_sw_params_set_start_threshold(pcm, params, period_);
  // A card notices an underrun only at the end of a period. Have the driver wipe what was played,
  // or the rest of that period would be old drive.
  if (error >= 0) error = snd_pcm_sw_params_set_silence_threshold(pcm, params, 0);
  // A size of the whole boundary, together with a threshold of 0, is what makes ALSA silence
  // played frames continuously.
  if (error >= 0) error = snd_pcm_sw_params_set_silence_size(pcm, params, boundary);
  if (error >= 0) error = snd_pcm_sw_params(pcm, params);
  return error;
}

Frames Pcm::FramesIn(std::chrono::nanoseconds time) const {
  // 10 ms at 11025 Hz are 110.25 frames, rounded to 110.
  return std::llround(std::chrono::duration<double>(time).count() * rate_);
}

std::chrono::nanoseconds Pcm::TimeOf(Frames frames) const {
  // Multiplies first to keep the precision: one frame at 48000 Hz is 20833 ns.
  return std::chrono::nanoseconds(1s) * frames / rate_;
}

int Pcm::Prepare() {
  // Discards what is still queued, so a running stream can be prepared too.
  Drop();
  return snd_pcm_prepare(handle_.get());
}

int Pcm::Start() {
  // The start threshold may have started it already, which is no error. This is needed when less
  // than a period was written.
  return snd_pcm_state(handle_.get()) == SND_PCM_STATE_PREPARED ? snd_pcm_start(handle_.get()) : 0;
}

void Pcm::Drop() { snd_pcm_drop(handle_.get()); }

Pcm::Progress Pcm::Ask() {
  snd_pcm_sframes_t available = 0;
  snd_pcm_sframes_t delay = 0;
  // One call for both, so that the two counts belong to the same moment.
  int error = snd_pcm_avail_delay(handle_.get(), &available, &delay);
  // Plugins do not agree on the code for an xrun, but they do on the state.
  if (error < 0 && snd_pcm_state(handle_.get()) == SND_PCM_STATE_XRUN) error = -EPIPE;
  return {error, available, delay};
}

// May take fewer frames than offered; the caller keeps the rest.
Frames Pcm::Write(std::span<const Frame> frames) {
  return NoneIfBusy(snd_pcm_writei(handle_.get(), frames.data(), frames.size()));
}

Frames Pcm::Read(std::span<Frame> frames) {
  return NoneIfBusy(snd_pcm_readi(handle_.get(), frames.data(), frames.size()));
}

// Names the device as the caller did, even when the converter was tried: Cannot play through
// "default": Device or resource busy.
std::string Pcm::Explain(Frames error) const {
  return (direction_ == Direction::kPlay ? "Cannot play through \"" : "Cannot capture from \"") +
         name_ + "\": " + snd_strerror(static_cast<int>(error)) + ".";
}

}  // namespace sound
