/*
 * Finds the sound devices, settles which input and output to use, and records their names. Setup
 * decides by detection and then configures the workstation, while the other route fills a modal
 * dialog from the same enumeration and records what the operator picked. The dialog keeps its own
 * copy of the device lists, and the row picked among the outputs serves as an index into that copy
 * when it decides on the warning.
 */
#include "engine/maintenance.h"

#include "engine/device/device_choice.h"
#include "engine/host/workstation_setup.h"
#include "engine/report.h"
#include "platform/forms/forms.h"

namespace dravek {
namespace {

constexpr char kServerChosenText[] =
    "This output goes through a sound server or ALSA's dmix, which mixes the sound of other "
    "programs into the drive. Choose a \"plughw:\" device.";
constexpr char kOnlyServerText[] =
    "This computer reaches its sound card only through a sound server or ALSA's dmix, which mixes "
    "the sound of other programs into the drive.";

// Keeps the order of the devices, so row n of a list stands for devices[n]. ShowServerWarning
// relies on that.
std::vector<std::string> NamesOf(const std::vector<sound::Device>& devices) {
  std::vector<std::string> names;
  for (const sound::Device& device : devices) names.push_back(device.name);
  return names;
}

class SelectDevicesDialog : public forms::Form {
 public:
  explicit SelectDevicesDialog(const DeviceLists& devices);

 private:
  void Accept();
  void ShowServerWarning();

  const DeviceLists devices_;
  forms::Label server_warning_;

  forms::Label request_;
  forms::Label inputs_heading_;
  forms::DropList inputs_;
  forms::Label outputs_heading_;
  forms::DropList outputs_;
  forms::Button ok_;
  forms::Button cancel_;
};

SelectDevicesDialog::SelectDevicesDialog(const DeviceLists& devices)
    : Form({.name = "SelectDevices",
            .caption = "Select Devices",
            .width = 6000,
            .height = 3750,
            .look = {.font = forms::Font{.size = 9.75}},
            .close_box = true}),
      devices_(devices) {
  Add({
      {request_, "Request", {240, 180, 5520, 300}, "Please select your preferred devices."},
      {inputs_heading_, "InputHeading", {240, 660, 5520, 300}, "Input, by its ALSA name:"},
      {inputs_, "InputDevice", {240, 960, 5520, 390}, "Capture device"},
      {outputs_heading_, "OutputHeading", {240, 1500, 5520, 300}, "Output, by its ALSA name:"},
      {outputs_, "OutputDevice", {240, 1800, 5520, 390}, "Output device"},
      {server_warning_, "ServerWarning", {240, 2280, 5520, 720}, ""},
      {ok_, "Ok", {3240, 3120, 1200, 420}, "OK"},
      {cancel_, "Cancel", {4560, 3120, 1200, 420}, "Cancel"},
  });
  server_warning_.SetForeColor(forms::kRed);
  inputs_.SetItems(NamesOf(devices.inputs));
  inputs_.SetListIndex(0);
  outputs_.OnClick = [this] { ShowServerWarning(); };
  outputs_.SetItems(NamesOf(devices.outputs));
  outputs_.SetListIndex(0);
  // Both lists start on row 0, and this call matches the warning to that row without relying on
  // SetListIndex to raise a click.
  ShowServerWarning();

  SetDefaultButton(&ok_);
  SetCancelButton(&cancel_);
  ok_.OnClick = [this] { Accept(); };
  // Cancel only unloads, so the names recorded earlier stay as they were.
  cancel_.OnClick = [this] { Unload(); };
}

// No mixer is named, so the next start takes the chosen device's own.
void SelectDevicesDialog::Accept() {
  // A failure goes to a message box, as an operator is present here. The dialog unloads afterwards
  // either way.
  WriteDeviceNames({.InputDevice = inputs_.Text(), .OutputDevice = outputs_.Text()},
                   [](const std::string& failure) {
                     forms::MsgBox({.text = failure, .icon = forms::Icon::kCritical});
                   });
  Unload();
}

void SelectDevicesDialog::ShowServerWarning() {
  const int picked = outputs_.ListIndex();
  // The index is negative when no row is picked. That test must come before the cast, which would
  // turn -1 into a huge subscript.
  const bool server = picked >= 0 && devices_.outputs[static_cast<size_t>(picked)].shared;
  // Tested first, because advice to choose another device is no help when none avoids the server.
  if (OnlyThroughServer(devices_)) {
    server_warning_.SetCaption(kOnlyServerText);
  } else {
    server_warning_.SetCaption(server ? kServerChosenText : "");
  }
}

}  // namespace

void RunSetup() {
  DeviceNames names;
  // Enumeration and detection both come before the first write, so a DeviceError from them leaves
  // the recorded names and the workstation untouched.
  DetectDevices(EnumerateDevices(), names);
  WriteDeviceNames(names, EngineReport);
  SetupWorkstation(EngineReport);
}

void RunView() { SelectDevicesDialog(EnumerateDevices()).ShowModal(); }

}  // namespace dravek
