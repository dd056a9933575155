// The four value boxes: the two quantities entered last give the other two.

#include <functional>
#include <utility>

#include "calculator/calculator_form.h"

namespace tansolv {
namespace {

constexpr forms::Color kEnteredLast = forms::Rgb(219, 255, 221);
constexpr forms::Color kEnteredBefore = forms::Rgb(253, 255, 225);

}  // namespace

void CalculatorForm::ConnectValueBoxes() {
  for (const Quantity quantity : kQuantities) {
    forms::TextBox& box = BoxOf(quantity);
    box.OnKeyPress = [=, this](char32_t& character) { ValueBox_KeyPress(quantity, character); };
    box.OnLostFocus = [=, this] { ValueBox_LostFocus(quantity); };
  }
  Frequency.OnKeyDown = std::bind_front(&CalculatorForm::Frequency_KeyDown, this);
}

forms::TextBox& CalculatorForm::BoxOf(Quantity quantity) {
  switch (quantity) {
    case Quantity::kAcceleration: return Acceleration;
    case Quantity::kVelocity: return Velocity;
    case Quantity::kDisplacement: return Displacement;
    default: return Frequency;
  }
}

// Enter alone counts too: it makes a calculated value one of the two known ones.
void CalculatorForm::ValueBox_KeyPress(Quantity quantity, char32_t& character) {
  EntryChanged = true;
  if (character != forms::kEnterCharacter) return;
  character = forms::kNoCharacter;
  ValueBox_LostFocus(quantity);
}

// Tab goes round the four boxes and leaves the pulse-shape button out.
void CalculatorForm::Frequency_KeyDown(forms::Key& key, forms::Modifiers modifiers) {
  if (key != forms::Key::kTab || modifiers.shift) return;
  key = forms::Key::kNone;
  SelectAndFocus(Acceleration);
}

void CalculatorForm::ValueBox_LostFocus(Quantity quantity) {
  if (!std::exchange(EntryChanged, false)) return;
  if (CalcMode == Mode::kRandom) return CalcRandom();

  forms::TextBox& box = BoxOf(quantity);
  if (const auto value = EnteredValue(quantity, box.Text(), ShownUnits())) {
    motion_[quantity] = *value;
    RecordEntry(quantity);
  }
  InShockMode() ? CalcShock() : CalcSine();
  if (KeepsFocusAfterEntry(quantity)) SelectAndFocus(box);
}

void CalculatorForm::RecordEntry(Quantity quantity) {
  if (LastEntry == quantity) return;
  PriorEntry = std::exchange(LastEntry, quantity);
  SetEntryColors();
}

// These are ready for the next value to try, even when the entry was ended by leaving them.
bool CalculatorForm::KeepsFocusAfterEntry(Quantity quantity) const {
  return InShockMode() == (quantity == Quantity::kAcceleration);
}

void CalculatorForm::CalcSine() {
  if (PriorEntry) motion_ = SolveSine(motion_, *PriorEntry, *LastEntry);
  ShowMotion();
}

void CalculatorForm::CalcShock() {
  const PulseShape shape =
      CalcMode == Mode::kTerminalPeak ? PulseShape::kTerminalPeak : PulseShape::kHalfSine;
  if (PriorEntry) motion_ = SolveShock(shape, motion_, *PriorEntry, *LastEntry);
  ShowMotion();
}

void CalculatorForm::SetEntryColors() {
  for (const Quantity quantity : kQuantities) BoxOf(quantity).SetBackColor(forms::kWhite);
  if (LastEntry) BoxOf(*LastEntry).SetBackColor(kEnteredLast);
  if (PriorEntry) BoxOf(*PriorEntry).SetBackColor(kEnteredBefore);
}

void CalculatorForm::ShowValue(Quantity quantity, float value) {
  BoxOf(quantity).SetText(ShownValue(quantity, value, ShownUnits()));
}

void CalculatorForm::ShowMotion() {
  for (const Quantity quantity : kQuantities) ShowValue(quantity, motion_[quantity]);
}

}  // namespace tansolv
