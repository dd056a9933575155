#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/forms/canvas.h"

namespace quorvel {

/// Keeps what is drawn on it. Its twips are plot units.
class Recorder : public forms::Canvas {
 public:
  explicit Recorder(forms::Twips dot) : Canvas(dot) {}

  template <class Kind>
  std::vector<Kind> All() const {
    std::vector<Kind> found;
    for (const forms::Mark& mark : marks_) {
      if (const Kind* one = std::get_if<Kind>(&mark)) found.push_back(*one);
    }
    return found;
  }

  std::vector<forms::LineMark> Lines(forms::Color color) const {
    std::vector<forms::LineMark> lines = All<forms::LineMark>();
    std::erase_if(lines, [&](const auto& line) { return line.pen.color != color; });
    return lines;
  }

  /// The pen of a line of that colour that passes through the point, within a unit.
  std::optional<forms::Pen> PenAt(forms::Color color, forms::Point at) const;

  std::vector<forms::Point> Circles(forms::Color color) const;

  std::vector<std::string> Texts(forms::Color color = forms::kBlack) const;

  void Erase() override { marks_.clear(); }

 protected:
  forms::Rect Surface() const override { return {0, 0, 10000, 10000}; }
  void Put(const forms::Mark& mark) override { marks_.push_back(mark); }

 private:
  std::vector<forms::Mark> marks_;
};

}  // namespace quorvel
