#pragma once

#include <string>
#include <vector>

#include "engine/host/reporter.h"
#include "platform/sound/device.h"

namespace dravek {

/// The devices present, in the order in which they are searched and offered.
struct DeviceLists {
  std::vector<sound::Device> outputs;
  std::vector<sound::Device> inputs;
};

/// The most recently enumerated device comes first. Throws `DeviceError` when a list is empty.
DeviceLists EnumerateDevices();

/// The names that the settings store keeps, each cut to 63 characters.
struct DeviceNames {
  std::string InputDevice;
  std::string InputMixer;
  std::string OutputDevice;
  std::string OutputMixer;

  bool operator==(const DeviceNames&) const = default;
};

/// Empty where the store has none.
DeviceNames ReadDeviceNames();
bool WriteDeviceNames(const DeviceNames& names, const Reporter& report);

/// Names the direct devices of a card that both plays and captures, of a supported family before
/// any other, so that nothing but the test reaches the shaker. Keeps the names when there is none.
void DetectDevices(const DeviceLists& devices, DeviceNames& names);

/// Whether every way to the shaker goes through a sound server or ALSA's dmix, which mix other
/// programs' sound into the drive.
bool OnlyThroughServer(const DeviceLists& devices);

/// The full names of what to open.
struct DeviceChoice {
  std::string output;
  std::string input;
  std::string mixer;
  /// The input's card, in its own words; empty where the input names no one card.
  std::string input_card;
  /// The output goes through a sound server or ALSA's dmix.
  bool shared_drive = false;
  /// A stored device is absent, and these stand in for it.
  bool stand_in = false;

  bool operator==(const DeviceChoice&) const = default;
};

/// The stored devices if they are present; else the detected ones; else the system's default.
/// Without a stored mixer, the input device's own. Detected devices are stored only where none
/// were; where stored ones are absent, the store keeps them and names what stands in, for the
/// operator.
DeviceChoice ChooseDevices(const DeviceLists& devices, const Reporter& report);

}  // namespace dravek
