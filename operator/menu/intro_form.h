#pragma once

#include <array>
#include <functional>

#include "operator/common/test_program.h"
#include "operator/menu/unit_probe.h"
#include "platform/forms/forms.h"

namespace quorvel {

/// The main menu. When it is first shown it looks for the interface unit; no test can be entered
/// until one has answered or demonstration mode is settled.
class IntroForm : public forms::Form {
 public:
  /// The Exit of a program screen: closes the access window and shows the menu again. The screen
  /// then unloads itself.
  static void Return();

  IntroForm();

  /// Enables the button of `kind`. A press readies the shared state, hides the menu and calls
  /// `show_screen`.
  void Offer(TestKind kind, std::function<void()> show_screen);

 private:
  enum class Link {
    kChecking,
    kFound,
    kUndecided,  ///< No answer; the operator has yet to choose.
    kNoUnit,
  };

  struct Mode {
    forms::Button& button;
    std::function<void()> show_screen;
  };

  // intro_layout.cpp
  void PlaceControls();

  // intro_form.cpp
  void Load() override;
  void Activate() override;
  void CloseRequested() override { forms::Quit(); }
  void ConnectControls();
  void EnterMode(TestKind kind);
  void StartProbe();
  void ProbeDone(UnitProbe::Outcome outcome);
  void SetLink(Link link);
  void ShowState();
  void ShowLink(forms::Color lamp, const std::string& status, const std::string& detail);

  forms::Label IntroBanner, IntroTitle, IntroSubtitle, IntroVersion;
  forms::Frame IntroTestPanel, IntroUnitPanel;
  forms::Label IntroTestHdr, IntroRanLbl, IntroSinLbl, IntroShkLbl;
  forms::Button IntroRanBut, IntroSinBut, IntroShkBut, IntroExitBut;
  forms::Label IntroUnitHdr, IntroUnitLbl, IntroModeLbl, IntroMakerLbl;
  forms::Shape IntroUnitLite{forms::Shape::Kind::kOval};
  forms::Button IntroRetryBut, IntroDemoBut;

  std::array<Mode, 3> modes_{{{IntroRanBut}, {IntroSinBut}, {IntroShkBut}}};  ///< By `TestKind`.
  Link link_ = Link::kChecking;
  bool mode_entered_ = false;

  forms::Timer probe_delay_{*this, std::chrono::milliseconds(500)};
  UnitProbe probe_{*this};
};

}  // namespace quorvel
