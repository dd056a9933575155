#pragma once

#include "operator/common/pointer_help.h"
#include "operator/graphs/panel/range_entries.h"
#include "platform/forms/forms.h"

namespace quorvel {

/// The graph settings panel. Screens open it through graph_panel.h.
class GphMnuForm : public forms::Form {
 public:
  GphMnuForm();

  /// Makes graph `GphNum` the panel's own, and loads its ranges.
  void Setup();

 private:
  static constexpr std::array kRangeEnds = {RangeEnd::kFrom, RangeEnd::kTo, RangeEnd::kLower,
                                            RangeEnd::kUpper};

  // layout.cpp
  void PlaceControls();
  void MakeRoomForForce(bool force);

  // opening.cpp
  void Activate() override;
  void GphTarget();
  void ShowWording();
  void FillLists();
  bool OnTimeHistory() const { return SavedGph == kShockTimeGraph; }
  bool OnSineRunGraph() const;

  /// The screen behind the panel goes on drawing, and changes `GphNum` as it does.
  Graph SavedGph = kRandomProgramGraph;

  forms::Label GphMnuLFRlbl, GphMnuFTlbl, GphMnuPsdLbl, GphMnuAFTLbl;
  forms::Line Line1, Line2;

  // entries.cpp
  void ConnectEntries();
  void Entry_KeyPress(RangeEnd end, char32_t character);
  void Entry_LostFocus(RangeEnd end);
  void ShowEntries();
  void ShowNote(RangeNote note);
  void FrqListBld(bool start, bool end);
  void LvlListBld(bool start, bool end);
  forms::ComboBox& BoxOf(RangeEnd end);
  /// The focus is on its way to Cancel, by the mouse, Esc or its Alt key.
  bool CnclDown() const { return ActiveControl() == &GphMnuCncl; }

  RangeEntries entries_;
  /// A note has been shown: the next OK only clears this, so that the correction is seen.
  bool OkHold = false;
  /// The last entry was typed and not picked, so the time history's ranges need rounding.
  bool FrqTyped = false;

  forms::ComboBox GphMnuFst, GphMnuFend, GphMnuGst, GphMnuGend;

  // switches.cpp
  void ConnectSwitches();
  void LoadSwitches();
  void StoreSwitches();
  void GphMnuRef_Click();
  void GphMnuRef_KeyPress(char32_t character);
  void LowerSwitch_Click(const forms::CheckBox& box, forms::CheckBox& other);
  void LowerSwitch_KeyPress(forms::CheckBox& box, forms::CheckBox& other, char32_t character);
  void KeepToTwoCurves(const forms::CheckBox& box, forms::CheckBox& other);
  bool ShowsProgram() const;

  bool reference_under_mouse_ = false;

  forms::CheckBox GphMnuForceRef, GphMnuRef, GphMnuAlrm, GphMnuAbrt;

  // commands.cpp
  void ConnectCommands();
  void GphMnuOK_Click();
  void GphMnuCncl_Click();
  void GphMnuAuto_Click();
  void GphMnuDflt_Click();
  void StoreTimeHistory();
  void Close();

  forms::Button GphMnuOK, GphMnuCncl, GphMnuAuto, GphMnuDflt, Command1;

  PointerHelp pointer_help_;
};

}  // namespace quorvel
