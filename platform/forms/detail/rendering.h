#pragma once

#include <QIcon>
#include <QPainter>
#include <string_view>

#include "platform/forms/marks.h"

// Marks on a QPainter. `dot` is the size of the painter's unit.

namespace forms {

inline constexpr Twips kPaperDot = 1440.0 / 600;

Twips RunWidth(std::string_view run, const Font& font, Twips dot);
Twips LineHeight(const Font& font, Twips dot);

/// Returns the area that it may have touched, in the painter's units.
QRectF Render(QPainter& painter, const Mark& mark, Twips dot);

/// Runs `drawing` on an area of a widget or an image.
void Render(QPainter& painter, const Drawing& drawing, const QRect& area);
QIcon RenderIcon(const Drawing& drawing);

}  // namespace forms
