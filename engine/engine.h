#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/handshake.h"
#include "engine/shock_transforms.h"
#include "engine/station.h"
#include "library/codes.h"
#include "platform/host/clock.h"

namespace dravek {

/// The engine without its windows: it serves the operator program's requests, and ends itself when
/// it is told to or can no longer be trusted with the shaker. For the primary thread.
class Engine {
 public:
  /// Opens the devices of `mode`, or throws `DeviceError`.
  Engine(const EngineMode& mode, const HostSystem& system);

  /// Gets ready and says so, or throws `DeviceError` without a word to the operator program.
  /// Returns the warnings to show.
  std::vector<std::string> EngineStartup();

  /// Serves the requests that wait, and ends the engine when the operator program is gone.
  void ServeRequests();

  /// Runs the watchdog and checks the devices. Call it every `kCheckInterval`.
  void Check();
  static constexpr std::chrono::milliseconds kCheckInterval{100};

  /// Readable when `RepairMixer` may have work to do; -1 when it never has.
  int MixerDescriptor() const { return station_ ? station_->MixerDescriptor() : -1; }
  /// Sets back what another program has changed. True when there was something.
  bool RepairMixer();

  /// Silences the output, then tells the operator program that the engine is gone.
  void End();
  bool Ended() const { return ended_; }

  /// After the end: gives back the mixer, the workstation and the devices.
  void EngineShutdown() { station_.reset(); }

  /// Empty names in the demonstration modes.
  DeviceChoice Devices() const { return station_ ? station_->Devices() : DeviceChoice{}; }
  std::string StateText() const { return state_.Text(); }
  /// The message for the operator, if a failure to set the master volume ended the engine.
  const std::optional<std::string>& MasterFailure() const { return master_failure_; }

 private:
  void RequestDispatch(brantle::EngineRequest request);
  bool Serve(brantle::EngineRequest request);
  void Transmit(bool first_pulse, Reply reply);
  bool WatchdogExpired() const;
  void EndOnDeviceError(const std::function<void()>& work);

  const EngineMode mode_;
  const HostSystem system_;
  StateLine state_;
  Handshake handshake_;
  std::optional<ShockTransforms> transforms_;
  std::optional<Station> station_;

  brantle::EngineRequest CurrentRequest_{};
  /// As it stood at the last request. A time-out switched on after a long pause must not count that
  /// pause, so the shared word is never read in between.
  float WatchdogMs_ = 0;
  host::Instant last_activity_;
  bool ended_ = false;
  std::optional<std::string> master_failure_;
};

}  // namespace dravek
