/*
 * Decides which sound devices to open by weighing the names in the settings store against the
 * devices present. ChooseDevices tries the stored names first; if either device is absent it looks
 * for a card that both plays and captures, and whatever is still unmatched falls to the system
 * default. The matching helpers return pointers into the caller's DeviceLists, so those lists must
 * stay unchanged while a Match is in use, whereas the resulting DeviceChoice holds its own
 * strings.
 */
#include "engine/device/device_choice.h"

#include <algorithm>
#include <utility>

#include "engine/device/layout.h"
#include "engine/host/card_family.h"
#include "engine/host/store.h"
#include "library/device_store.h"
#include "platform/sound/device.h"

namespace dravek {
namespace {

constexpr std::size_t kLongestName = 63;

// Reading and writing both walk this table, so a row added here is loaded and saved alike.
constexpr std::pair<const char*, std::string DeviceNames::*> kValues[] = {
    {brantle::kInputDeviceValue, &DeviceNames::InputDevice},
    {"InputMixer", &DeviceNames::InputMixer},
    {brantle::kOutputDeviceValue, &DeviceNames::OutputDevice},
    {"OutputMixer", &DeviceNames::OutputMixer}};

std::string DeviceKey() { return brantle::kDeviceKey; }

std::string Cut(const std::string& name) { return name.substr(0, kLongestName); }

bool ContainsAny(const std::string& name, std::initializer_list<const char*> patterns) {
  return std::ranges::any_of(patterns, [&](auto part) { return name.find(part) != name.npos; });
}

/// A card of a family whose mixer and input this engine knows, by the card's own words.
bool IsKnownCard(const std::string& card) {
  return CardFamilyOf(card) != CardFamily{} ||
         ContainsAny(card, {"SB Live!", "Emu10Kx", "EMU10K1", "Sound Blaster"});
}

// Both names are cut because a stored name may have lost its tail. Of several devices that agree
// in their first 63 characters, the first listed is taken; null means none.
const sound::Device* Named(const std::vector<sound::Device>& devices, const std::string& name) {
  const auto found = std::ranges::find_if(
      devices, [&](const sound::Device& device) { return Cut(device.name) == Cut(name); });
  return found == devices.end() ? nullptr : &*found;
}

/// The card's direct device of that direction: "plughw:", whose rate is exact, before "hw:".
const sound::Device* DirectDevice(const std::vector<sound::Device>& devices,
                                  const std::string& card) {
  const sound::Device* best = nullptr;
  for (const sound::Device& device : devices) {
    if (!device.direct || device.card != card) continue;
    // A later device replaces the best one only by being the first "plughw:" found. With "hw:1"
    // listed before "plughw:1" the second wins; among equals the earlier stays.
    if (!best || (device.name.starts_with("plughw:") && !best->name.starts_with("plughw:"))) {
      best = &device;
    }
  }
  return best;
}

/// A pair of devices, of which either may be missing.
struct Match {
  const sound::Device* output = nullptr;
  const sound::Device* input = nullptr;
};

// Returns both devices or neither. A known card ends the search at once, while the first other
// card that qualifies is only remembered, in case no known one follows.
Match FirstDuplexCard(const DeviceLists& devices) {
  Match chosen;
  for (const sound::Device& device : devices.outputs) {
    const Match card{DirectDevice(devices.outputs, device.card),
                     DirectDevice(devices.inputs, device.card)};
    if (!card.output || !card.input) continue;
    if (IsKnownCard(device.card)) return card;
    if (!chosen.output) chosen = card;
  }
  return chosen;
}

/// `chosen`, or else the device of that name, which need not be listed.
sound::Device Or(const sound::Device* chosen, const std::vector<sound::Device>& devices,
                 const std::string& name) {
  if (chosen) return *chosen;
  const sound::Device* listed = Named(devices, name);
  // An unlisted device carries just its name; its other fields keep their defaults.
  return listed ? *listed : sound::Device{.name = name};
}

// The input is looked up only once the output is found, so a non-null input proves that both are
// present. The output may still be set alone.
Match MatchStoredDevices(const DeviceLists& devices, const DeviceNames& names) {
  const sound::Device* output = Named(devices.outputs, names.OutputDevice);
  return {output, output ? Named(devices.inputs, names.InputDevice) : nullptr};
}

}  // namespace

DeviceLists EnumerateDevices() {
  DeviceLists devices{sound::ListDevices(sound::Direction::kPlay),
                      sound::ListDevices(sound::Direction::kCapture)};
  if (devices.outputs.empty()) throw DeviceError("This computer has no sound output device.");
  if (devices.inputs.empty()) throw DeviceError("This computer has no sound input device.");
  // Order decides later ties, since the searches above take the first fit.
  std::ranges::reverse(devices.outputs);
  std::ranges::reverse(devices.inputs);
  return devices;
}

DeviceNames ReadDeviceNames() {
  const host::Settings settings = host::ReadSettings();
  DeviceNames names;
  for (const auto& [value, field] : kValues) {
    names.*field = Cut(settings.Text(DeviceKey(), value).value_or(""));
  }
  return names;
}

bool WriteDeviceNames(const DeviceNames& names, const Reporter& report) {
  return ChangeStore("record the sound devices", report, [&](host::Settings& settings) {
    for (const auto& [value, field] : kValues) settings.Set(DeviceKey(), value, Cut(names.*field));
  });
}

void DetectDevices(const DeviceLists& devices, DeviceNames& names) {
  const Match card = FirstDuplexCard(devices);
  if (!card.output) return;
  names.OutputDevice = card.output->name;
  // The input's name also serves for both mixers, so the mixer lookup in ChooseDevices, which
  // searches the inputs, finds it.
  names.InputDevice = names.InputMixer = names.OutputMixer = card.input->name;
}

bool OnlyThroughServer(const DeviceLists& devices) {
  return !FirstDuplexCard(devices).output &&
         std::ranges::any_of(devices.outputs, &sound::Device::shared);
}

namespace {

/// Only when they change, so that an ordinary start writes nothing.
void WriteStandIns(const DeviceChoice& choice, const Reporter& report) {
  const host::Settings settings = host::ReadSettings();
  const auto stored = [&](const char* value) { return settings.Text(DeviceKey(), value); };
  const std::optional<std::string> output = stored(brantle::kOutputStandInValue);
  const std::optional<std::string> input = stored(brantle::kInputStandInValue);
  if (!choice.stand_in) {
    if (!output && !input) return;
    ChangeStore("forget the stand-in sound devices", report, [](host::Settings& store) {
      store.Remove(DeviceKey(), brantle::kOutputStandInValue);
      store.Remove(DeviceKey(), brantle::kInputStandInValue);
    });
    return;
  }
  if (output == Cut(choice.output) && input == Cut(choice.input)) return;
  ChangeStore("record the stand-in sound devices", report, [&](host::Settings& store) {
    store.Set(DeviceKey(), brantle::kOutputStandInValue, Cut(choice.output));
    store.Set(DeviceKey(), brantle::kInputStandInValue, Cut(choice.input));
  });
}

}  // namespace

DeviceChoice ChooseDevices(const DeviceLists& devices, const Reporter& report) {
  const DeviceNames stored = ReadDeviceNames();
  // One stored name is enough to count as a choice, even if it is only a mixer's.
  const bool chosen = stored != DeviceNames{};
  // A choice that is absent is kept, so that its card is taken again when it returns. Only a first
  // start, which has none, stores what it detects.
  DeviceNames names = stored;
  Match match = MatchStoredDevices(devices, names);
  const bool present = match.input != nullptr;
  if (!present) {
    DetectDevices(devices, names);
    if (!chosen) WriteDeviceNames(names, report);
    // If detection found no card, the names are unchanged: a stored output that is present is then
    // still used, and only the input falls to the default.
    match = MatchStoredDevices(devices, names);
  }

  const std::string fallback(sound::kDefaultDevice);
  const sound::Device output = Or(match.output, devices.outputs, fallback);
  const sound::Device input = Or(match.input, devices.inputs, fallback);
  // After detection this is the detected mixer, not the stored one. A mixer that is not listed
  // gives way to the input itself.
  const sound::Device* mixer = Named(devices.inputs, names.InputMixer);
  const DeviceChoice choice{.output = output.name,
                            .input = input.name,
                            .mixer = mixer ? mixer->name : input.name,
                            .input_card = input.card,
                            .shared_drive = output.shared,
                            .stand_in = chosen && !present};
  if (choice.stand_in) {
    report("The chosen sound devices, \"" + stored.OutputDevice + "\" and \"" + stored.InputDevice +
           "\", are not both present. \"" + choice.output + "\" and \"" + choice.input +
           "\" stand in.");
  }
  WriteStandIns(choice, report);
  return choice;
}

}  // namespace dravek
