#pragma once

#include <array>
#include <functional>
#include <vector>

#include "operator/common/panels/checked_entry.h"
#include "operator/common/panels/panel.h"
#include "operator/common/shaker_limits.h"
#include "platform/forms/forms.h"

namespace quorvel {

/// What a test asks of the shaker, in the units and the measure (rms or peak) of its ratings.
struct ShakerDemand {
  double force = 0;
  double velocity = 0;
  double displacement = 0;
};

/// How much of each rating a test takes: 1 is all of it.
struct RatingShares {
  double force = 0;
  double velocity = 0;
  double displacement = 0;
};

/// A smaller rating counts as none.
inline constexpr double kLeastRating = 0.0001;
constexpr double ShareOf(double asked, double rating) {
  return rating >= kLeastRating ? asked / rating : 0;
}

/// Edits `Vsys`, recalls and saves it as a shaker file, and shows how hard a test works it.
class VsysPanel : public Panel {
 public:
  explicit VsysPanel(TestKind kind) : kind_(kind) {}

  /// 280 pixels wide, and at least as high as `FreeTop` turns out.
  void PlaceOn(forms::Form& screen, const forms::Rect& bounds);
  /// In pixels: where the panel's own controls end.
  double FreeTop() const { return free_top_; }

  void Refresh();
  /// Sets the level bar, and marks each rating that the test comes close to.
  void ShowDemand(const ShakerDemand& demand);
  /// The same, for shares that the test works out by rules of its own.
  void ShowShares(const RatingShares& shares);

  /// Anything in `Vsys` may have changed, the units too.
  std::function<void()> OnEdited;

 private:
  enum Row { kPayload, kArmature, kMaxForce, kMaxVelocity, kMaxDisplacement, kRowCount };
  struct RowRules;
  RowRules RulesOf(Row row) const;

  void PlaceRow(Row row, double top);
  void Connect();
  void Edited();
  void TakeNumber(Row row, const std::string& typed);
  bool MayTypeInName(char32_t character) const;
  void NewSystem();
  void RecallSystem();
  void SaveSystem();

  TestKind kind_;
  std::vector<Row> rows_;
  double free_top_ = 0;

  Checked<forms::TextBox> name_;
  std::array<Checked<forms::TextBox>, kRowCount> numbers_;
  /// The displacement has the units button in place of a label.
  std::array<forms::Label, kMaxDisplacement> unit_labels_;
  forms::Button system_button_, units_button_;
  forms::ProgressBar level_bar_;
  forms::Label level_;
  forms::CheckBox abort_;
  forms::MenuItem ShkrRcl, ShkrNew, ShkrSav, ShkrCncl;
  forms::PopupMenu menu_;
};

}  // namespace quorvel
