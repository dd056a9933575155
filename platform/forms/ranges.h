#pragma once

#include "platform/forms/control.h"

class QAbstractSlider;

namespace forms {

/// A whole number that the operator slides. Upright when it is higher than wide.
class RangeControl : public Control {
 public:
  int Value() const;
  /// Keeps the value within the range, and runs Change at once if it changes.
  void SetValue(int value);

  int Min() const;
  int Max() const;
  /// Runs Change if the value has to follow.
  void SetRange(int min, int max);
  void SetMax(int max) { SetRange(Min(), max); }
  /// What an arrow, and a click beside the thumb, move it by.
  void SetSteps(int small_change, int large_change);

  /// Also while the thumb is being dragged.
  std::function<void()> OnChange;

 protected:
  explicit RangeControl(QAbstractSlider* widget);
  void PlaceWidget(const Rect& bounds) override;

 private:
  QAbstractSlider* Bar() const;
};

class ScrollBar : public RangeControl {
 public:
  ScrollBar();
};

/// A bar in the fore colour that grows from 0 to its maximum.
class ProgressBar : public Control {
 public:
  ProgressBar();

  double Value() const { return value_; }
  void SetValue(double value);
  void SetMax(double max);

 private:
  double value_ = 0;
  double max_ = 100;
};

}  // namespace forms
