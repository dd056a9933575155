/*
 * Joins a software gain and a card's own knobs into one mixer. Master, wave and mute take effect
 * in the shared OutputGain, while the card's playback knobs are held at unity and on; line-in and
 * tone go to the card. Each control has a Setting with its value and knobs, which CardMixer::Set
 * stores and then pushes out through Hold. Card events make the epoll descriptor readable, and
 * TakeChanges drains them before it asks the knobs which of them moved. The destructor gives the
 * knobs back.
 */
#include "platform/sound/mixer.h"

#include <sys/epoll.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <utility>

#include "platform/host/descriptor.h"
#include "platform/sound/knob.h"

namespace sound {
namespace {

// Some card families address controls by fixed low ids, of which only the first two mean the same
// here. The others keep clear of them.
enum : ControlId { kMaster = 1, kMute = 2, kWave = 101, kLineIn, kBass, kTreble };

// Where a tone control starts when the card has none of its own.
constexpr std::uint32_t kMiddleLevel = kFullLevel / 2;

using Names = std::initializer_list<std::string>;

// The ids used here must all have an entry in the mixer's settings, or `Get` and `Set` will refuse
// them.
Line Speakers() {
  return {.name = "Speakers",
          .type = LineType::kSpeakers,
          .id = kFirstDestinationId,
          .controls = {{kMaster, ControlType::kVolume},
                       {kMute, ControlType::kMute},
                       {kBass, ControlType::kBass},
                       {kTreble, ControlType::kTreble}},
          .sources = {{"Wave", LineType::kWaveOut, 0, {{kWave, ControlType::kVolume}}},
                      {"Line In", LineType::kLineIn, 1, {{kLineIn, ControlType::kVolume}}}}};
}

// The result keeps the order of `names`, so its front is the most preferred. A null card gives an
// empty list.
std::vector<Knob> FindAll(const CardHandle& card, Names names, const std::string& ending = "") {
  std::vector<Knob> knobs;
  for (const std::string& name : names) {
    if (std::optional<Knob> knob = Knob::Find(card, name + ending)) knobs.push_back(*knob);
  }
  return knobs;
}

std::vector<Knob> FindFirst(const CardHandle& card, Names names, const std::string& ending = "") {
  std::vector<Knob> knobs = FindAll(card, names, ending);
  // `begin() + 1` is valid only when there is a first knob to keep.
  if (!knobs.empty()) knobs.erase(knobs.begin() + 1, knobs.end());
  return knobs;
}

/// The stages between the samples and the line output. A card that has them keeps its loudspeaker
/// and headphones as they are; on one that has not, those are the output.
std::vector<Knob> FindPlayback(const CardHandle& card, const std::string& ending) {
  std::vector<Knob> knobs = FindAll(card, {"Master", "PCM", "Wave", "Front", "Line Out"}, ending);
  return knobs.empty() ? FindAll(card, {"Speaker", "Headphone"}, ending) : knobs;
}

// Volume and switch are looked up by separate calls, so they may come from different names.
std::vector<Knob> FindCapture(const CardHandle& card, const std::string& ending) {
  return FindFirst(card, {"Capture", "Line Capture", "PCM Capture", "Mic Capture"}, ending);
}

std::vector<Knob> FindTone(const CardHandle& card, const std::string& band) {
  return FindFirst(card, {"Tone Control - " + band, band + " Playback Volume", band});
}

std::uint32_t ToLevel(double value) {
  // Clamped first, because a knob may amplify: +6 dB on master would come to about twice the full
  // level.
  return static_cast<std::uint32_t>(std::lround(std::clamp<double>(value, 0, kFullLevel)));
}

/// One of our controls, and the card's own that stand behind it.
struct Setting {
  std::uint32_t value = 0;
  std::vector<Knob> volumes;
  std::vector<Knob> switches;  ///< Held on.

  // One knob out of place is enough, a switch as much as a volume.
  bool Moved() const {
    return std::ranges::any_of(volumes, &Knob::Moved) ||
           std::ranges::any_of(switches, &Knob::Moved);
  }

  template <typename Action>
  void ForEachKnob(Action action) {
    std::ranges::for_each(switches, action);
    std::ranges::for_each(volumes, action);
  }
};

/// What the card's own volume amounts to in the units of our control.
std::uint32_t LevelOf(ControlId control, const Knob& volume) {
  switch (control) {
    case kMaster: return ToLevel(volume.Gain() * kFullLevel);
    // 0 dB reads as 17760, and +6 dB as 35436.
    case kLineIn: return ToLevel(volume.Gain() * kUnityLineIn);
    default: return ToLevel(volume.Position() * kFullLevel);
  }
}

bool SetLevel(ControlId control, Knob& volume, double level) {
  switch (control) {
    // The level is ignored: `OutputGain` already applies it, and turning the card down too would
    // attenuate twice.
    case kMaster: return volume.SetGain(1);
    // A level of 8880 asks for half the signal, about -6 dB.
    case kLineIn: return volume.SetGain(level / kUnityLineIn);
    default: return volume.SetPosition(level / kFullLevel);
  }
}

class CardMixer final : public Mixer {
 public:
  CardMixer(const std::string& play_device, const std::string& capture_device,
            std::shared_ptr<OutputGain> gain)
      : gain_(gain ? std::move(gain) : std::make_shared<OutputGain>()) {
    const CardHandle out = Watch(OpenCardOf(play_device));
    // One device for both directions shares a handle, so its events are read and watched once.
    const CardHandle in = capture_device == play_device ? out : Watch(OpenCardOf(capture_device));
    // Starting values come from `gain_`, so levels already set there survive the opening of a
    // mixer.
    settings_ = {
        {kMaster, {gain_->master, FindPlayback(out, " Playback Volume")}},
        {kMute, {gain_->muted, {}, FindPlayback(out, " Playback Switch")}},
        {kWave, {gain_->wave}},
        {kLineIn, {kUnityLineIn, FindCapture(in, " Volume"), FindCapture(in, " Switch")}},
        {kBass, {kMiddleLevel, FindTone(out, "Bass")}},
        {kTreble, {kMiddleLevel, FindTone(out, "Treble")}},
    };
    // These adopt what the card is set to, and its knobs stay untouched until `Set`.
    for (ControlId control : {kLineIn, kBass, kTreble}) {
      Setting& setting = settings_[control];
      if (!setting.volumes.empty()) setting.value = LevelOf(control, setting.volumes.front());
    }
    Hold(kMaster);
    Hold(kMute);
  }

  // Runs before the members go, while the knobs and their cards are still there. Knobs that were
  // never set are left alone.
  ~CardMixer() override { ForEachKnob(&Knob::GiveBack); }

  const std::vector<Line>& Destinations() const override { return destinations_; }

  std::optional<std::uint32_t> Get(ControlId control) override {
    // Must come first, since `[]` would add an entry for an unknown id.
    if (!settings_.contains(control)) return std::nullopt;
    const Setting& setting = settings_[control];
    if (!setting.Moved()) return setting.value;
    // Mute has no volumes, so after a switch has moved its stored 0 reads as 1.
    const std::uint32_t level =
        setting.volumes.empty() ? setting.value : LevelOf(control, setting.volumes.front());
    // The level does not show every change: a switch, or one channel alone.
    return level != setting.value ? level : level ^ 1;
  }

  bool Set(ControlId control, std::uint32_t value) override {
    if (!settings_.contains(control)) return false;
    // Mute goes no higher than 1, so 5 is stored as 1.
    value = std::min(value, control == kMute ? 1 : kFullLevel);
    // Stays stored even when the card refuses it and this returns false.
    settings_[control].value = value;
    if (control == kMaster) gain_->master = value;
    if (control == kWave) gain_->wave = value;
    if (control == kMute) gain_->muted = value != 0;
    return Hold(control);
  }

  int ChangeDescriptor() const override { return changes_.Get(); }

  std::vector<ControlId> TakeChanges() override {
    std::vector<ControlId> changed;
    // Without events no knob is read. An event may also stem from our own write, which the
    // comparison below filters out.
    if (!DrainEvents()) return changed;
    for (auto& [control, setting] : settings_) {
      bool any = false;
      // `|=` asks every knob even after one has changed. A knob passed over would keep its old
      // snapshot and report the same change in a later call.
      setting.ForEachKnob([&any](Knob& knob) { any |= knob.TakeChange(); });
      if (any) changed.push_back(control);
    }
    return changed;
  }

  CardState CardAsFound() override {
    CardState state;
    ForEachKnob([&](const Knob& knob) { state[knob.Name()] = knob.Found(); });
    return state;
  }

  void AssumeFound(const CardState& state) override {
    ForEachKnob([&](Knob& knob) {
      // Knobs that `state` does not name keep what was found at opening.
      if (state.contains(knob.Name())) knob.AssumeFound(state.at(knob.Name()));
    });
  }

 private:
  void ForEachKnob(const std::function<void(Knob&)>& action) {
    for (auto& [control, setting] : settings_) setting.ForEachKnob(action);
  }

  /// Brings the card's own controls in line with ours.
  bool Hold(ControlId control) {
    Setting& setting = settings_[control];
    bool held = true;
    // A failure does not end the loop, so the remaining knobs are still set. With no knobs at all
    // the result is true: the value is merely stored.
    for (Knob& volume : setting.volumes) held &= SetLevel(control, volume, setting.value);
    // On even while muted, because the silence comes from `OutputGain`.
    for (Knob& on : setting.switches) held &= on.SetPosition(1);
    return held;
  }

  CardHandle Watch(CardHandle card) {
    // A device without controls stays null, and its settings simply get no knobs.
    if (!card) return card;
    ChangeWatch(EPOLL_CTL_ADD, card);
    watched_.push_back(card);
    return card;
  }

  void ChangeWatch(int operation, const CardHandle& card) {
    pollfd source{};
    // A card that does not give exactly one descriptor is not polled, but `DrainEvents` still
    // reads it.
    if (snd_ctl_poll_descriptors(card.get(), &source, 1) != 1) return;
    epoll_event readable{.events = EPOLLIN};
    ::epoll_ctl(changes_.Get(), operation, source.fd, &readable);
  }

  /// Whether there were any.
  bool DrainEvents() {
    snd_ctl_event_t* event;
    snd_ctl_event_alloca(&event);
    bool any = false;
    // Reads each card until it has no more, or the descriptor would stay readable. This relies on
    // the non-blocking mode set in `OpenCardOf`. The knobs of a lost card keep its handle open.
    std::erase_if(watched_, [&](const CardHandle& card) {
      int result = 0;
      while ((result = snd_ctl_read(card.get(), event)) > 0) any = true;
      // An unplugged card stays readable for ever, and would keep the event loop spinning.
      const bool lost = result < 0 && result != -EAGAIN;
      if (lost) ChangeWatch(EPOLL_CTL_DEL, card);
      return lost;
    });
    return any;
  }

  const std::vector<Line> destinations_{Speakers()};
  const std::shared_ptr<OutputGain> gain_;
  // Gathers the descriptors of up to two cards behind the single one that the event loop watches.
  const host::Descriptor changes_{::epoll_create1(EPOLL_CLOEXEC)};
  std::vector<CardHandle> watched_;
  std::map<ControlId, Setting> settings_;
};

}  // namespace

// A null `gain` is replaced by one of the mixer's own, so levels are still stored.
std::unique_ptr<Mixer> OpenMixer(const std::string& play_device, const std::string& capture_device,
                                 std::shared_ptr<OutputGain> gain) {
  return std::make_unique<CardMixer>(play_device, capture_device, std::move(gain));
}

}  // namespace sound
