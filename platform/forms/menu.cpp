/*
 * Builds a fresh Qt menu from the stored rows at each opening and turns the operator's choice back
 * into a MenuItem. ShowBelow and ShowAtPointer only work out a place and leave the rest to Show.
 * The rows hold pointers, so captions and flags come from the caller's items each time.
 */
#include "platform/forms/menu.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMenu>

#include "platform/forms/detail/desktop.h"
#include "platform/forms/detail/dispatch.h"
#include "platform/forms/help.h"

namespace forms {
namespace {

class MenuWidget : public QMenu {
 public:
  MenuWidget(QWidget* parent, int help_topic) : QMenu(parent), help_topic_(help_topic) {
    // The click that dismisses the menu does nothing else.
    setAttribute(Qt::WA_NoMouseReplay);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() != Qt::Key_F1 || help_topic_ == 0) return QMenu::keyPressEvent(event);
    // No action is triggered on this way out, so Show returns null.
    close();
    ShowHelpTopic(help_topic_);
  }

 private:
  int help_topic_;
};

}  // namespace

void PopupMenu::Add(std::initializer_list<Row> rows) {
  for (const Row& row : rows) {
    // A separator has no item; otherwise the row's caption overwrites the one the item held.
    if (row.item) row.item->caption = row.caption;
    rows_.push_back(row);
  }
}

MenuItem* PopupMenu::Show(const Control& over, Point at, Align align) {
  MenuWidget menu(over.Widget()->window(), help_topic_);
  MenuItem* chosen = nullptr;
  for (const Row& row : rows_) {
    MenuItem* item = row.item;
    if (!item) menu.addSeparator();
    if (!item || !item->visible) continue;
    QAction* action = menu.addAction(ToQt(item->caption));
    action->setObjectName(ToQt(row.name));
    action->setEnabled(item->enabled);
    action->setCheckable(item->checked);
    action->setChecked(item->checked);
    // Only notes the choice; the item's Click waits until the menu has closed.
    QObject::connect(action, &QAction::triggered, [&chosen, item] { chosen = item; });
  }

  QPoint corner = over.Widget()->mapToGlobal(ToPixels(at));
  // With x at 300 and a menu 120 pixels wide, centring starts it at 240, right alignment at 180.
  if (align == Align::kCenter) corner.rx() -= menu.sizeHint().width() / 2;
  if (align == Align::kRight) corner.rx() -= menu.sizeHint().width();
  menu.popup(corner);
  if (menu.isVisible()) RunModal(menu);

  if (chosen) Raise(chosen->OnClick);
  return chosen;
}

MenuItem* PopupMenu::ShowBelow(const Control& button) { return Show(button, {0, button.Height()}); }

MenuItem* PopupMenu::ShowAtPointer(const Control& over) {
  return Show(over, ToTwips(over.Widget()->mapFromGlobal(QCursor::pos())));
}

}  // namespace forms
