#pragma once

#include <optional>
#include <vector>

#include "operator/common/test_program.h"
#include "platform/text/value.h"

// For this room's file formats: which item of a file in the current layout is which field.

namespace quorvel {

using Items = std::vector<text::Value>;

inline constexpr size_t kSystemItems = 16;

/// Places among the items of the vibration system.
inline constexpr size_t kShockForceItem = 10;
inline constexpr size_t kPolarityItem = 11;
inline constexpr size_t kShapingItem = 12;  ///< A sine program keeps its schedule here too.

/// Places among the run parameters.
inline constexpr size_t kRunTimeItem = 3;
inline constexpr size_t kOnTimeItem = 5;
inline constexpr size_t kOffTimeItem = 6;
inline constexpr size_t kAlarmsItem = 11;
inline constexpr size_t kScheduleItem = 16;

/// Where the sections of a program file begin.
struct ProgramLayout {
  size_t parameters;
  size_t system;
  size_t size;

  /// Name, date and notes.
  size_t Labels() const { return system + kSystemItems; }
  /// The switch and the limit. A shock program ends here.
  size_t Force() const { return Labels() + 3; }
  /// The second, wider copy of the sine graphs. A random program ends here.
  size_t WideGraphs() const { return Force() + 2; }
};

ProgramLayout LayoutOf(TestKind kind);

Items ItemsOf(TestKind kind, TestProgram program);
Items ItemsOf(VibrationSystem system);

/// `program` with every field that the items hold replaced, or nothing when one does not fit;
/// `misfit`, when given, then gets the first item that did not.
std::optional<TestProgram> WithItems(TestKind kind, TestProgram program, Items items,
                                     std::optional<text::Value>* misfit = nullptr);
std::optional<VibrationSystem> SystemOf(Items items, std::optional<text::Value>* misfit = nullptr);

/// For a sine program without the wide copy of its graphs: fills that in from the narrow one.
void WidenSineGraphs(Items& items);

}  // namespace quorvel
