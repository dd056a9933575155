#pragma once

#include <functional>

#include "engine/device/device_choice.h"
#include "engine/engine_mode.h"
#include "platform/forms/forms.h"

namespace dravek {

/// The engine's main window: its devices, its mode and what it is doing.
class StatusDialog : public forms::Form {
 public:
  StatusDialog(const EngineMode& mode, const DeviceChoice& devices);

  void ShowState(const std::string& text) { state_.value.SetCaption(text); }

  /// The operator has asked to close the window, and has confirmed it.
  std::function<void()> OnConfirmedClose;

 protected:
  void CloseRequested() override;

 private:
  struct Field {
    forms::Label heading;
    forms::Label value;
  };
  struct DeviceGroup {
    forms::Frame frame;
    Field device;
    Field format;
  };

  static void AddField(forms::Container& container, Field& field, const std::string& name,
                       forms::Point at, const std::string& heading, const std::string& value);
  void AddGroup(DeviceGroup& group, const std::string& title, forms::Twips top,
                const std::string& device, const std::string& format);

  forms::Button help_;
  forms::PopupMenu help_menu_;
  forms::MenuItem about_;
  DeviceGroup input_;
  DeviceGroup output_;
  Field mode_;
  Field state_;
};

}  // namespace dravek
