#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/host/descriptor.h"

namespace rig {

/// What cuts the drive without the PC.
enum class Interlock { kEmergencyStop, kPcWatch };

struct UnitSettings {
  /// The unit's wires to the shaker. Each is called once on construction, with false, and then at
  /// every change, from any thread. They must not call the unit.
  std::function<void(bool)> on_drive_connected;
  std::function<void(bool)> on_filter_h;

  std::string identification = "Test rig 1.0";
  /// From "PH" or "PL" until the drive relay has moved.
  std::chrono::milliseconds relay_time{50};
  /// The longest gap between commands once "VL" has switched the PC watch on.
  std::chrono::milliseconds pc_watch_time{10'000};
};

/// The interface unit, on a pseudo-terminal, answering in real time at 1200 baud. Any thread.
///
/// It starts as "SLLLLHHH" with its PC watch off. The emergency stop and the PC watch cut the drive
/// at once, and it stays cut until a "PH" that comes after the cause has gone. The PC watch also
/// clears the output enable; the emergency stop does not, which is how the PC tells them apart.
class InterfaceUnit {
 public:
  explicit InterfaceUnit(UnitSettings settings = {});
  /// To the PC this is the port being unplugged.
  ~InterfaceUnit();

  const std::filesystem::path& Path() const { return path_; }

  /// Makes it COM `number` for this process and those it starts from now on.
  void PlugInto(int number) const;

  void SetEmergencyStop(bool pressed);
  void SetExternalRun(bool run);
  /// As if the time had run out.
  void TripPcWatch();
  /// Trips `interlock` the moment the unit has framed its answer to the next `command`, so that
  /// the answer still on the line says that all is well.
  void TripWhileAnswering(std::string command, Interlock interlock);
  /// As with its cable cut, a silent unit neither hears nor answers. Its PC watch runs on.
  void SetSilent(bool silent);

  /// The eight letters of the frame that it would send now.
  std::string Status() const;
  bool DriveConnected() const;
  /// Every command it has understood, oldest first.
  std::vector<std::string> Commands() const;

 private:
  using Clock = std::chrono::steady_clock;

  void Run();
  std::optional<Clock::time_point> NextDeadline() const;
  void PassTime();
  void Hear(char letter);
  bool Obey(const std::string& command);
  void SetFilter(char filter);
  void RequestDrive(bool connected);
  void MoveRelay(bool connected);
  void Trip();
  void Trip(Interlock interlock);
  void Send(const std::string& text);
  std::string Frame() const;

  const UnitSettings settings_;
  host::Descriptor unit_end_;
  host::Descriptor pc_end_;  ///< Held so that the line stays up while the PC has it closed.
  host::Descriptor stop_;
  std::filesystem::path path_;

  mutable std::mutex mutex_;
  bool alarm_ = false;
  bool output_enabled_ = false;
  char filter_ = 'L';
  bool watch_tripped_ = false;
  bool external_run_ = false;
  bool emergency_stop_ = false;
  bool drive_connected_ = false;
  bool silent_ = false;
  bool watching_ = false;
  Clock::time_point last_command_;
  std::optional<Clock::time_point> relay_moves_;  ///< To the other position.
  std::optional<std::pair<std::string, Interlock>> trip_while_answering_;

  char first_letter_ = 0;
  std::vector<std::string> commands_;
  std::string unsent_;
  Clock::time_point next_character_;

  std::thread thread_;
};

}  // namespace rig
