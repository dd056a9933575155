/*
 * Finds one settable control of a card through ALSA and reads, sets and restores it. Knob::Find
 * fixes the control's range and channel count, on which the later reads and writes depend. Three
 * snapshots of the channel values drive the rest: as found, as we left them, and as last seen.
 * Knob::Write refreshes the last two, so our own changes do not pass for another program's.
 */
#include "platform/sound/knob.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>
#include <utility>

#include "platform/sound/pcm.h"

namespace sound {
namespace {

/// ALSA counts hundredths of a decibel.
constexpr double kStepsPerDecade = 2000;

}  // namespace

std::string ControlsName(const std::string& device) {
  constexpr std::string_view kCardKey = "CARD=";
  const std::size_t colon = device.find(':');
  if (colon == std::string::npos) return device;
  const std::size_t key = device.find(kCardKey, colon);
  // The key may follow other arguments: "hw:DEV=0,CARD=PCH" still gives "hw:PCH". Without it the
  // first argument is the card.
  const std::size_t card = key == std::string::npos ? colon + 1 : key + kCardKey.size();
  // Without a comma the count is huge, and `substr` stops at the end of the name.
  return "hw:" + device.substr(card, device.find(',', card) - card);
}

CardHandle OpenCardOf(const std::string& device) {
  SilenceAlsaMessages();
  snd_ctl_t* card = nullptr;
  if (snd_ctl_open(&card, ControlsName(device).c_str(), SND_CTL_NONBLOCK) < 0) return nullptr;
  // Plugins take no notice of the mode they were opened with.
  snd_ctl_nonblock(card, 1);
  // Without a subscription the handle would never report a change.
  snd_ctl_subscribe_events(card, 1);
  return {card, snd_ctl_close};
}

std::optional<Knob> Knob::Find(const CardHandle& card, const std::string& name) {
  snd_ctl_elem_id_t* id = nullptr;
  if (!card || snd_ctl_elem_id_malloc(&id) < 0) return std::nullopt;
  Knob knob;
  knob.card_ = card;
  knob.name_ = std::string(snd_ctl_name(card.get())) + ": " + name;
  // Owned from here on, so the early returns below free it. Copies of the knob share it.
  knob.id_ = {id, snd_ctl_elem_id_free};
  snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
  snd_ctl_elem_id_set_name(id, name.c_str());

  snd_ctl_elem_info_t* info;
  snd_ctl_elem_info_alloca(&info);
  snd_ctl_elem_info_set_id(info, id);
  if (snd_ctl_elem_info(card.get(), info) < 0 || !snd_ctl_elem_info_is_writable(info)) {
    return std::nullopt;
  }
  const snd_ctl_elem_type_t type = snd_ctl_elem_info_get_type(info);
  // A switch keeps the default range of 0 to 1.
  if (type == SND_CTL_ELEM_TYPE_INTEGER) {
    knob.lowest_ = snd_ctl_elem_info_get_min(info);
    knob.highest_ = snd_ctl_elem_info_get_max(info);
  } else if (type != SND_CTL_ELEM_TYPE_BOOLEAN) {
    return std::nullopt;
  }
  knob.channels_ = snd_ctl_elem_info_get_count(info);
  // Equal snapshots make a fresh knob count as unmoved.
  knob.found_ = knob.left_at_ = knob.last_seen_ = knob.Read();
  // An empty range would make `Position` divide by zero.
  if (knob.found_.empty() || knob.highest_ <= knob.lowest_) return std::nullopt;
  return knob;
}

// The first channel speaks for all. A knob that cannot be read counts as being at its lowest.
double Knob::Position() const {
  return static_cast<double>(FirstValue() - lowest_) / static_cast<double>(highest_ - lowest_);
}

bool Knob::SetPosition(double position) {
  const double travel = std::clamp(position, 0.0, 1.0) * static_cast<double>(highest_ - lowest_);
  // On a range of 0 to 87, a position of 0.5 travels 43.5 and lands on 44.
  return Write(Values(channels_, lowest_ + std::lround(travel)));
}

double Knob::Gain() const {
  long steps = 0;
  if (snd_ctl_convert_to_dB(card_.get(), id_.get(), FirstValue(), &steps) < 0) return Position();
  // -2000 steps are -20 dB, a factor of 0.1.
  return std::pow(10, static_cast<double>(steps) / kStepsPerDecade);
}

bool Knob::SetGain(double gain) {
  // Zero has no logarithm, so silence is the bottom of the travel.
  if (gain <= 0) return SetPosition(0);
  const long steps = std::lround(kStepsPerDecade * std::log10(gain));
  long value = 0;
  if (snd_ctl_convert_from_dB(card_.get(), id_.get(), steps, &value, 0) < 0) {
    // The same fallback as in `Gain`, so that what is set reads back alike. Gains above 1 end at
    // the top.
    return SetPosition(gain);
  }
  return Write(Values(channels_, value));
}

bool Knob::TakeChange() {
  // A failed read is remembered but not reported. The next good one differs from it and is.
  const Values before = std::exchange(last_seen_, Read());
  return last_seen_ != before && !last_seen_.empty();
}

std::string Knob::Found() const {
  std::string text;
  for (const long value : found_) text += (text.empty() ? "" : " ") + std::to_string(value);
  return text;
}

void Knob::AssumeFound(const std::string& text) {
  std::istringstream numbers(text);
  const Values values(std::istream_iterator<long>(numbers), {});
  const auto in_range = [this](long value) { return value >= lowest_ && value <= highest_; };
  // `Write` takes one value for each channel, so a list of another length must not get in.
  if (values.size() == channels_ && std::ranges::all_of(values, in_range)) found_ = values;
}

void Knob::GiveBack() {
  if (taken_) Write(found_);
}

Knob::Values Knob::Read() const {
  snd_ctl_elem_value_t* element;
  snd_ctl_elem_value_alloca(&element);
  snd_ctl_elem_value_set_id(element, id_.get());
  if (snd_ctl_elem_read(card_.get(), element) < 0) return {};
  Values values(channels_);
  for (unsigned i = 0; i < channels_; ++i) values[i] = snd_ctl_elem_value_get_integer(element, i);
  return values;
}

long Knob::FirstValue() const {
  const Values values = Read();
  return values.empty() ? lowest_ : values.front();
}

bool Knob::Write(const Values& values) {
  snd_ctl_elem_value_t* element;
  snd_ctl_elem_value_alloca(&element);
  snd_ctl_elem_value_set_id(element, id_.get());
  for (unsigned i = 0; i < channels_; ++i) snd_ctl_elem_value_set_integer(element, i, values[i]);
  // Set before the attempt, so that `GiveBack` also follows a write that failed.
  taken_ = true;
  if (snd_ctl_elem_write(card_.get(), element) < 0) return false;
  // Read back, because a driver may round.
  left_at_ = last_seen_ = Read();
  return true;
}

}  // namespace sound
