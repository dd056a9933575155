/*
 * Simulates the card and the shaker on demand. `CatchUp` runs the samples due since the last look:
 * each takes a frame from the play stream, passes it through coupling, relay, suspension and
 * structures, stores the result in the history and, while capture moves, feeds the inputs. There
 * is no locking here; callers must hold the world's lock.
 */
#include "tests/rig/world.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rig {
namespace {

constexpr double kMarkerGain = 0.5;

double GainOf(int centibels, bool on) {
  // Hundredths of a dB to an amplitude factor: -1200 gives 10^-0.6, about 0.25. The lowest setting
  // mutes.
  return on && centibels > kLowestCentibels ? std::pow(10, centibels / 2000.0) : 0;
}

void RunOut(Stream& stream) {
  stream.running = false;
  stream.ran_out = true;
  ++stream.xruns;
}

}  // namespace

void World::SetRate(int new_rate) {
  rate = new_rate;
  epoch = Clock::now();
  samples = 0;
  // Cleared before `SetShaker` tunes them, so that no motion carries over from the old rate.
  structures_ = {};
  suspension_ = {};
  for (InputDroop& droop : droops_) droop.Tune(rate);
  SetShaker(shaker);
}

void World::SetShaker(const Shaker& new_shaker) {
  shaker = new_shaker;
  for (int channel : {0, 1}) structures_[channel].Tune(shaker.channels[channel], rate);
  output_coupling_.Tune(shaker.output_coupling_hz, rate);
  suspension_.Tune(shaker.suspension_hz, rate);
}

std::int64_t World::SampleAt(Clock::time_point time) const {
  // A time before the epoch gives a negative number, which callers must allow for.
  return static_cast<std::int64_t>(std::chrono::duration<double>(time - epoch).count() * rate);
}

void World::CatchUp(History& history) {
  const std::int64_t due = SampleAt(Clock::now());
  const bool unity = !has_controls || loop_back;
  // One gain serves the whole stretch, because `Access` catches up before its holder can change a
  // control.
  const double out_gain = unity ? 1 : GainOf(controls.playback_centibels, controls.playback_on);
  const double in_gain = unity ? 1 : GainOf(controls.capture_centibels, controls.capture_on);
  // Dates a sample by its number, not by when it is simulated, so a late look does not shift
  // `last_sound` or `last_drive`.
  const auto sample_time = [this] {
    const std::chrono::duration<double> elapsed(static_cast<double>(samples) / rate);
    return epoch + std::chrono::duration_cast<Clock::duration>(elapsed);
  };

  for (; samples < due && !AtRest(); ++samples) {
    Moment& moment = history[samples % kHistoryLength];
    moment.played = TakeOutput();
    // The capacitor is on the card, ahead of the unit's relay.
    const double coupled = output_coupling_.Step(moment.played.left * out_gain);
    const double drive = drive_connected ? coupled : 0;
    if (moment.played != sound::Frame{}) last_sound = sample_time();
    if (drive != 0) last_drive = sample_time();
    const double table_g = suspension_.Step(drive / shaker.drive_counts_per_g);
    for (int channel : {0, 1}) {
      moment.g[channel] = static_cast<float>(structures_[channel].Step(table_g));
    }
    // `samples` still advances in the loop header, and the history already has this moment.
    if (!capture.Moving()) continue;
    const double marker_gain = marker_inverted ? -kMarkerGain : kMarkerGain;
    // Half of the right output: 1000 counts at unity gain add 500 to the left input, or -500 when
    // inverted.
    const double marker =
        marker_filter && !marker_cut ? moment.played.right * out_gain * marker_gain : 0;
    PutInput(loop_back ? moment.played : Sense(moment, marker, in_gain));
  }
  // Hours of rest take no longer to catch up with than one history of it.
  for (samples = std::max(samples, due - kHistoryLength); samples < due; ++samples) {
    history[samples % kHistoryLength] = {};
  }
}

bool World::AtRest() const {
  // Structures still ringing after both streams stop keep the simulation going sample by sample.
  return !play.Moving() && !capture.Moving() && suspension_.AtRest() &&
         std::ranges::all_of(structures_, &Structure::AtRest);
}

sound::Frame World::TakeOutput() {
  if (!play.Moving()) return {};
  // The program must stay ahead of the card. When the positions meet, the stream runs out and
  // stays silent.
  if (play.card_position < play.program_position) return play.At(play.card_position++);
  RunOut(play);
  return {};
}

void World::PutInput(sound::Frame frame) {
  // The difference is what the program has yet to read. Once that fills the buffer, the frame is
  // dropped and capture stops.
  if (capture.card_position - capture.program_position < capture.buffer) {
    capture.At(capture.card_position++) = frame;
  } else {
    RunOut(capture);
  }
}

sound::Frame World::Sense(const Moment& moment, double marker, double gain) {
  const auto input = [&](int index, double added) {
    const Channel& channel = shaker.channels[index];
    const double millivolts = channel.connected ? moment.g[index] * channel.mv_per_g : 0;
    // At 1 g and 100 mV/g this is 267 counts. A cut sensor still gets the marker, hum and noise.
    double counts = millivolts * kInputCountsPerMv + added;
    if (shaker.input_droop) counts = droops_[index].Step(counts);
    // Noise is added after the gain, so turning the input down does not quieten it.
    counts = counts * gain + noise_(random_) * shaker.noise_counts_rms;
    return static_cast<std::int16_t>(std::lround(std::clamp<double>(counts, INT16_MIN, INT16_MAX)));
  };
  const auto [hz, peak] = shaker.hum;
  // The phase follows the sample number, so the tone runs on without a step between catch-ups.
  const double hum = peak == 0 ? 0 : peak * std::sin(2 * std::numbers::pi * hz * samples / rate);
  return {input(0, marker + hum), input(1, hum)};
}

}  // namespace rig
