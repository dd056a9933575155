#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/forms/menu.h"

namespace quorvel {

template <class Answer>
struct Offer {
  Answer answer;
  std::string name;
  std::string caption;
  bool enabled = true;
};

/// A menu of these offers and Cancel, below `button`. Timers run while it is open, so what was on
/// offer may no longer be allowed when it closes.
template <class Answer>
std::optional<Answer> AskBelow(const forms::Control& button,
                               const std::vector<Offer<Answer>>& offers,
                               const std::string& cancel_name,
                               const std::string& cancel_caption = "&Cancel") {
  std::optional<Answer> answer;
  std::vector<forms::MenuItem> items(offers.size());
  forms::MenuItem cancel;
  forms::PopupMenu menu;
  for (size_t row = 0; row < offers.size(); ++row) {
    const Offer<Answer>& offer = offers[row];
    menu.Add({{&items[row], offer.name, offer.caption}});
    items[row].enabled = offer.enabled;
    items[row].OnClick = [&answer, &offer] { answer = offer.answer; };
  }
  menu.Add({forms::PopupMenu::kSeparator, {&cancel, cancel_name, cancel_caption}});
  menu.ShowBelow(button);
  return answer;
}

}  // namespace quorvel
