#pragma once

#include <filesystem>
#include <vector>

#include "platform/forms/types.h"

class QImage;

namespace forms {

/// The pixels of a control or of the clipboard, addressed in the scale that they were taken with.
class Snapshot {
 public:
  /// `edges` are those of the whole image.
  Snapshot(const QImage& image, const Rect& edges);

  bool Empty() const { return pixels_.empty(); }
  Color At(Point at) const;

  /// How many pixels have this colour, or enough of it to be the core of a smoothed line on white.
  int Count(Color color) const { return Count(color, edges_); }
  int Count(Color color, const Rect& area) const;
  /// Whether one such pixel lies within two of the point.
  bool Shows(Color color, Point near) const;
  /// Whether every pixel of the area is white, `ink`, or a smoothed edge between the two: what a
  /// text of that colour leaves, and nothing else.
  bool HoldsOnly(Color ink, const Rect& area) const;

  void Save(const std::filesystem::path& png) const;

  bool operator==(const Snapshot&) const = default;

 private:
  int Column(double x) const;
  int Row(double y) const;

  int width_;
  int height_;
  Rect edges_;
  std::vector<Color> pixels_;
};

}  // namespace forms
