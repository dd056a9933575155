#pragma once

#include <string>
#include <vector>

#include "platform/forms/canvas.h"

namespace quorvel {

/// Points.
inline constexpr double kLabelSize = 7.9;
inline constexpr double kHeadingSize = 12;

struct TextRun {
  std::string text;
  forms::Color color = forms::kBlack;
};
using TextLine = std::vector<TextRun>;

/// Writes the texts of one frame in the canvas's font, and remembers where they stand. How wide a
/// text is in plot units depends on the picture's scale, so each is moved left if it would
/// otherwise cross the plot's right edge.
class Lettering {
 public:
  Lettering(forms::Canvas& canvas, double plot_width) : canvas_(canvas), width_(plot_width) {}

  double LineHeight() const { return canvas_.TextHeight(); }

  void Write(forms::Point corner, const TextLine& line);
  /// Leaves the line out if it would run into an earlier one.
  void WriteIfClear(forms::Point corner, const TextLine& line);

  enum class Side { kLeft, kRight };
  /// The x nearest to the corner's, towards that side, at which the line is clear of earlier ones.
  double ClearPlace(forms::Point corner, const TextLine& line, Side side) const;

 private:
  forms::Rect Place(forms::Point corner, const TextLine& line) const;

  forms::Canvas& canvas_;
  double width_;
  std::vector<forms::Rect> taken_;
};

}  // namespace quorvel
