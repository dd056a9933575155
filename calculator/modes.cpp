// Start-up, and the buttons that choose the mode, the units and the help.

#include <utility>

#include "calculator/artwork.h"
#include "calculator/calculator_form.h"

namespace tansolv {
namespace {

constexpr forms::Color kSelectedMode = forms::Rgb(192, 255, 192);
constexpr forms::Color kOtherMode = forms::Rgb(224, 224, 224);

// The short window ends above the grid.
constexpr forms::Twips kShortWindow = 4210;
// Heights and tops here are design twips and must be multiplied by `ScaleFactor` before use.
constexpr forms::Twips kTallWindow = 7470;
// The tops of the unit and help buttons. The fourth value box ends at 2600 + 360 = 2960 and the
// third at 2200 + 360 = 2560, so both tops leave a small gap.
constexpr forms::Twips kBelowFourValues = 3020;
constexpr forms::Twips kBelowThreeValues = 2645;

constexpr forms::Twips kIconSize = 64 * forms::kTwipsPerPixel;

constexpr char kHalfSineCaption[] = "Half Sine Accl";
constexpr char kTerminalPeakCaption[] = "Term Pk Accl";

}  // namespace

// Scaling comes first, so that the logo is drawn on a canvas that already has its final size.
void CalculatorForm::Load() {
  ScaleControls();
  DrawLogo(Picture1);
  DrawShockHelp(ShockHelp);

  forms::Picture icon;
  icon.Resize(kIconSize, kIconSize);
  DrawIcon(icon);
  SetIcon(icon);
}

void CalculatorForm::Activate() {
  // `exchange` returns the old value, so only the first activation gets past this line.
  if (std::exchange(started_, true)) return;
  LoadHelpText();
  SineButton_Click();
  // Fills the grid from the still empty table, with the row numbers 01 to 09, before random mode
  // is first opened.
  Scroll_Change();
  for (const Quantity quantity : kQuantities) BoxOf(quantity).SelectAll();
}

void CalculatorForm::ConnectButtons() {
  SineButton.OnClick = [this] { SineButton_Click(); };
  RandomButton.OnClick = [this] { RandomButton_Click(); };
  ShockButton.OnClick = [this] { ShockButton_Click(); };
  AccelButton.OnClick = [this] { AccelButton_Click(); };
  EnglishBut.OnClick = [this] { EnglishBut_Click(); };
  MetricBut.OnClick = [this] { MetricBut_Click(); };
  HelpBut.OnClick = [this] { HelpBut_Click(); };
}

void CalculatorForm::SineButton_Click() {
  EnterMode(Mode::kSine);
  ShowMotion();
}

void CalculatorForm::ShockButton_Click() {
  EnterMode(Mode::kHalfSine);
  // The caption may still name the terminal peak from an earlier visit, while shock mode starts
  // with the half sine.
  AccelButton.SetCaption(kHalfSineCaption);
  ShowMotion();
}

// The break points survive a change of mode, so the levels are worked out again at once and
// replace whatever the boxes showed.
void CalculatorForm::RandomButton_Click() {
  EnterMode(Mode::kRandom);
  SelectAndFocus(F[0]);
  CalcRandom();
}

// Unlike EnterMode, this keeps `motion_` and the last two entries, so CalcShock can work from the
// same entries with the other pulse shape.
void CalculatorForm::AccelButton_Click() {
  const bool to_terminal_peak = CalcMode == Mode::kHalfSine;
  CalcMode = to_terminal_peak ? Mode::kTerminalPeak : Mode::kHalfSine;
  AccelButton.SetCaption(to_terminal_peak ? kTerminalPeakCaption : kHalfSineCaption);
  CalcShock();
}

bool CalculatorForm::InShockMode() const {
  return CalcMode == Mode::kHalfSine || CalcMode == Mode::kTerminalPeak;
}

// A sine or shock calculation starts afresh; the break points stay.
void CalculatorForm::EnterMode(Mode mode) {
  // Set before anything else, because InShockMode and ArrangeForMode read it further down.
  CalcMode = mode;
  motion_ = {};
  LastEntry.reset();
  PriorEntry.reset();
  SetEntryColors();

  SineButton.SetBackColor(mode == Mode::kSine ? kSelectedMode : kOtherMode);
  RandomButton.SetBackColor(mode == Mode::kRandom ? kSelectedMode : kOtherMode);
  ShockButton.SetBackColor(InShockMode() ? kSelectedMode : kOtherMode);

  AccelUnits.SetCaption(mode == Mode::kRandom ? "g's rms" : "g's pk");
  ShowUnits("mm p-p");
  FreqLbl.SetCaption(InShockMode() ? "Duration" : "Frequency");
  FreqUnits.SetCaption(InShockMode() ? "msec" : "Hz");
  // The box itself is renamed with its label, so in shock mode it too is called "Duration".
  Frequency.SetCaption(FreqLbl.Caption());

  ArrangeForMode();
}

void CalculatorForm::ArrangeForMode() {
  const bool random = CalcMode == Mode::kRandom;

  // Hiding the panels here is what closes the help when a mode button is pressed.
  SineHelp.SetVisible(false);
  RanHelp.SetVisible(false);
  ShockHelp.SetVisible(false);
  AccelButton.SetVisible(InShockMode());
  FreqLbl.SetVisible(!random);
  Frequency.SetVisible(!random);
  FreqUnits.SetVisible(!random);
  // These two sit at 3600, within the short window's height of 4210, so they must be hidden; the
  // grid below is merely cut off.
  DelBut.SetVisible(random);
  ClearBut.SetVisible(random);

  SetOuterHeight((random ? kTallWindow : kShortWindow) * ScaleFactor);
  for (forms::Button* button : {&EnglishBut, &MetricBut, &HelpBut}) {
    button->SetTop((random ? kBelowThreeValues : kBelowFourValues) * ScaleFactor);
  }

  // In random mode these boxes show results, so typing is locked and Tab skips them.
  for (forms::TextBox* box : {&Acceleration, &Velocity, &Displacement}) {
    box->SetLocked(random);
    box->SetTabStop(!random);
  }
  // The cells stay visible to the form even when the window is too short to show them. Without
  // this, Tab would carry the focus to cells that the user can't see.
  for (int row = 0; row < kRows; ++row) {
    F[row].SetTabStop(random);
    A[row].SetTabStop(random);
  }
  TabDnBounce.SetTabStop(random);
  TabBounce.SetTabStop(random);
}

void CalculatorForm::EnglishBut_Click() { SwitchUnits(true); }

void CalculatorForm::MetricBut_Click() { SwitchUnits(false); }

// Only velocity and displacement are written again, because g, Hz and milliseconds are the same in
// both systems. The stored values don't change; in random mode they come from the last
// integration.
void CalculatorForm::SwitchUnits(bool english) {
  EnglishUnits = english;
  ShowUnits("mm. p-p");
  const bool random = CalcMode == Mode::kRandom;
  ShowValue(Quantity::kVelocity, random ? levels_.RanVelVal : motion_.VelVal);
  ShowValue(Quantity::kDisplacement, random ? levels_.RanDispVal : motion_.DispVal);
}

void CalculatorForm::ShowUnits(std::string_view millimetres) {
  VelUnits.SetCaption(EnglishUnits ? "ips pk" : "mps pk");
  DispUnits.SetCaption(EnglishUnits ? "in. p-p" : millimetres);
}

// The panel stays until a mode button is pressed.
void CalculatorForm::HelpBut_Click() {
  if (InShockMode()) SetOuterHeight(kTallWindow * ScaleFactor);
  SineHelp.SetVisible(CalcMode == Mode::kSine);
  RanHelp.SetVisible(CalcMode == Mode::kRandom);
  ShockHelp.SetVisible(InShockMode());
}

}  // namespace tansolv
