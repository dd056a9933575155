#pragma once

#include <functional>

#include "operator/common/calibration.h"
#include "operator/common/panels/panel.h"
#include "platform/forms/forms.h"

namespace quorvel {

/// Trims the inputs on a run screen. An edit goes straight into `CalInfo`. Done also writes the
/// file; after Cancel the edits hold until the file is next read.
class CalibrationPanel : public Panel {
 public:
  /// The values of `CalInfo` that belong to one kind of run.
  struct Design {
    float& channel1;
    float& channel2;
    std::string& notes;
    float travel;  ///< Of a channel's bar, either side of nominal.
    std::string letter_question;
    CalibrationUse use = CalibrationUse::kPanel;
    std::string letter_name = "Compensation";
    /// Their Alt keys must be free on the screen.
    std::string cancel_caption = "&Cancel";
    std::string done_caption = "Don&e";
  };

  explicit CalibrationPanel(Design design) : design_(std::move(design)) {}

  /// Hidden until `Open`. At least 544 by 188 pixels.
  void PlaceOn(forms::Container& area, const forms::Rect& bounds, int help_topic);

  /// Reads the file, which counts as a trim of everything.
  void Open();
  void Cancel();

  std::function<void()> OnChannelTrim;
  std::function<void()> OnFrequencyTrim;
  std::function<void()> OnClosed;

 private:
  struct Trim {
    forms::Label label;
    forms::ScrollBar bar;
    forms::Label value;
  };

  void Connect();
  void ConnectChannel(Trim& trim, float& factor);
  void ShowChannel(Trim& trim, float factor, const InputChannel& channel);
  void ShowFrequency();
  void TakeLetter();

  Design design_;
  bool filling_ = false;  ///< A bar that is only being set must not round the value it shows.

  Trim channel1_, channel2_, frequency_;
  forms::TextBox Compensation;
  forms::TextArea CalNotes;
  forms::Button CalCnclBut, CalDoneBut;
};

}  // namespace quorvel
