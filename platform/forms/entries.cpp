/*
 * Keeps the text of entry controls in step with the Qt widgets that show it. Entry holds the text
 * and leaves ShowText, WidgetSelection and ShowSelection to the classes below it. A change by the
 * program goes through Store to the widget; one by the operator comes from a signal through
 * Edited, which accepts it or puts the old text back. The widget's selection counts while the
 * control is entered, the kept one otherwise. ComboBox adds a list to TextBox and may have no line
 * edit at all.
 */
#include "platform/forms/entries.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScrollBar>
#include <algorithm>
#include <climits>

#include "platform/forms/detail/dispatch.h"
#include "platform/forms/detail/qt.h"

namespace forms {
namespace {

// Leaves out CR because the text area holds a line break as one character: "a\r\nb" counts 3.
int LengthOf(std::string_view text) { return ToQt(text).remove('\r').size(); }

// The start is cut first, then the length to what is left of the text. For a length of 5, {3,
// INT_MAX} becomes {3, 2} and {9, 2} becomes {5, 0}.
Entry::Selection Within(Entry::Selection selection, int length) {
  const int start = std::clamp(selection.start, 0, length);
  return {start, std::clamp(selection.length, 0, length - start)};
}

/// Qt asks the style what to hide a password behind.
class MaskStyle : public QProxyStyle {
 public:
  // Qt's setStyle does not take ownership, so the style becomes a child of its owner and dies with
  // it.
  MaskStyle(char mask, QObject* owner) : QProxyStyle("Fusion"), mask_(mask) { setParent(owner); }

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* extra) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return mask_;
    return QProxyStyle::styleHint(hint, option, widget, extra);
  }

 private:
  char mask_;
};

QPlainTextEdit& AsArea(const Control& control) {
  return *static_cast<QPlainTextEdit*>(control.Widget());
}

QComboBox* MakeCombo(bool editable) {
  auto* box = new QComboBox;
  box->setEditable(editable);
  // Otherwise Enter would add the typed text to the box, whose rows must match `items_`.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMaxVisibleItems(30);
  // The click that closes the list does nothing else.
  box->view()->window()->setAttribute(Qt::WA_NoMouseReplay);
  if (editable) {
    box->setCompleter(nullptr);
    box->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    // Qt would take a typed text that equals an item for a pick.
    QObject::disconnect(box->lineEdit(), &QLineEdit::editingFinished, box, nullptr);
  }
  return box;
}

}  // namespace

Entry::Entry(QWidget* widget, Role role)
    : Control(widget, role, {.back = kWhite, .border = Border::kSingle}) {}

// The old selection is read first, since it is measured against the old text and ShowText disturbs
// it. If all of "abc" was selected, storing "hello" selects {0, 5}; a caret at 3 moves to 2 when
// "ab" is stored.
void Entry::Store(std::string_view text) {
  const Selection before = GetSelection();
  const bool all = before.length > 0 && before.length == LengthOf(text_);
  text_ = text;
  ShowText();
  kept_ = Within(all ? Selection{0, INT_MAX} : Selection{before.start, 0}, LengthOf(text_));
  if (entered_) ShowSelection(kept_);
}

void Entry::SetText(std::string_view text) {
  // Also ends the recursion when a Change handler sets the same text again.
  if (text == text_) return;
  Store(text);
  Raise(OnChange);
}

void Entry::Edited(std::string text) {
  if (text == text_) return;
  const int growth = LengthOf(text) - LengthOf(text_);
  // Only growth is refused, so a text that SetText made too long can still be shortened.
  if (max_length_ > 0 && growth > 0 && LengthOf(text) > max_length_) {
    // The widget has already taken the edit, with its caret behind it. At a limit of 5, typing a
    // letter after the "he" of "hello" leaves the caret at 3 with a growth of 1, so it goes back
    // to 2.
    const int caret = WidgetSelection().start - growth;
    ShowText();
    ShowSelection(Within({caret, 0}, LengthOf(text_)));
    return;
  }
  text_ = std::move(text);
  Raise(OnChange);
}

Entry::Selection Entry::GetSelection() const { return entered_ ? WidgetSelection() : kept_; }

void Entry::Select(int start, int length) {
  kept_ = Within({start, length}, LengthOf(text_));
  // Enter clears this, so WantsFocusingPress holds only until the first Select after the control
  // is entered.
  selected_since_entry_ = true;
  if (entered_) ShowSelection(kept_);
}

void Entry::SelectAll() { Select(0, INT_MAX); }

void Entry::SetLocked(bool locked) {
  locked_ = locked;
  Restyle();
}

void Entry::ApplyTraits(unsigned traits) {
  Control::ApplyTraits(traits);
  if (traits & kLocked) locked_ = true;
}

void Entry::Enter(bool) {
  entered_ = true;
  selected_since_entry_ = false;
  ShowSelection(kept_);
}

void Entry::Leave() {
  // Must come before ShowSelection, which takes the highlight off the widget.
  kept_ = WidgetSelection();
  entered_ = false;
  ShowSelection({kept_.start, 0});
}

TextBox::TextBox() : TextBox(new QLineEdit, Role::kEditor) {}

TextBox::TextBox(QWidget* widget, Role role) : Entry(widget, role) {
  if (!Editor()) return;
  // Qt sends textEdited for the operator's edits but not for setText, so ShowText does not come
  // back here.
  QObject::connect(Editor(), &QLineEdit::textEdited,
                   [this](const QString& text) { Edited(text.toStdString()); });
}

QLineEdit* TextBox::Editor() const {
  if (auto* box = qobject_cast<QComboBox*>(Widget())) return box->lineEdit();
  return static_cast<QLineEdit*>(Widget());
}

void TextBox::SetPasswordChar(char mask) {
  // The mask is recorded even where there is no editor to show it.
  if (std::exchange(password_char_, mask) == mask || !Editor()) return;
  if (mask) Editor()->setStyle(new MaskStyle(mask, Editor()));
  Editor()->setEchoMode(mask ? QLineEdit::Password : QLineEdit::Normal);
}

void TextBox::Restyle() {
  Control::Restyle();
  if (!Editor()) return;
  Editor()->setAlignment(ToQt(Alignment()) | Qt::AlignVCenter);
  Editor()->setReadOnly(Locked());
  if (Editor() == Widget()) Editor()->setFrame(BorderStyle() != Border::kNone);
}

void TextBox::Enter(bool by_tab) {
  // Runs before the base marks the control as entered: it only fills `kept_`, which Entry::Enter
  // then shows.
  if (by_tab) SelectAll();
  Entry::Enter(by_tab);
}

void TextBox::ShowText() {
  if (!Editor()) return;
  Editor()->setText(ToQt(Text()));
  Editor()->setCursorPosition(0);  // Of a text too long for the box, its start shows.
}

Entry::Selection TextBox::WidgetSelection() const {
  if (!Editor()) return {};
  if (!Editor()->hasSelectedText()) return {Editor()->cursorPosition(), 0};
  return {Editor()->selectionStart(), Editor()->selectionLength()};
}

void TextBox::ShowSelection(Selection selection) {
  if (!Editor()) return;
  // This also drops an old selection, which is all that a length of 0 needs.
  Editor()->setCursorPosition(selection.start);
  if (selection.length > 0) Editor()->setSelection(selection.start, selection.length);
}

TextArea::TextArea() : Entry(new QPlainTextEdit, Role::kEditor) {
  QPlainTextEdit& area = AsArea(*this);
  area.document()->setDocumentMargin(2);
  area.viewport()->setAcceptDrops(false);
  QObject::connect(&area, &QPlainTextEdit::textChanged, [this, &area] {
    const QString shown = area.toPlainText();
    if (shown == ToQt(Text()).remove('\r')) return;  // Only the font has changed.
    // Every break becomes CR LF, even one that SetText gave as a bare line feed.
    Edited(QString(shown).replace("\n", "\r\n").toStdString());
  });
}

void TextArea::SetTabWidth(Twips width) {
  AsArea(*this).setTabStopDistance(width / kTwipsPerPixel);
}

void TextArea::Restyle() {
  Control::Restyle();
  AsArea(*this).setReadOnly(Locked());
  AsArea(*this).setFrameShape(BorderStyle() == Border::kNone ? QFrame::NoFrame
                                                             : QFrame::StyledPanel);
}

void TextArea::ShowText() {
  // A log that grows must not jump under the eyes of its reader.
  QPlainTextEdit& area = AsArea(*this);
  const int scrolled = area.verticalScrollBar()->value();
  // Keeps setPlainText from reaching the textChanged handler as if the operator had typed.
  const QSignalBlocker quiet(area);
  area.setPlainText(ToQt(Text()).remove('\r'));
  area.verticalScrollBar()->setValue(scrolled);
}

Entry::Selection TextArea::WidgetSelection() const {
  const QTextCursor cursor = AsArea(*this).textCursor();
  return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void TextArea::ShowSelection(Selection selection) {
  QPlainTextEdit& area = AsArea(*this);
  const int scrolled = area.verticalScrollBar()->value();
  QTextCursor cursor = area.textCursor();
  cursor.setPosition(selection.start);
  // The first position stays behind as the anchor, so the stretch between the two is selected.
  cursor.setPosition(selection.start + selection.length, QTextCursor::KeepAnchor);
  area.setTextCursor(cursor);
  // Setting the cursor scrolls it into view. A locked area goes back to where its reader was; in
  // others the caret stays visible.
  if (Locked()) area.verticalScrollBar()->setValue(scrolled);
}

ComboBox::ComboBox(bool editable) : TextBox(MakeCombo(editable), Role::kSelector) {
  QObject::connect(Box(), &QComboBox::activated, [this](int index) {
    // The box has already moved to the picked row, so ShowText returns it to the current text.
    if (Locked()) return ShowText();
    Pick(index);
  });
}

QComboBox* ComboBox::Box() const { return static_cast<QComboBox*>(Widget()); }

void ComboBox::SetItems(std::vector<std::string> items) {
  const Selection selection = GetSelection();
  items_ = std::move(items);
  // An index into the old list could lie past the end of the new one when ListIndex reads it.
  picked_ = kNoItem;
  Box()->clear();
  for (const std::string& item : items_) Box()->addItem(ToQt(item));
  // A narrow box still shows its items whole.
  const QAbstractItemView& list = *Box()->view();
  Box()->view()->setMinimumWidth(std::max(0, list.sizeHintForColumn(0)) +
                                 list.verticalScrollBar()->sizeHint().width());
  // Refilling may have changed the box's current row and its editor; both are restored from
  // Text().
  ShowText();
  if (HasFocus()) ShowSelection(selection);
}

void ComboBox::AddItem(std::string item) {
  // Rebuilds the whole list and forgets which of several equal items was picked, so SetItems suits
  // many items better.
  std::vector<std::string> items = items_;
  items.push_back(std::move(item));
  SetItems(std::move(items));
}

void ComboBox::Clear() {
  SetItems({});
  Store("");
}

// The picked index counts only while the text still equals that item; otherwise the first equal
// item is taken. With items A, B, A, a pick of 2 gives 2, but typing A with nothing picked gives
// 0.
int ComboBox::ListIndex() const {
  if (picked_ != kNoItem && items_[picked_] == Text()) return picked_;
  const auto found = std::ranges::find(items_, Text());
  return found == items_.end() ? kNoItem : static_cast<int>(found - items_.begin());
}

void ComboBox::SetListIndex(int index) {
  // An index outside the list empties the text and raises no event.
  if (index < 0 || index >= std::ssize(items_)) return Store("");
  if (index != ListIndex()) Pick(index);
}

void ComboBox::Pick(int index) {
  // Set before Store, whose ShowText asks ListIndex for the row and would else show the first of
  // equal items.
  picked_ = index;
  Store(items_[index]);
  if (HasFocus()) SelectAll();
  Raise(OnClick);
}

void ComboBox::ShowText() {
  // The placeholder shows a text that is no item where nothing can be typed.
  if (!Editor()) Box()->setPlaceholderText(ToQt(Text()));
  // Changing the row can overwrite the editor's text, so TextBox::ShowText has to follow.
  Box()->setCurrentIndex(ListIndex());
  TextBox::ShowText();
}

}  // namespace forms
