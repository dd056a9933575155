#pragma once

#include "engine/engine.h"
#include "engine/status_dialog.h"

namespace dravek {

/// The engine in the event loop, with its window and its boxes. Requests, the watchdog and the
/// mixer are served whatever box is open. When the engine ends, so does the event loop.
class EngineProgram {
 public:
  /// Returns with the engine ready, or throws `DeviceError` with everything given back.
  EngineProgram(const EngineMode& mode, const HostSystem& system);
  ~EngineProgram();

 private:
  void OnRequest();
  void OnCheck();
  void OnMixerChange();
  void OnTermination();
  void CloseIfEnded();
  void ShowMasterFailure(const std::string& text);

  // First, so that no signal can end the process while it holds the mixer.
  const int termination_descriptor_;
  Engine engine_;
  StatusDialog window_;
  forms::InputWatch request_watch_;
  forms::InputWatch mixer_watch_;
  forms::InputWatch termination_watch_;
  forms::Timer check_timer_{Engine::kCheckInterval};
  forms::Timer state_timer_{std::chrono::milliseconds(500)};
  bool mixer_warning_open_ = false;
};

}  // namespace dravek
