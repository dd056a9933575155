#pragma once

#include <memory>

#include "platform/forms/canvas.h"
#include "platform/forms/control.h"

class QImage;

namespace forms {

/// A canvas on a form, white and bordered unless its look says otherwise. It keeps what is drawn on
/// it, shown or not, and repaints only what has changed. The user scale spans the area inside the
/// border, and mouse events come in it; controls that lie on the picture are placed in twips.
class Picture : public Container, public Canvas {
 public:
  Picture();
  ~Picture() override;

  /// For the layer's own use: the persistent layer on the back colour, without the border.
  QImage PersistentImage() const;

 protected:
  void Restyle() override;
  void PlaceWidget(const Rect& bounds) override;
  Point ToUserScale(Point twips) const override { return FromTwips(twips); }

  Rect Surface() const override;
  void Put(const Mark& mark) override;
  void Erase() override;
  void MarkBackdrop(bool begins) override;

 private:
  class Layers;

  std::unique_ptr<Layers> layers_;
};

}  // namespace forms
