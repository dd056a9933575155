/*
 * Takes a window through its life: built hidden, loaded once, shown, hidden and finally marked as
 * unloaded. Show and ShowMinimized share Present, and ShowModal adds an inner event loop that
 * lasts until the form is no longer visible. Loading, showing, hiding and unloading run inside
 * Dispatch, and the shared Desktop is told when a form is made, shown, hidden or destroyed. The
 * functions at the end ask that Desktop for forms.
 */
#include "platform/forms/form.h"

#include <QIcon>
#include <QScreen>
#include <algorithm>

#include "platform/forms/detail/desktop.h"
#include "platform/forms/detail/dispatch.h"
#include "platform/forms/detail/input.h"
#include "platform/forms/detail/painting.h"
#include "platform/forms/picture.h"

namespace forms {

Form::Form(const FormDesign& design)
    : Container(new Painted([this](QPainter& painter) { PaintBackground(painter, *this); }),
                Role::kDecoration, {.back = kButtonFace}),
      close_box_(design.close_box) {
  name_ = design.name;
  caption_ = design.caption;
  visible_ = false;
  ApplyLook(design.look);

  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  flags.setFlag(Qt::WindowCloseButtonHint, design.close_box);
  flags.setFlag(Qt::WindowMinimizeButtonHint, design.minimize_box);
  Widget()->setWindowFlags(flags);
  Widget()->setObjectName(ToQt(design.name));
  Resize(design.width, design.height);
  Form::Restyle();
  // The derived screen's constructor has not run yet, so only the Form part exists at this point.
  Desktop::Get().Register(*this);
}

Form::~Form() { Desktop::Get().Unregister(*this); }

void Form::Restyle() {
  Control::Restyle();
  Widget()->setWindowTitle(ToQt(Caption()));
}

Rect Form::Bounds() const {
  // The operator may have dragged the window.
  const Point corner = Visible() ? ToTwips(Widget()->pos()) : Point{bounds_.left, bounds_.top};
  return {corner.x, corner.y, bounds_.width, bounds_.height};
}

void Form::PlaceWidget(const Rect& bounds) {
  Widget()->setFixedSize(ToPixels(Rect{0, 0, bounds.width, bounds.height}).size());
  const bool moves = bounds.left != Left() || bounds.top != Top();
  const bool resizes = bounds.width != Width() || bounds.height != Height();
  // A change of size alone leaves the window where it is and `placed_` as it was, so Present can
  // still centre it.
  if (!moves && resizes) return;

  // The title bar must stay within reach.
  const QRect room = Widget()->screen()->availableVirtualGeometry();
  Widget()->move(std::max(ToPixels(bounds.left), room.left()),
                 std::max(ToPixels(bounds.top), room.top()));
  placed_ = true;
}

void Form::EnsureLoaded() {
  // The flag is set before Load runs, so a Load that shows its own form does not start again.
  if (std::exchange(loaded_, true)) return;
  Dispatch([this] { Load(); });
}

void Form::Present(bool minimized) {
  Dispatch([&] {
    EnsureLoaded();
    // Load may itself have unloaded the form.
    if (unloaded_) return;
    if (!placed_) {
      const Point middle = ToTwips(Widget()->screen()->availableGeometry().center());
      // Half the size is taken off the middle, title bar included: a middle of 9600, 6000 with a
      // width of 4000 and an outer height of 3000 gives 7600, 4500.
      Move(middle.x - Width() / 2, middle.y - OuterHeight() / 2);
    }
    visible_ = true;
    Widget()->setAttribute(Qt::WA_ShowWithoutActivating, minimized);
    if (minimized) {
      Widget()->showMinimized();
      Widget()->lower();  // With no window manager to minimise it, it must at least cover nothing.
    } else {
      Widget()->showNormal();
      Widget()->raise();
    }
    Desktop::Get().FormShown(*this);
  });
}

void Form::Show() { Present(false); }

void Form::ShowMinimized() { Present(true); }

void Form::ShowModal() {
  Desktop& desktop = Desktop::Get();
  Dispatch([&] {
    desktop.BeginModal(*Widget());
    // Qt does not apply a new modality to a window already on show, so it is set before Show and
    // taken back after Hide.
    Widget()->setWindowModality(Qt::WindowModal);
    Show();
    DispatchEvent([] {});  // The focus cannot wait for the end of the calling handler.
    RunUntil([this] { return !Visible(); });
    Hide();
    Widget()->setWindowModality(Qt::NonModal);
    desktop.EndModal();
  });
}

void Form::Hide() {
  if (!visible_) return;
  Dispatch([this] {
    // Bounds asks the widget for its place only while `visible_` is set, so a dragged position
    // must be saved before the flag falls.
    bounds_ = Bounds();
    visible_ = false;
    Widget()->hide();
    Desktop::Get().FormHidden(*this);
  });
}

void Form::Unload() {
  Dispatch([this] {
    Hide();
    // Nothing is destroyed here; from now on Present returns without showing the form.
    unloaded_ = true;
  });
}

void Form::SetIcon(const Picture& picture) {
  Widget()->setWindowIcon(QPixmap::fromImage(picture.PersistentImage()));
}

void Form::SetTabOrder(const std::vector<Control*>& first) {
  // Sorts by place in `first`; controls not in it share the last key and keep their order. From A,
  // B, C, D with `first` as C, A the keys are 1, 2, 0, 2, which gives C, A, B, D.
  std::ranges::stable_sort(controls_, {}, [&](Control* control) {
    return std::ranges::find(first, control) - first.begin();
  });
}

Control* Form::Find(std::string_view name) const {
  const auto found = std::ranges::find(controls_, name, &Control::Name);
  return found == controls_.end() ? nullptr : *found;
}

void Form::WhatsThisMode() { InputFilter::Get().EnterWhatsThisMode(); }

Form* ActiveForm() { return Desktop::Get().Active(); }

Form* detail::FindInstance(std::type_index type) { return Desktop::Get().FindInstance(type); }

// Ownership of the form passes to the Desktop.
Form& detail::LoadInstance(std::type_index type, std::unique_ptr<Form> form) {
  return Desktop::Get().LoadInstance(type, std::move(form));
}

}  // namespace forms
