// The card's mixer controls, as an ALSA control plugin.

#include <alsa/asoundlib.h>
#include <alsa/control_external.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "tests/rig/plugin.h"
#include "tests/rig/shared_world.h"

namespace rig {
namespace {

using namespace std::chrono_literals;

/// Either a volume, which counts up from 0 at `lowest`, or a switch.
struct Element {
  std::string_view name;
  // Set for a volume and null for a switch, which uses the pointer below instead; Read and Write
  // choose by this.
  int CardControls::*volume = nullptr;
  int lowest = 0;
  int highest = 1;
  bool CardControls::*on = nullptr;

  // Tone controls start at 0 and so get no decibel scale.
  bool InDecibels() const { return lowest == kLowestCentibels; }
  // ALSA sees values from 0 upwards, so the lowest setting is subtracted here and added back in
  // Write.
  long Read(const CardControls& controls) const {
    return volume ? controls.*volume - lowest : controls.*on;
  }
  void Write(CardControls& controls, long value) const {
    if (volume) controls.*volume = static_cast<int>(value) + lowest;
    if (on) controls.*on = value != 0;
  }
};

// A position in this table is also the element's key and its index in the written flags, and its
// number for ALSA less one.
constexpr std::array<Element, 6> kElements = {{
    {"Master Playback Volume", &CardControls::playback_centibels, kLowestCentibels, 600},
    {.name = "Master Playback Switch", .on = &CardControls::playback_on},
    {"Capture Volume", &CardControls::capture_centibels, kLowestCentibels, 1200},
    {.name = "Capture Switch", .on = &CardControls::capture_on},
    {"Tone Control - Bass", &CardControls::bass, 0, 40},
    {"Tone Control - Treble", &CardControls::treble, 0, 40},
}};

/// Steps of 0.01 dB, the lowest being silence.
constexpr unsigned kLowestIsMute = 0x10000;
// ALSA's layout for such a scale: type, length in bytes, minimum in 0.01 dB, then the step with
// the mute flag above it.
constexpr unsigned kDecibelScale[] = {SND_CTL_TLVT_DB_SCALE, 2 * sizeof(unsigned),
                                      static_cast<unsigned>(kLowestCentibels), 1 | kLowestIsMute};

// State of one open handle. What was announced starts as the controls at opening, so a program
// hears only of later changes; it is initialized from the shared world, which must therefore be
// declared first.
struct CardMixer {
  explicit CardMixer(const std::string& path) : shared(path), announced(shared.Lock()->controls) {}

  static CardMixer& Of(snd_ctl_ext_t* ext) { return *static_cast<CardMixer*>(ext->private_data); }

  SharedWorld shared;
  CardControls announced;
  /// Such a change is announced even when another program has undone it before the next look.
  std::array<bool, kElements.size()> written{};
  // Wakes a polling program every 100 ms to compare the controls, which other processes can
  // change.
  Ticker ticker{100ms};
  snd_ctl_ext_t ext{};
};

int Count(snd_ctl_ext_t*) { return kElements.size(); }

int Identify(snd_ctl_ext_t*, unsigned index, snd_ctl_elem_id_t* id) {
  snd_ctl_elem_id_set_interface(id, SND_CTL_ELEM_IFACE_MIXER);
  // Passing data() as a C string works because the names are literals, which end in a null
  // character.
  snd_ctl_elem_id_set_name(id, kElements.at(index).name.data());
  return 0;
}

snd_ctl_ext_key_t Find(snd_ctl_ext_t*, const snd_ctl_elem_id_t* id) {
  const auto found = std::ranges::find(kElements, snd_ctl_elem_id_get_name(id), &Element::name);
  if (found == kElements.end()) return SND_CTL_EXT_KEY_NOT_FOUND;
  // Numbers start at 1 since ALSA takes 0 as no number.
  const snd_ctl_ext_key_t key = found - kElements.begin();
  // A driver fills in the element's number, and ALSA needs it to ask for the decibel scale.
  snd_ctl_elem_id_set_numid(const_cast<snd_ctl_elem_id_t*>(id), key + 1);
  return key;
}

int Describe(snd_ctl_ext_t*, snd_ctl_ext_key_t key, int* type, unsigned* access, unsigned* count) {
  const Element& element = kElements[key];
  *type = element.volume ? SND_CTL_ELEM_TYPE_INTEGER : SND_CTL_ELEM_TYPE_BOOLEAN;
  *access = SND_CTL_EXT_ACCESS_READWRITE;
  if (element.InDecibels()) *access |= SND_CTL_EXT_ACCESS_TLV_READ;
  *count = 1;
  return 0;
}

int Range(snd_ctl_ext_t*, snd_ctl_ext_key_t key, long* least, long* most, long* step) {
  *least = 0;
  *most = kElements[key].highest - kElements[key].lowest;
  *step = 1;
  return 0;
}

int Read(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* value) {
  *value = kElements[key].Read(CardMixer::Of(ext).shared.Lock()->controls);
  return 0;
}

int Write(snd_ctl_ext_t* ext, snd_ctl_ext_key_t key, long* value) {
  const Element& element = kElements[key];
  // Held to the end of the function, so that no other program can change the value between the
  // comparison and the write.
  const SharedWorld::Access world = CardMixer::Of(ext).shared.Lock();
  // A card that has failed for playing rejects changes to its mixer as well.
  if (world->play.fault == Fault::kFailed) return -ENODEV;
  if (*value < 0 || *value > element.highest - element.lowest) return -EINVAL;
  const bool changed = element.Read(world->controls) != *value;
  element.Write(world->controls, *value);
  CardMixer::Of(ext).written[key] |= changed;
  // ALSA expects 1 for a changed value and 0 for one that was already set.
  return changed;
}

/// As on a real card, a program hears of its own changes too.
int ReadEvent(snd_ctl_ext_t* ext, snd_ctl_elem_id_t* id, unsigned* mask) {
  CardMixer& self = CardMixer::Of(ext);
  // Done before looking, so that a later tick wakes the program again.
  self.ticker.Acknowledge();
  const CardControls controls = self.shared.Lock()->controls;
  for (unsigned index = 0; index < kElements.size(); ++index) {
    const Element& element = kElements[index];
    // Cleared as it is read, so one write is announced once.
    const bool written = std::exchange(self.written[index], false);
    if (!written && element.Read(controls) == element.Read(self.announced)) continue;
    // Marks this element as told. Each call reports a single element: if a volume and a switch
    // have changed, two calls return 1 and the third returns -EAGAIN.
    element.Write(self.announced, element.Read(controls));
    Identify(ext, index, id);
    *mask = SND_CTL_EVENT_MASK_VALUE;
    return 1;
  }
  return -EAGAIN;
}

// The ext structure lies inside the object deleted here, so nothing may use it afterwards.
void Close(snd_ctl_ext_t* ext) { delete &CardMixer::Of(ext); }

constexpr snd_ctl_ext_callback_t kCallbacks = {.close = Close,
                                               .elem_count = Count,
                                               .elem_list = Identify,
                                               .find_elem = Find,
                                               .get_attribute = Describe,
                                               .get_integer_info = Range,
                                               .read_integer = Read,
                                               .write_integer = Write,
                                               .read_event = ReadEvent};

int Open(snd_ctl_t** handle, const char* name, snd_config_t* entry, int mode) {
  // Owned here until ALSA has accepted the plugin, so that the early returns free it.
  auto self = std::make_unique<CardMixer>(WorldPath(entry));
  // A card set up without controls then looks as if it had no mixer device.
  if (!self->shared.Lock()->has_controls) return -ENOENT;
  snd_ctl_ext_t& ext = self->ext;
  ext.version = SND_CTL_EXT_VERSION;
  for (char* text : {ext.id, ext.driver, ext.name, ext.longname, ext.mixername}) {
    std::strcpy(text, "Rig");
  }
  snd_config_t* card = nullptr;
  const char* words = nullptr;
  // The card's name is optional in the configuration. Without it the long name stays "Rig", and
  // one that is too long is cut to fit.
  if (snd_config_search(entry, "card", &card) >= 0 && snd_config_get_string(card, &words) >= 0) {
    std::snprintf(ext.longname, sizeof ext.longname, "%s", words);
  }
  // ALSA polls this descriptor and calls ReadEvent when it is ready.
  ext.poll_fd = self->ticker.Descriptor();
  ext.callback = &kCallbacks;
  ext.private_data = self.get();
  ext.tlv.p = kDecibelScale;
  // Only success hands the object over: from then on Close deletes it.
  const int error = snd_ctl_ext_create(&ext, name, mode);
  if (error < 0) return error;
  *handle = self.release()->ext.handle;
  return 0;
}

}  // namespace
}  // namespace rig

extern "C" {

SND_CTL_PLUGIN_DEFINE_FUNC(rig) {
  static_cast<void>(root);
  // ALSA calls this from C, so a system error, such as from opening the shared world, is turned
  // into an error code here.
  try {
    return rig::Open(handlep, name, conf, mode);
  } catch (const std::system_error&) {
    return -ENODEV;
  }
}

// Exports the symbol by which ALSA checks the plugin's interface version when loading it.
SND_CTL_PLUGIN_SYMBOL(rig)
}
