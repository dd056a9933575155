#pragma once

#include <string>
#include <vector>

#include "platform/forms/control.h"

class QComboBox;
class QLineEdit;

namespace forms {

/// A control that holds a text. A line break that the operator types is CR LF.
class Entry : public Control {
 public:
  /// A stretch of the text, in characters; with no length, the place of the caret.
  struct Selection {
    int start = 0;
    int length = 0;
    bool operator==(const Selection&) const = default;
  };

  const std::string& Text() const { return text_; }
  /// Runs Change at once if the text changes. The caret stays, and so does a selection of all.
  void SetText(std::string_view text);

  Selection GetSelection() const;
  /// Shows while the control has the focus, and is kept while it has not.
  void Select(int start, int length);
  void SelectAll();

  /// A locked entry takes the focus and raises its events, but the operator cannot change it.
  bool Locked() const { return locked_; }
  void SetLocked(bool locked);
  /// Limits what the operator can type, not what SetText can set; 0 for no limit.
  void SetMaxLength(int characters) { max_length_ = characters; }

  std::function<void()> OnChange;

 protected:
  Entry(QWidget* widget, Role role);

  virtual void ShowText() = 0;
  virtual Selection WidgetSelection() const = 0;
  virtual void ShowSelection(Selection selection) = 0;

  void ApplyTraits(unsigned traits) override;
  void Enter(bool by_tab) override;
  void Leave() override;
  bool WantsFocusingPress() const override { return entered_ && !selected_since_entry_; }

  /// The operator has changed the widget's text to this.
  void Edited(std::string text);
  /// Changes the text without an event.
  void Store(std::string_view text);

 private:
  std::string text_;
  Selection kept_;
  int max_length_ = 0;
  bool locked_ = false;
  bool entered_ = false;
  bool selected_since_entry_ = false;
};

/// One line of text. Tab into it selects the text.
class TextBox : public Entry {
 public:
  TextBox();

  /// Shows this in place of every character; '\0' shows the text.
  char PasswordChar() const { return password_char_; }
  void SetPasswordChar(char mask);

 protected:
  TextBox(QWidget* widget, Role role);

  /// The widget that is typed into; a list that cannot be typed into has none.
  QLineEdit* Editor() const;

  void Restyle() override;
  void Enter(bool by_tab) override;
  void ShowText() override;
  Selection WidgetSelection() const override;
  void ShowSelection(Selection selection) override;

 private:
  char password_char_ = '\0';
};

/// Lines of text that wrap and scroll.
class TextArea : public Entry {
 public:
  TextArea();

  /// From one tab stop to the next.
  void SetTabWidth(Twips width);

 protected:
  void Restyle() override;
  bool WantsEnter() const override { return !Locked(); }
  void ShowText() override;
  Selection WidgetSelection() const override;
  void ShowSelection(Selection selection) override;
};

/// A text box with a list to pick from. Picking runs Click and no Change; typing and SetText run
/// Change and no Click.
class ComboBox : public TextBox {
 public:
  static constexpr int kNoItem = -1;

  ComboBox() : ComboBox(true) {}

  const std::vector<std::string>& Items() const { return items_; }
  /// Leaves the text as it is.
  void SetItems(std::vector<std::string> items);
  void AddItem(std::string item);
  /// Empties the list and the text, without an event.
  void Clear();

  /// The item that the text is, or `kNoItem`.
  int ListIndex() const;
  /// Makes that item the text, and runs Click at once if it was not.
  void SetListIndex(int index);

 protected:
  explicit ComboBox(bool editable);
  void ShowText() override;

 private:
  QComboBox* Box() const;
  void Pick(int index);

  std::vector<std::string> items_;
  int picked_ = kNoItem;  ///< Tells items of the same text apart.
};

/// A combo box that the operator can only pick from.
class DropList : public ComboBox {
 public:
  DropList() : ComboBox(false) {}
};

}  // namespace forms
