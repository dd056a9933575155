#pragma once

#include <string>
#include <vector>

#include "engine/host/reporter.h"

namespace dravek {

/// The devices present, in the order in which they are searched and offered.
struct DeviceLists {
  std::vector<std::string> outputs;
  std::vector<std::string> inputs;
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

/// Replaces each name for which a card of a supported family is present, and keeps the others.
void DetectDevices(const DeviceLists& devices, DeviceNames& names);

/// The full names of what to open.
struct DeviceChoice {
  std::string output;
  std::string input;
  std::string mixer;

  bool operator==(const DeviceChoice&) const = default;
};

/// The stored devices if they are present; else the detected ones, which are then stored; else the
/// system's default. Without a stored mixer, the input device's own.
DeviceChoice ChooseDevices(const DeviceLists& devices, const Reporter& report);

}  // namespace dravek
