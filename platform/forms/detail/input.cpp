#include "platform/forms/detail/input.h"

#include <QApplication>
#include <QWindow>

#include "platform/forms/detail/desktop.h"
#include "platform/forms/detail/dispatch.h"
#include "platform/forms/entries.h"
#include "platform/forms/help.h"

namespace forms {
namespace {

InputFilter* instance = nullptr;

Form* FormOfWindow(const QObject* window) {
  if (!window) return nullptr;
  for (Form* form : Desktop::Get().Forms()) {
    if (form->Widget()->windowHandle() == window) return form;
  }
  return nullptr;
}

bool IsRouted(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::Close: return true;
    default: return false;
  }
}

}  // namespace

InputFilter::InputFilter() {
  instance = this;
  qApp->installEventFilter(this);
  // Queued, because Qt also reports this from the middle of showing or destroying a window.
  connect(
      qApp, &QGuiApplication::focusWindowChanged, this,
      [] { Desktop::Get().KeyboardMoved(FormOfWindow(QGuiApplication::focusWindow())); },
      Qt::QueuedConnection);
}

InputFilter::~InputFilter() { instance = nullptr; }

InputFilter& InputFilter::Get() { return *instance; }

void InputFilter::Interrupt() {
  mouse_.Interrupt();
  keys_.ReleaseAll();
}

void InputFilter::FormHidden(const Form& form) {
  mouse_.AbandonOn(form);
  keys_.ReleaseAll();
}

void InputFilter::WindowHidden(const QWindow& window) {
  if (window.type() == Qt::ToolTip || window.type() == Qt::Popup || FormOfWindow(&window)) return;
  // Without a window manager nobody else passes the keyboard on.
  QMetaObject::invokeMethod(
      this, [] { Desktop::Get().HandKeyboardBack(); }, Qt::QueuedConnection);
}

bool InputFilter::eventFilter(QObject* receiver, QEvent* event) {
  if (!receiver->isWindowType()) return false;
  if (event->type() == QEvent::Hide) WindowHidden(*static_cast<QWindow*>(receiver));
  if (event->type() == QEvent::KeyRelease) {
    // Any window may get the release of a key that went down in a form.
    const bool in_form = FormOfWindow(receiver) && !QApplication::activePopupWidget();
    const QPointer<QObject> alive(receiver);
    keys_.Release(*static_cast<QKeyEvent*>(event));
    return in_form || !alive;
  }
  if (!IsRouted(event->type())) return false;
  Form* form = FormOfWindow(receiver);
  if (event->type() == QEvent::MouseButtonPress &&
      mouse_.PressOnBarredStop(form, *static_cast<QMouseEvent*>(event))) {
    return true;
  }
  if (QApplication::activePopupWidget() && event->type() != QEvent::Close) {
    return RouteBesidePopup(*event);
  }
  if (!form) return false;

  if (event->type() == QEvent::Close) {
    if (!event->spontaneous()) return false;
    event->ignore();
    if (form->close_box_ && Desktop::Get().TakesInput(*form)) {
      Dispatch([form] { form->CloseRequested(); });
    }
    return true;
  }
  return !Desktop::Get().TakesInput(*form) || Route(*form, *event);
}

// Qt hands everything on to an open menu or list, but the form's Alt keys must still work. A menu
// closes by itself when Alt goes down.
bool InputFilter::RouteBesidePopup(QEvent& event) {
  if (event.type() != QEvent::KeyPress) return false;
  const auto& press = static_cast<QKeyEvent&>(event);
  const bool mnemonic = FromQt(press.modifiers()).alt && KeyFromQt(press.key()) < Key::kOther;
  QWidget* popup = QApplication::activePopupWidget();
  if (!mnemonic || !dynamic_cast<ComboBox*>(ControlOf(popup))) return false;
  popup->hide();
  return RouteKeyPress(press);
}

bool InputFilter::Route(Form& form, QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress: return mouse_.Press(form, static_cast<QMouseEvent&>(event));
    case QEvent::MouseButtonDblClick: return !mouse_.WidgetHasPress();
    case QEvent::MouseButtonRelease: return mouse_.Release(form, static_cast<QMouseEvent&>(event));
    case QEvent::MouseMove: return mouse_.Move(form, static_cast<QMouseEvent&>(event));
    case QEvent::Wheel: return mouse_.Wheel(form, static_cast<QWheelEvent&>(event));
    default: return RouteKeyPress(static_cast<QKeyEvent&>(event));
  }
}

// Keys go to the active form, whichever of the program's windows the window system sent them to.
bool InputFilter::RouteKeyPress(const QKeyEvent& event) {
  Form* form = Desktop::Get().Active();
  if (mouse_.InWhatsThisMode() && event.key() == Qt::Key_Escape) {
    mouse_.SetWhatsThisMode(false);
  } else if (form && form->Enabled() && Desktop::Get().TakesInput(*form)) {
    keys_.Press(*form, event);
  }
  return true;
}

void ShowHelpFor(const Control* control) {
  while (control && control->HelpTopic() == 0) control = control->Parent();
  control ? ShowHelpTopic(control->HelpTopic()) : ShowHelpContents();
}

}  // namespace forms
