#pragma once

#include <deque>
#include <string>

#include "operator/common/test_program.h"
#include "platform/forms/decorations.h"

namespace quorvel {

/// Bounds given in pixels.
constexpr forms::Rect Px(double left, double top, double width, double height) {
  constexpr double k = forms::kTwipsPerPixel;
  return {left * k, top * k, width * k, height * k};
}

/// The back colour of an entry whose value the test would overload.
inline constexpr forms::Color kOverloadPink = forms::Rgb(255, 192, 192);

inline void MarkOverload(forms::Control& entry, bool overloaded) {
  entry.SetBackColor(overloaded ? kOverloadPink : forms::kWhite);
}

/// For a check box or an option button; a change runs its Click.
template <class Choice>
void ShowChoice(Choice& choice, bool value, bool enabled) {
  choice.SetValue(value);
  choice.SetEnabled(enabled);
}

/// What the control names of that program screen begin with.
std::string EditorPrefix(TestKind kind);

/// A frame under a header. The header's Alt key leads to the first control on it.
class Panel : public forms::Frame {
 public:
  void PlaceOn(forms::Container& screen, const std::string& name, const forms::Rect& bounds,
               const std::string& title, int help_topic);

  /// A row for `Add`: a label that never changes, kept by the panel.
  forms::Placement Legend(const forms::Rect& bounds, const std::string& caption,
                          const forms::Look& look = {});

 private:
  std::deque<forms::Label> legends_;
};

}  // namespace quorvel
