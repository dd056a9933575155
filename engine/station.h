#pragma once

#include <functional>
#include <memory>

#include "engine/device/device_choice.h"
#include "engine/engine_mode.h"
#include "engine/host/host_preparation.h"
#include "engine/mode.h"

namespace dravek {

/// The master volume cannot be set, so the drive is out of control. The text is for the operator.
struct MasterVolumeError : DeviceError {
  using DeviceError::DeviceError;
};

/// All that the engine takes hold of: the sound devices, the mixer and the workstation. However it
/// is destroyed, the output stops first and the rest is then given back. What fails here throws
/// `DeviceError`. For the primary thread.
class Station {
 public:
  Station(const EngineMode& mode, const HostSystem& system, StateLine& state);

  /// Goes to measurement state, and waits for the first block of input or for `give_up`.
  void Prepare(const std::function<bool()>& give_up);

  const DeviceChoice& Devices() const { return devices_; }
  const CardFamily& Card() const { return card_; }
  Mode& CurrentMode() { return *mode_; }

  void StartOutput() { output_.StartOutput(); }
  void StopOutput() { output_.StopOutput(); }
  void StuffOutput();
  void ResetCapture();

  void SetMixer() { RequireMaster(mixer_control_.SetMixer()); }
  void EnableDefaultSounds() { RequireMaster(host_.EnableDefaultSounds()); }
  void DisableDefaultSounds() { RequireMaster(host_.DisableDefaultSounds()); }

  /// Readable when another program may have changed the mixer; -1 when that cannot be known.
  int MixerDescriptor() const { return mixer_->ChangeDescriptor(); }
  /// True when there was something to set back.
  bool RepairMixer();

  /// Call it every tenth of a second, whether or not requests arrive.
  void CheckDevices();

  /// Stops the output and the input, and turns the master volume down. Never fails.
  void Silence();

 private:
  void RequireMaster(bool was_set) const;
  void WaitCaptureAdvance(const std::function<bool()>& give_up);

  const EngineMode engine_mode_;
  const DeviceChoice devices_;
  const CardFamily card_;
  const std::shared_ptr<sound::OutputGain> gain_ = std::make_shared<sound::OutputGain>();
  Output output_;
  Input input_;
  const std::unique_ptr<sound::Mixer> mixer_;
  MixerControl mixer_control_;
  HostPreparation host_;
  const std::unique_ptr<Mode> mode_;
  NotificationThread notification_thread_;  // Last, so that the first thing to go is the output.
};

}  // namespace dravek
