/*
 * Lets a test read and work one open window of any kind by searching Qt's own widgets and actions.
 * Nothing is remembered between calls: kind, choices and texts are worked out anew from the window
 * each time. Choices and Choose strip captions in the same way, so a plain caption that the one
 * reports can be given to the other. Several methods depend on the object names that Qt gives the
 * parts of its dialogs.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

#include "platform/forms/detail/qt.h"
#include "platform/forms/driver/driver.h"

namespace forms {
namespace {

std::string Plain(const QString& caption) {
  return PlainCaption(caption.toStdString()).trimmed().toStdString();
}

// Hidden buttons are left out, so that a test can neither list nor click what the user does not
// see.
QList<QAbstractButton*> ButtonsOf(const QWidget& window) {
  QList<QAbstractButton*> buttons = window.findChildren<QAbstractButton*>();
  buttons.removeIf([](const QAbstractButton* button) { return !button->isVisible(); });
  return buttons;
}

}  // namespace

std::string Prompt::Title() const { return window_.windowTitle().toStdString(); }

std::string Prompt::Text() const {
  const auto* box = qobject_cast<QMessageBox*>(&window_);
  return box ? box->text().toStdString() : "";
}

std::vector<std::string> Prompt::Choices() const {
  std::vector<std::string> choices;
  for (const QAbstractButton* button : ButtonsOf(window_)) choices.push_back(Plain(button->text()));
  if (!qobject_cast<QMenu*>(&window_)) return choices;
  for (const QAction* action : window_.actions()) {
    if (action->isSeparator()) continue;
    // The mark goes on before the brackets, so an item both checked and disabled reads "[* Grid]".
    const std::string caption = (action->isChecked() ? "* " : "") + Plain(action->text());
    choices.push_back(action->isEnabled() ? caption : "[" + caption + "]");
  }
  return choices;
}

// Takes the first match by caption or object name, menu items before buttons. Without a match
// nothing is clicked, and the failure lists what was on offer.
void Prompt::Choose(std::string_view choice) {
  const auto matches = [&](const auto* candidate) {
    return Plain(candidate->text()) == choice || candidate->objectName() == ToQt(choice);
  };
  const auto click = [this](QPoint at) {
    QTest::mouseClick(window_.windowHandle(), Qt::LeftButton, {}, at);
  };

  if (const auto* menu = qobject_cast<QMenu*>(&window_)) {
    for (QAction* action : menu->actions()) {
      // A menu is a window of its own, so the item's rectangle is already in window coordinates; a
      // button's centre has to be mapped.
      if (matches(action)) return click(menu->actionGeometry(action).center());
    }
  }
  for (const QAbstractButton* button : ButtonsOf(window_)) {
    if (matches(button)) return click(button->mapTo(&window_, button->rect().center()));
  }
  ADD_FAILURE() << '"' << choice << "\" is not among " << testing::PrintToString(Choices());
}

void Prompt::EnterFile(const std::filesystem::path& file) {
  // This name belongs to Qt's own file dialog. A desktop's native one has no such child, so this
  // depends on ChooseFile asking for the Qt dialog.
  auto* name = window_.findChild<QLineEdit*>("fileNameEdit");
  ASSERT_TRUE(name) << "this is no file dialog: " << Title() << " " << Text();
  // Typing drops the selection of a proposed file, which would otherwise win over the name.
  window_.findChild<QAbstractItemView*>("listView")->clearSelection();
  name->setText(ToQt(file.string()));
  QTest::keyClick(name, Qt::Key_Return);
}

std::filesystem::path Prompt::Folder() const {
  const auto* dialog = qobject_cast<QFileDialog*>(&window_);
  return dialog ? QFile::encodeName(dialog->directory().absolutePath()).toStdString() : "";
}

std::string Prompt::FileName() const {
  const auto* name = window_.findChild<QLineEdit*>("fileNameEdit");
  return name ? name->text().toStdString() : "";
}

// A print dialog is known by a child and not by its class, so the kinds with a class of their own
// are tested first. A form comes last, and what fits nothing is kOther.
Prompt::Kind Prompt::GetKind() const {
  if (qobject_cast<QMenu*>(&window_)) return Kind::kMenu;
  if (qobject_cast<QMessageBox*>(&window_)) return Kind::kBox;
  if (qobject_cast<QFileDialog*>(&window_)) return Kind::kFileDialog;
  if (window_.findChild<QComboBox*>("printers")) return Kind::kPrintDialog;
  return AsForm() ? Kind::kForm : Kind::kOther;
}

Form* Prompt::AsForm() const {
  auto* form = dynamic_cast<Form*>(ControlOf(&window_));
  // The form counts only if this window is its own widget, not if it was merely found through some
  // other window.
  return form && form->Widget() == &window_ ? form : nullptr;
}

bool Prompt::Open() const { return window_.isVisible(); }

// Sent to the window and not to a particular widget, so Qt decides by focus who receives it.
void Prompt::Press(Key key) { QTest::keyClick(window_.windowHandle(), ToQt(key)); }

void Prompt::Screenshot(const std::filesystem::path& png) const {
  EXPECT_TRUE(window_.grab().save(ToQt(png.string()))) << png;
}

}  // namespace forms
