/*
 * Supplies the framed panel with its header and numbered legends, and the name prefix for each
 * kind of program screen.
 */
#include "operator/common/panels/panel.h"

#include <array>

#include "operator/common/panel_style.h"

namespace quorvel {

std::string EditorPrefix(TestKind kind) {
  // Indexed by the enumerator's value, so the order must follow TestKind and a new kind needs an
  // entry here.
  constexpr std::array kPrefixes{"Rpgm", "Spgm", "Shok"};
  return kPrefixes[static_cast<size_t>(kind)];
}

void Panel::PlaceOn(forms::Container& screen, const std::string& name, const forms::Rect& bounds,
                    const std::string& title, int help_topic) {
  screen.Add({{*this, name, bounds, "", style::kPanel, forms::kPlain, help_topic}});
  Add({Legend({0, 0, bounds.width, style::kHeaderHeight}, title, style::kHeader)});
}

forms::Placement Panel::Legend(const forms::Rect& bounds, const std::string& caption,
                               const forms::Look& look) {
  const std::string name = forms::Indexed(Name() + "Lbl", legends_.size());
  // The deque keeps earlier labels in place as it grows, so placements already handed out stay
  // valid.
  return {legends_.emplace_back(), name, bounds, caption, look};
}

}  // namespace quorvel
