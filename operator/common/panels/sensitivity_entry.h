#pragma once

#include <functional>
#include <string>

#include "operator/common/panels/checked_entry.h"

namespace quorvel {

/// The largest peak, in mV, that a test should put on an input.
inline constexpr double kInputRange = 5000;

/// Switches channel 1 on, with a message, if both are off.
void KeepOneChannelOn();

/// The sensitivity of one input channel. A text without a number switches the channel off, but one
/// channel always stays on.
class SensitivityEntry : public Checked<forms::ComboBox> {
 public:
  /// `off_word` stands for a channel that is off, in the list and in the box.
  explicit SensitivityEntry(int channel, std::string off_word = "OFF");

  void Refresh();

  /// Either channel may have changed.
  std::function<void()> OnEdited;

 private:
  void Take(const std::string& typed);

  int channel_;
  std::string off_word_;
};

}  // namespace quorvel
