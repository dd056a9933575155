#pragma once

#include <vector>

#include "platform/forms/control.h"

class QPainter;

namespace forms {

/// A push button in its back colour. The caption wraps, and shrinks if it must. With
/// `Border::kNone` it is flat, like the title of a menu.
class Button : public Control {
 public:
  Button();

  /// Shown in place of the caption, which still names the button and gives it its Alt key; or, with
  /// `captioned`, above it.
  void SetPicture(Drawing picture, bool captioned = false);

 protected:
  void Restyle() override;
  void ShowPressed(bool pressed) override;
  void Leave() override;

 private:
  void PaintFace(QPainter& painter) const;

  Drawing picture_;
  bool captioned_ = true;
};

/// What check boxes and option buttons share.
class Choice : public Control {
 public:
  bool Value() const { return value_; }

 protected:
  explicit Choice(QWidget* widget);
  void Restyle() override;
  void ShowPressed(bool pressed) override;
  void Store(bool value);

 private:
  bool value_ = false;
};

class CheckBox : public Choice {
 public:
  CheckBox();

  /// Runs Click at once if the value changes.
  void SetValue(bool checked);

 protected:
  void Operate() override { SetValue(!Value()); }
};

class OptionButton : public Choice {
 public:
  OptionButton();

  /// Selecting one that was not selected clears the others of its group and runs its Click at once.
  void SetValue(bool selected);

 protected:
  void Operate() override { SetValue(true); }
  bool InTabOrder() const override;

 private:
  friend class KeyRouter;

  std::vector<OptionButton*> Group() const;
};

}  // namespace forms
