#pragma once

#include <cstdint>
#include <optional>

#include "engine/host/host_state.h"
#include "engine/host/mixer_control.h"
#include "engine/host/reporter.h"

namespace dravek {

/// Keeps the workstation quiet for a run and gives everything back afterwards, including what an
/// engine that crashed had taken. For the engine's primary thread. The demonstration modes, which
/// have no mixer and change nothing, have no use for one. Failures of the store are only reported.
class HostPreparation {
 public:
  /// `mixer` must outlive this object. Changes nothing yet.
  HostPreparation(MixerControl& mixer, Reporter report);

  /// Restores, if that is still to do.
  ~HostPreparation();
  HostPreparation(const HostPreparation&) = delete;
  HostPreparation& operator=(const HostPreparation&) = delete;

  /// Prepares the mixer, records the user's settings, sets the running flag, switches animations
  /// off, silences the event sounds and removes the disk shares. False as from `PrepareMixer`.
  [[nodiscard]] bool Prepare();

  /// Gives back the mixer, the event sounds and the shares, and clears the running flag. Stop the
  /// output first.
  void Restore();

  /// For `RepairMixer`: the store's `ignoreMixerChanges`, as `Prepare` found it.
  bool IgnoreMixerChanges() const { return ignore_mixer_changes_; }

  /// The requests that give the two default event sounds back, at the user's master volume, and
  /// take them away again. Each does nothing the second time in a row. False as from
  /// `SetMasterVolume`.
  [[nodiscard]] bool EnableDefaultSounds();
  [[nodiscard]] bool DisableDefaultSounds();

 private:
  MixerControl& mixer_;
  const Reporter report_;

  bool store_prepared_ = false;
  bool ignore_mixer_changes_ = false;
  HostState users_;
  /// The run's master volume, while the default sounds are given back.
  std::optional<uint32_t> replaced_master_;
};

}  // namespace dravek
