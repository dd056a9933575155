#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "operator/common/messages.h"
#include "operator/common/panels/checked_entry.h"

namespace quorvel {

struct CheckedTime {
  /// With each part brought into its range; nothing when the text is not "hh:mm:ss" at all.
  std::optional<std::chrono::seconds> time;
  std::vector<TimeEntryFault> faults;
};

/// `least` is one second or thirty. Hours go up to `most_hours`, and may have as many digits.
CheckedTime CheckTime(std::string_view typed, std::chrono::seconds least, int most_hours = 99);

/// A time as "hh:mm:ss".
class TimeEntry : public Checked<forms::TextBox> {
 public:
  /// What becomes of a time that has drawn a message.
  enum class Faulty { kIsRefused, kIsCorrected };

  /// `stored` is a time of the shared test state.
  TimeEntry(std::string& stored, std::chrono::seconds least, Faulty faulty);

  void Refresh() { Display(stored_); }

 private:
  bool MayType(char32_t character) const;

  std::string& stored_;
};

}  // namespace quorvel
