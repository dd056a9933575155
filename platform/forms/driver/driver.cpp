/*
 * Plays the operator in tests: finds controls by name, sends mouse and key events to their
 * windows, and answers the prompts that the program opens meanwhile. Most actions pass through one
 * of the two Send functions, which end in DoEvents so that the handlers have run on return.
 * Prompts take another path: an event filter sees a window being shown and queues a call to
 * Answer, which takes the next entry of answers_. Expectations must therefore be queued before the
 * action that opens the prompt; those left over fail the test in the destructor.
 */
#include "platform/forms/driver/driver.h"

#include <gmock/gmock.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QTextBrowser>
#include <stdexcept>

#include "platform/forms/detail/desktop.h"

namespace forms {
namespace {

Qt::MouseButton ButtonOf(const Driver::Mouse& mouse) {
  if (mouse.button == MouseButton::kRight) return Qt::RightButton;
  return mouse.button == MouseButton::kMiddle ? Qt::MiddleButton : Qt::LeftButton;
}

// Events are sent to the native window, not to the widget, so the point is converted from the
// control's coordinates to the window's.
QPoint InWindow(const Control& control, std::optional<Point> at) {
  const QWidget* widget = control.Widget();
  return widget->mapTo(widget->window(), at ? ToPixels(*at) : widget->rect().center());
}

/// The control that a click at that point of `control` would reach instead of it; null if none.
const Control* Covering(const Control& control, std::optional<Point> at) {
  // The control itself and its direct children do not count as cover. A point where no control is
  // found gives null as well.
  const Control* top = ControlOf(control.Widget()->window()->childAt(InWindow(control, at)));
  return !top || top == &control || top->Parent() == &control ? nullptr : top;
}

// Clicks and presses need a visible, uncovered control, as a real pointer would. Moves and
// releases skip these checks, because a drag may end outside the control. A failed ASSERT leaves
// just this function: no event is sent, but the caller runs on.
void Send(QTest::MouseAction action, const Control& control, const Driver::Mouse& mouse) {
  QWidget* window = control.Widget()->window();
  const QPoint at = InWindow(control, mouse.at);
  const bool moves = action == QTest::MouseMove;
  if (!moves && action != QTest::MouseRelease) {
    ASSERT_TRUE(control.Widget()->isVisible()) << control.Name() << " is hidden";
    const Control* top = Covering(control, mouse.at);
    ASSERT_FALSE(top) << control.Name() << " lies under " << top->Name();
  }
  QTest::mouseEvent(action, window->windowHandle(), moves ? Qt::NoButton : ButtonOf(mouse),
                    ToQt(mouse.modifiers), at);
  DoEvents();
}

// Throws rather than returning null, so that callers can use the result unchecked.
Form& FormInUse() {
  if (!ActiveForm()) throw std::runtime_error("no form is shown");
  return *ActiveForm();
}

// The key goes to the active form's window, and Qt passes it on to whatever has the focus there.
void Send(QTest::KeyAction action, Qt::Key key, const QString& text, Modifiers modifiers) {
  QTest::sendKeyEvent(action, FormInUse().Widget()->windowHandle(), key, text, ToQt(modifiers));
  DoEvents();
}

/// What a keyboard sends along with the key.
QString TextOf(Key key, Modifiers modifiers) {
  // Below kOther a key's value is its character. Ctrl+A thus gives 65 - 64 = 1, the control
  // character, while A alone gives "a" and with Shift "A".
  if (key == Key::kEscape) return "\x1b";
  if (key >= Key::kOther) return {};
  const QChar typed(static_cast<int>(key));
  if (modifiers.ctrl && typed.isLetter()) return QChar(typed.unicode() - '@');
  return modifiers.shift ? typed : typed.toLower();
}

Qt::Key KeyFor(QChar character) {
  if (character == '\n') return Qt::Key_Return;
  if (character == '\t') return Qt::Key_Tab;
  if (character == '\b') return Qt::Key_Backspace;
  // Qt's codes for letters are those of the capitals, so "a" and "A" are the same key; the text
  // sent along keeps the case.
  return static_cast<Qt::Key>(character.toUpper().unicode());
}

// A combo box's drop-down list is a window too, but neither modal nor a dialog nor a menu, so Pick
// can open one without an expected answer.
bool IsPrompt(const QWidget& widget) {
  return widget.isWindow() && (widget.isModal() || qobject_cast<const QDialog*>(&widget) ||
                               qobject_cast<const QMenu*>(&widget));
}

/// The offscreen platform complains at every window that it has no window manager. Qt's other
/// warnings are worth reading.
void SilenceOffscreenComplaints() {
  // Being static, this installs the handler once per process, however many drivers are made; a
  // second installation would chain the handler to itself.
  static const QtMessageHandler usual = qInstallMessageHandler(
      [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (!message.startsWith("This plugin does not support")) usual(type, context, message);
      });
}

}  // namespace

// Installed on the application object, so it sees the events of every widget. It only observes:
// returning false lets each event go on to its receiver.
class Driver::PromptWatcher : public QObject {
 public:
  explicit PromptWatcher(Driver& driver) : driver_(driver) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::Show || event->spontaneous()) return false;
    if (auto* window = qobject_cast<QWidget*>(receiver); window && IsPrompt(*window)) {
      // The filter runs before the window has handled its own Show event, so the answer is queued
      // until the event loop next runs, which for a modal prompt is its own loop. With `window` as
      // the context, the call is dropped if the window is destroyed first.
      QMetaObject::invokeMethod(
          window, [this, window] { driver_.Answer(*window); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  Driver& driver_;
};

// Members are built in the order of their declaration: the watcher needs qApp, so application_
// must stay ahead of it. The clock is filled last but declared first, and so outlives both.
Driver::Driver(Clock clock)
    : application_("Quorvel"), watcher_(std::make_unique<PromptWatcher>(*this)) {
  SilenceOffscreenComplaints();
  if (clock == Clock::kSimulated) clock_.emplace();
}

Driver::~Driver() { EXPECT_EQ(answers_.size(), 0u) << "a box, menu or dialog never opened"; }

// The first match wins, in the order in which Desktop lists the forms, and a form's own name goes
// before those of its controls. Forms that are not visible are passed over.
Control& Driver::FindControl(std::string_view name) const {
  for (Form* form : Desktop::Get().Forms()) {
    if (!form->Visible()) continue;
    if (form->Name() == name) return *form;
    if (Control* control = form->Find(name)) return *control;
  }
  throw std::runtime_error("no form that is shown has a control named " + std::string(name));
}

std::vector<Form*> Driver::ShownForms() const {
  std::vector<Form*> shown;
  if (ActiveForm() && ActiveForm()->Visible()) shown.push_back(ActiveForm());
  for (Form* form : Desktop::Get().Forms()) {
    // The active form already stands in front and must not be listed twice.
    if (form->Visible() && form != ActiveForm()) shown.push_back(form);
  }
  return shown;
}

bool Driver::Reaches(const Control& control, std::optional<Point> at) const {
  const QWidget* widget = control.Widget();
  // The bounds check is needed because outside the window no widget is found, which Covering
  // reports as uncovered.
  return widget->isVisible() && widget->window()->rect().contains(InWindow(control, at)) &&
         !Covering(control, at);
}

bool Driver::Ended() const { return Desktop::Get().Quitting() || !Desktop::Get().AnyFormLoaded(); }

std::string Driver::Text(std::string_view name) const {
  const Control& control = Find(name);
  const auto* entry = dynamic_cast<const Entry*>(&control);
  return entry ? entry->Text() : control.Caption();
}

std::string Driver::Focus() const {
  const Control* focused = Desktop::Get().Focused();
  return focused ? focused->Name() : "";
}

void Driver::Click(std::string_view name, const Mouse& mouse) {
  Send(QTest::MouseClick, Find(name), mouse);
}

void Driver::DoubleClick(std::string_view name, const Mouse& mouse) {
  Send(QTest::MouseDClick, Find(name), mouse);
}

void Driver::MouseDown(std::string_view name, const Mouse& mouse) {
  Send(QTest::MousePress, Find(name), mouse);
}

void Driver::MouseMove(std::string_view name, Point at) {
  Send(QTest::MouseMove, Find(name), {at});
}

void Driver::MouseUp(std::string_view name, const Mouse& mouse) {
  Send(QTest::MouseRelease, Find(name), mouse);
}

void Driver::Pick(std::string_view name, std::string_view item) {
  ASSERT_TRUE(PickIfListOpens(name, item)) << "the list of " << name << " did not open";
}

bool Driver::PickIfListOpens(std::string_view name, std::string_view item) {
  constexpr Twips kArrowFromRight = 120;
  const ComboBox& combo = Find<ComboBox>(name);
  // Aims at the arrow: in a combo box 2400 twips wide and 300 high the click lands at (2280, 150).
  Click(name, {Point{combo.Width() - kArrowFromRight, combo.Height() / 2}});

  QAbstractItemView& list = *static_cast<QComboBox*>(combo.Widget())->view();
  if (!list.isVisible()) return false;
  QWidget& popup = *list.window();
  for (int row = 0; row < list.model()->rowCount(); ++row) {
    const QModelIndex index = list.model()->index(row, 0);
    if (index.data().toString().trimmed() != ToQt(item).trimmed()) continue;
    // Scrolling comes first, because visualRect depends on the scroll position.
    list.scrollTo(index);
    // Qt ignores a release that follows the opening click too closely, unless the pointer moved.
    const QPoint at = list.viewport()->mapTo(&popup, list.visualRect(index).center());
    QTest::mouseMove(popup.windowHandle(), at - QPoint(12, 0));
    QTest::mouseMove(popup.windowHandle(), at);
    QTest::mouseClick(popup.windowHandle(), Qt::LeftButton, {}, at);
    DoEvents();
    return true;
  }
  // The list did open, so the result is true although the item is missing; the failure is recorded
  // here, and Pick does not add a second one.
  popup.hide();
  ADD_FAILURE() << '"' << item << "\" is not among " << testing::PrintToString(combo.Items());
  return true;
}

void Driver::Type(std::string_view text) {
  // Each character looks up the active form anew, so if one of them opens or closes a form, the
  // rest go to the form that is active then.
  for (const QChar character : ToQt(text)) {
    Send(QTest::Click, KeyFor(character), character == '\n' ? QChar('\r') : character, {});
  }
}

void Driver::TypeInto(std::string_view name, std::string_view text) {
  Entry& entry = Find<Entry>(name);
  // Clicks 120 twips from the left edge, or in the middle of an entry narrower than 240: at 100
  // for a width of 200.
  Click(name, {Point{std::min(entry.Width() / 2, 120.0), entry.Height() / 2}});
  // Stops before typing if a handler moved the focus, or the text would end up in another control.
  ASSERT_EQ(Focus(), name) << "the click did not leave the focus there";
  entry.SelectAll();
  Type(text);
}

void Driver::Press(Key key, Modifiers modifiers) {
  Send(QTest::Click, ToQt(key), TextOf(key, modifiers), modifiers);
}

void Driver::KeyDown(Key key, Modifiers modifiers) {
  Send(QTest::Press, ToQt(key), TextOf(key, modifiers), modifiers);
}

void Driver::KeyUp(Key key, Modifiers modifiers) {
  Send(QTest::Release, ToQt(key), TextOf(key, modifiers), modifiers);
}

// Sends repeats + 1 pairs of press and release, each release stamped like the press that follows
// it, which is how X marks a repeat. With 2 repeats the stamps are 0-1, 1-2 and 2-3, and just the
// last release has no press at its moment.
void Driver::Hold(Key key, int repeats) {
  constexpr quint32 kScanCode = 9;
  const auto send = [&](QEvent::Type type, int moment) {
    QKeyEvent event(type, ToQt(key), {}, kScanCode, 0, 0, TextOf(key, {}));
    event.setTimestamp(moment);
    qApp->notify(FormInUse().Widget()->windowHandle(), &event);
    DoEvents();
  };
  for (int moment = 0; moment <= repeats; ++moment) {
    send(QEvent::KeyPress, moment);
    send(QEvent::KeyRelease, moment + 1);
  }
}

void Driver::CloseWindow() {
  QCloseEvent close;
  // Makes the event look as if it came from the window system, as a click on the close box does,
  // and not from a call to close().
  QSpontaneKeyEvent::setSpontaneous(&close);
  qApp->notify(FormInUse().Widget()->windowHandle(), &close);
  DoEvents();
}

void Driver::ExpectPrompt(std::function<void(Prompt&)> answer) {
  answers_.push_back(std::move(answer));
}

void Driver::ExpectBox(std::string text_part, std::string button) {
  // Captures copies, since it runs after this call has returned. A wrong text fails the test, but
  // the button is still clicked, so that the program can go on.
  ExpectPrompt([=](Prompt& box) {
    EXPECT_THAT(box.Text(), testing::HasSubstr(text_part));
    box.Choose(button);
  });
}

void Driver::ExpectMenu(std::string item) {
  ExpectPrompt([=](Prompt& menu) {
    EXPECT_TRUE(qobject_cast<QMenu*>(&menu.Widget())) << "this is no menu: " << menu.Text();
    item.empty() ? menu.Dismiss() : menu.Choose(item);
  });
}

void Driver::ExpectFileDialog(std::filesystem::path file) {
  ExpectPrompt(
      [=](Prompt& dialog) { file.empty() ? dialog.Choose("Cancel") : dialog.EnterFile(file); });
}

void Driver::Answer(QWidget& window) {
  Prompt prompt(window);
  // The standing answer is copied into the queue just when that is empty, so expected answers go
  // first and it stays available for later prompts.
  if (answers_.empty() && other_answer_) answers_.push_back(other_answer_);
  if (answers_.empty()) {
    ADD_FAILURE() << "unexpected prompt \"" << prompt.Title() << "\": " << prompt.Text() << " "
                  << testing::PrintToString(prompt.Choices());
  } else {
    const auto answer = std::move(answers_.front());
    // Removed before it runs, because the answer may itself open a prompt, which must then find
    // the next entry at the front.
    answers_.pop_front();
    answer(prompt);
    EXPECT_FALSE(window.isVisible()) << "\"" << prompt.Title() << "\" is still open";
  }
  // Whatever the answer did, the prompt is put away here; a modal one left open would keep the
  // program waiting and the test would hang.
  if (Form* form = prompt.AsForm()) {
    form->Hide();
  } else if (window.isVisible()) {
    window.close();
  }
}

std::string Driver::HelpText() const {
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() != "HelpWindow" || !window->isVisible()) continue;
    return window->findChild<QTextBrowser*>()->toPlainText().toStdString();
  }
  return "";
}

bool Driver::HelpCovers(std::string_view name) const {
  const QWidget* control = FindControl(name).Widget();
  // Both rectangles are in screen coordinates. The help window's counts with its frame, so its
  // title bar can cover a control too.
  const QRect on_screen(control->mapToGlobal(QPoint(0, 0)), control->size());
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() == "HelpWindow" && window->isVisible()) {
      return window->frameGeometry().intersects(on_screen);
    }
  }
  return false;
}

void Driver::Screenshot(const std::filesystem::path& png) const {
  Prompt(*FormInUse().Widget()).Screenshot(png);
}

}  // namespace forms
