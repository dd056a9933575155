#include "engine/device/device_choice.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/device/layout.h"
#include "engine/host/store.h"
#include "platform/sound/device.h"

namespace dravek {
namespace {

constexpr std::size_t kLongestName = 63;

constexpr std::pair<const char*, std::string DeviceNames::*> kValues[] = {
    {"InputDevice", &DeviceNames::InputDevice},
    {"InputMixer", &DeviceNames::InputMixer},
    {"OutputDevice", &DeviceNames::OutputDevice},
    {"OutputMixer", &DeviceNames::OutputMixer}};

std::string DeviceKey() { return MachineKey(R"(Software\Tolvane, Inc.\DSPEngine)"); }

std::string Cut(const std::string& name) { return name.substr(0, kLongestName); }

bool ContainsAny(const std::string& name, std::initializer_list<const char*> patterns) {
  return std::ranges::any_of(patterns, [&](auto part) { return name.find(part) != name.npos; });
}

bool IsKnownMixer(const std::string& name) {
  return ContainsAny(name, {"SB Live!", "Emu10Kx", "Audigy", "High Definition Audio", "Realtek"});
}

bool IsKnownInput(const std::string& name) {
  return IsKnownMixer(name) || ContainsAny(name, {"Sound Blaster"});
}

// An HD-audio card also has digital and headphone outputs, which cannot drive the amplifier.
bool IsKnownOutput(const std::string& name) {
  return ContainsAny(name, {"SB Live!", "Emu10Kx", "Audigy", "Sound Blaster", "Realtek"}) ||
         (ContainsAny(name, {"High Definition Audio"}) && ContainsAny(name, {"Speakers"}));
}

std::optional<std::string> First(const std::vector<std::string>& devices, auto matches) {
  const auto found = std::ranges::find_if(devices, matches);
  return found == devices.end() ? std::nullopt : std::optional(*found);
}

std::optional<std::string> Named(const std::vector<std::string>& devices, const std::string& name) {
  return First(devices, [&](const std::string& device) { return Cut(device) == Cut(name); });
}

struct Match {
  std::optional<std::string> output;
  std::optional<std::string> input;
};

Match MatchStoredDevices(const DeviceLists& devices, const DeviceNames& names) {
  const auto output = Named(devices.outputs, names.OutputDevice);
  return {output, output ? Named(devices.inputs, names.InputDevice) : std::nullopt};
}

}  // namespace

DeviceLists EnumerateDevices() {
  DeviceLists devices{sound::ListDevices(sound::Direction::kPlay),
                      sound::ListDevices(sound::Direction::kCapture)};
  if (devices.outputs.empty()) throw DeviceError("This computer has no sound output device.");
  if (devices.inputs.empty()) throw DeviceError("This computer has no sound input device.");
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
  if (const auto output = First(devices.outputs, IsKnownOutput)) names.OutputDevice = *output;
  if (const auto input = First(devices.inputs, IsKnownInput)) names.InputDevice = *input;
  if (const auto mixer = First(devices.inputs, IsKnownMixer)) {
    names.InputMixer = names.OutputMixer = *mixer;
  }
}

DeviceChoice ChooseDevices(const DeviceLists& devices, const Reporter& report) {
  DeviceNames names = ReadDeviceNames();
  Match match = MatchStoredDevices(devices, names);
  if (!match.input) {
    DetectDevices(devices, names);
    WriteDeviceNames(names, report);
    match = MatchStoredDevices(devices, names);
  }
  if (!match.input && names != DeviceNames{}) {
    report("The chosen sound devices, \"" + names.OutputDevice + "\" and \"" + names.InputDevice +
           "\", are not both present. The default device stands in.");
  }

  const std::string fallback(sound::kDefaultDevice);
  const std::string input = match.input.value_or(fallback);
  return {match.output.value_or(fallback), input,
          Named(devices.inputs, names.InputMixer).value_or(input)};
}

}  // namespace dravek
