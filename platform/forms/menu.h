#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/forms/types.h"

namespace forms {

class Control;

/// The menu shows it as it is at the moment the menu opens.
struct MenuItem {
  std::string caption;
  bool enabled = true;
  bool visible = true;
  bool checked = false;
  std::function<void()> OnClick;
};

class PopupMenu {
 public:
  /// One row of a menu's table: an item with its name and first caption.
  struct Row {
    MenuItem* item = nullptr;
    std::string name;
    std::string caption;
  };
  static inline const Row kSeparator{nullptr};

  /// The items must outlive the menu.
  void Add(std::initializer_list<Row> rows);
  /// The topic that F1 opens while the menu shows.
  void SetHelpTopic(int topic) { help_topic_ = topic; }

  /// Opens the menu at a point given in twips from the corner of `over`, and waits. Runs the chosen
  /// item's Click and returns that item; null when the menu was dismissed.
  MenuItem* Show(const Control& over, Point at, Align align = Align::kLeft);
  MenuItem* ShowBelow(const Control& button);
  MenuItem* ShowAtPointer(const Control& over);

 private:
  std::vector<Row> rows_;
  int help_topic_ = 0;
};

}  // namespace forms
