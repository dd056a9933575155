#include "platform/forms/detail/desktop.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <algorithm>
#include <cassert>

#include "platform/forms/detail/dispatch.h"
#include "platform/forms/detail/input.h"

namespace forms {
namespace {

/// How long a window manager may go on passing the keyboard about after the layer's own changes.
constexpr int kSettlingMs = 500;

Desktop* instance = nullptr;

}  // namespace

Desktop::Desktop() {
  instance = this;
  since_rearranged_.start();
}

Desktop::~Desktop() {
  quitting_ = true;
  while (!instances_.empty()) instances_.extract(instances_.begin());
  instance = nullptr;
}

Desktop& Desktop::Get() {
  assert(instance && "a forms::Application must exist");
  return *instance;
}

void Desktop::Quit() {
  quitting_ = true;
  QAbstractEventDispatcher::instance()->wakeUp();
}

void Desktop::Unregister(Form& form) {
  std::erase(forms_, &form);
  if (active_ == &form) active_ = nullptr;
}

bool Desktop::AnyFormLoaded() const {
  return std::ranges::any_of(forms_, [](Form* form) { return form->loaded_ && !form->unloaded_; });
}

Form* Desktop::FindInstance(std::type_index type) const {
  for (auto [entry, end] = instances_.equal_range(type); entry != end; ++entry) {
    if (!entry->second->unloaded_) return entry->second.get();
  }
  return nullptr;
}

Form& Desktop::LoadInstance(std::type_index type, std::unique_ptr<Form> form) {
  Form& loading = *instances_.emplace(type, std::move(form))->second;
  loading.EnsureLoaded();
  return loading;
}

void Desktop::DestroyUnloadedForms() {
  for (;;) {
    const auto unloaded =
        std::ranges::find_if(instances_, [](const auto& entry) { return entry.second->unloaded_; });
    if (unloaded == instances_.end()) return;
    instances_.extract(unloaded);  // Its destructor may use other forms.
  }
}

void Desktop::FormShown(Form& form) {
  if (active_ != &form) return Activate(form);
  HandKeyboardBack();
}

void Desktop::FormHidden(Form& form) {
  since_rearranged_.start();
  if (active_ == &form) active_ = nullptr;
  // An entry that can no longer be seen is not checked.
  if (Control* control = Focused(); control && control->Owner() == &form) {
    control->Leave();
    focused_ = {};
  }
  InputFilter::Get().FormHidden(form);
}

void Desktop::OperatorEntered(Form& form) {
  if (active_ == &form) return;
  Dispatch([&] {
    DropFocus();
    if (form.Visible() && active_ != &form) Activate(form);
  });
}

// A late or stray report must never count as the operator's move: Activate can restart a screen.
// What is missed here is made up for by the operator's first click in the form.
void Desktop::KeyboardMoved(Form* form) {
  if (!form) return InputFilter::Get().ReleaseHeldKeys();
  if (!TakesInput(*form)) return HandKeyboardBack();
  if (form == active_) {
    keyboard_arrived_ = true;
  } else if (keyboard_arrived_ && since_rearranged_.hasExpired(kSettlingMs) && form->Visible()) {
    OperatorEntered(*form);
  }
}

void Desktop::Activate(Form& form) {
  active_ = &form;
  std::ranges::stable_partition(forms_, [&](Form* other) { return other == &form; });
  HandKeyboardBack();
  Dispatch([&] { form.Activate(); });
}

void Desktop::HandKeyboardBack() {
  since_rearranged_.start();
  if (!active_ || !TakesInput(*active_)) {
    QWidget* box = QApplication::activeModalWidget();  // One that a dialog of Qt's has opened.
    if (!box && !modals_.empty()) box = modals_.back();
    if (box && box->isVisible() && !QApplication::activePopupWidget()) box->activateWindow();
    return;
  }
  QWidget* window = active_->Widget();
  keyboard_arrived_ = window->isActiveWindow();
  if (!window->isMinimized()) window->activateWindow();
}

void Desktop::DropFocus() {
  Control* left = Focused();
  if (!left) return;
  focused_ = {};
  left->Leave();
  Raise(left->OnLostFocus);
}

void Desktop::MoveFocus(Control& target, bool by_tab) {
  Form* form = target.Owner();
  if (!form || !target.Focusable()) return;
  form->active_control_ = &target;
  if (form != active_ || Focused() == &target) return;

  DropFocus();
  // LostFocus may have hidden the target, or waited while the focus went elsewhere.
  if (form != active_ || Focused() || !target.Focusable()) return;
  focused_ = &target;
  target.Widget()->setFocus(Qt::OtherFocusReason);
  target.Enter(by_tab);
  Raise(target.OnGotFocus);
}

void Desktop::Settle() {
  if (quitting_) return;
  if (!active_) {
    const auto shown = std::ranges::find_if(forms_, &Form::Visible);
    if (shown != forms_.end()) Activate(**shown);
    if (!active_) return;
  }

  Control* wanted = active_->active_control_;
  if (!wanted || !wanted->Focusable()) wanted = NextTabStop(*active_, wanted);
  if (!wanted) {
    DropFocus();
  } else if (wanted != Focused()) {
    RequestFocus(*wanted);
  } else if (!wanted->Widget()->hasFocus() && TakesInput(*active_)) {
    // Qt takes the focus off a widget that is hidden or disabled for a moment.
    if (active_->Widget()->focusWidget() != wanted->Widget()) wanted->Widget()->setFocus();
  }
}

Control* Desktop::NextTabStop(const Form& form, const Control* from, bool backwards) {
  std::vector<Control*> order = form.controls_;
  if (backwards) std::ranges::reverse(order);
  if (const auto at = std::ranges::find(order, from); at != order.end()) {
    std::rotate(order.begin(), at + 1, order.end());
  }
  const auto next = std::ranges::find_if(
      order, [](const Control* control) { return control->Focusable() && control->InTabOrder(); });
  return next == order.end() ? nullptr : *next;
}

QWidget* Desktop::ShownModal() const {
  const auto shown =
      std::find_if(modals_.rbegin(), modals_.rend(), std::mem_fn(&QWidget::isVisible));
  return shown == modals_.rend() ? nullptr : *shown;
}

bool Desktop::TakesInput(const Form& form) const {
  const QWidget* modal = ShownModal();
  return !modal || modal == form.Widget();
}

void Desktop::BeginModal(QWidget& window) {
  modals_.push_back(&window);
  InputFilter::Get().Interrupt();
}

void Desktop::EndModal() {
  modals_.pop_back();
  HandKeyboardBack();
}

void RunModal(QWidget& window) {
  Desktop& desktop = Desktop::Get();
  if (desktop.Quitting()) return;
  // As a handler, so that the form which is the window's parent cannot be destroyed meanwhile.
  Dispatch([&] {
    desktop.BeginModal(window);
    if (!window.isVisible()) {
      // The layer locks the forms itself. Qt would lock the stop button and the help window too.
      window.setWindowModality(Qt::NonModal);
      window.show();
      window.activateWindow();
    }
    RunUntil([&] { return !window.isVisible(); });
    window.hide();
    desktop.EndModal();
  });
}

QWidget* DialogParent() {
  const Form* form = Desktop::Get().Active();
  // A box would be minimised together with its parent.
  return form && !form->Widget()->isMinimized() ? form->Widget() : nullptr;
}

}  // namespace forms
