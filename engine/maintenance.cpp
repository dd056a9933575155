#include "engine/maintenance.h"

#include "engine/device/device_choice.h"
#include "engine/host/workstation_setup.h"
#include "engine/report.h"
#include "platform/forms/forms.h"

namespace dravek {
namespace {

class SelectDevicesDialog : public forms::Form {
 public:
  explicit SelectDevicesDialog(const DeviceLists& devices);

 private:
  void Accept();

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
            .height = 3150,
            .look = {.font = forms::Font{.size = 9.75}},
            .close_box = true}) {
  Add({
      {request_, "Request", {240, 180, 5520, 300}, "Please select your preferred devices."},
      {inputs_heading_, "InputHeading", {240, 660, 5520, 300}, "Input, by its ALSA name:"},
      {inputs_, "InputDevice", {240, 960, 5520, 390}, "Capture device"},
      {outputs_heading_, "OutputHeading", {240, 1500, 5520, 300}, "Output, by its ALSA name:"},
      {outputs_, "OutputDevice", {240, 1800, 5520, 390}, "Output device"},
      {ok_, "Ok", {3240, 2520, 1200, 420}, "OK"},
      {cancel_, "Cancel", {4560, 2520, 1200, 420}, "Cancel"},
  });
  inputs_.SetItems(devices.inputs);
  inputs_.SetListIndex(0);
  outputs_.SetItems(devices.outputs);
  outputs_.SetListIndex(0);

  SetDefaultButton(&ok_);
  SetCancelButton(&cancel_);
  ok_.OnClick = [this] { Accept(); };
  cancel_.OnClick = [this] { Unload(); };
}

// No mixer is named, so the next start takes the chosen device's own.
void SelectDevicesDialog::Accept() {
  WriteDeviceNames({.InputDevice = inputs_.Text(), .OutputDevice = outputs_.Text()},
                   [](const std::string& failure) {
                     forms::MsgBox({.text = failure, .icon = forms::Icon::kCritical});
                   });
  Unload();
}

}  // namespace

void RunSetup() {
  DeviceNames names;
  DetectDevices(EnumerateDevices(), names);
  WriteDeviceNames(names, EngineReport);
  SetupWorkstation(EngineReport);
}

void RunView() { SelectDevicesDialog(EnumerateDevices()).ShowModal(); }

}  // namespace dravek
