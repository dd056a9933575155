#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "platform/forms/entries.h"

namespace quorvel {

/// A text or combo box whose text counts when the operator leaves it, presses Enter or picks from
/// its list. A text that was only shown never counts, so passing through rounds no stored value.
/// It uses the box's Click, LostFocus and key events.
template <class Box>
class Checked : public Box {
 public:
  Checked() {
    if constexpr (std::is_base_of_v<forms::ComboBox, Box>) ConnectList();
    this->OnLostFocus = [this] { Commit(); };
    this->OnKeyPress = [this](char32_t& character) { KeyPress(character); };
  }

  /// Shows a stored value.
  void Display(std::string text) {
    displayed_ = std::move(text);
    this->SetText(displayed_);
  }

  /// For a change that moves no focus.
  void Commit() {
    if (this->Text() == displayed_) return;
    OnEntry(std::string(this->Text()));
    this->SetText(displayed_);
  }

  /// Gets the operator's text. The old text comes back unless this calls `Display`.
  std::function<void(const std::string&)> OnEntry;
  /// Whether a character may be typed; without it, all may.
  std::function<bool(char32_t)> Accepts;
  /// After the text has been taken.
  std::function<void()> OnEnter;

 private:
  /// The arrow keys pass items on their way to another, so what they show waits like a typed text.
  void ConnectList() {
    this->OnKeyDown = [this](forms::Key key, forms::Modifiers modifiers) {
      stepping_ = !modifiers.alt && (key == forms::Key::kUp || key == forms::Key::kDown);
    };
    this->OnKeyUp = [this](forms::Key, forms::Modifiers) { stepping_ = false; };
    this->OnClick = [this] {
      if (!stepping_) Commit();
    };
  }

  void KeyPress(char32_t& character) {
    if (character == forms::kEnterCharacter) {
      character = forms::kNoCharacter;
      Commit();
      this->SelectAll();
      if (OnEnter) OnEnter();
    } else if (Accepts && !Accepts(character)) {
      character = forms::kNoCharacter;
    }
  }

  std::string displayed_;
  bool stepping_ = false;
};

}  // namespace quorvel
