#pragma once

#include <array>
#include <cstddef>

namespace quorvel {

enum class AccessLevel { kAll, kLevel1, kMaster };

/// What an operator may be allowed to change or do.
enum class AcsItem {
  kBreakPoints,  ///< Shock: the pulse shape.
  kInputSensitivity,
  kControlSource,
  kAlarmsAborts,  ///< Sine: the sweep mode.
  kRunSchedule,
  kVibrationSystem,
  kProgramName,
  kRecallProgram,
  kSaveProgram,
  kGraphScreen,
  kRunTest,
  kTestRunningChanges,
  kAccessManagement,
};
inline constexpr size_t kAcsItemCount = static_cast<size_t>(AcsItem::kAccessManagement) + 1;

/// A yes or no for each item; at first all are no.
class Rights {
 public:
  static constexpr Rights Everything() {
    Rights rights;
    rights.granted_.fill(true);
    return rights;
  }

  /// All that testing needs, which is everything but the management of access.
  static constexpr Rights Testing() {
    Rights rights = Everything();
    rights[AcsItem::kAccessManagement] = false;
    return rights;
  }

  constexpr bool& operator[](AcsItem item) { return granted_[static_cast<size_t>(item)]; }
  constexpr bool operator[](AcsItem item) const { return granted_[static_cast<size_t>(item)]; }

  bool operator==(const Rights&) const = default;

 private:
  std::array<bool, kAcsItemCount> granted_{};
};

inline AccessLevel AcsLevel = AccessLevel::kAll;

/// The rights in force, by which every screen enables its controls.
inline Rights AcsOk;

}  // namespace quorvel
