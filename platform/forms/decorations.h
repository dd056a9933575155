#pragma once

#include "platform/forms/control.h"

namespace forms {

/// A caption, centred in its height, that wraps, and shrinks if it must. Transparent unless given a
/// back colour. One without mouse handlers leaves the mouse to its container.
class Label : public Control {
 public:
  Label();

  /// Off, an "&" is shown as it stands: for names and other texts that the operator wrote.
  bool UsesMnemonic() const { return uses_mnemonic_; }
  void SetUsesMnemonic(bool on);

 private:
  bool uses_mnemonic_ = true;
};

/// A panel of controls. Its caption, if any, stands in its upper left corner.
class Frame : public Container {
 public:
  Frame();
};

/// An outline in the fore colour, filled with the back colour. The mouse passes through it.
class Shape : public Control {
 public:
  enum class Kind { kRectangle, kRoundedRectangle, kOval };

  explicit Shape(Kind kind = Kind::kRectangle);
};

/// A line in the fore colour from the corner of its bounds to the opposite one; their width and
/// height may be zero or negative. The mouse passes through it.
class Line : public Control {
 public:
  Line();

  Point From() const { return {Left(), Top()}; }
  Point To() const { return {Left() + Width(), Top() + Height()}; }
  void SetPen(int pixels, bool dotted = false);

 protected:
  void PlaceWidget(const Rect& bounds) override;

 private:
  int pixels_ = 1;
  bool dotted_ = false;
};

}  // namespace forms
