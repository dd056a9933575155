#pragma once

#include "platform/forms/canvas.h"

// The pictures of the main menu, each a `forms::Drawing`.

namespace quorvel {

void DrawRandomEmblem(forms::Canvas& canvas);
void DrawSineEmblem(forms::Canvas& canvas);
void DrawShockEmblem(forms::Canvas& canvas);

void DrawProgramIcon(forms::Canvas& canvas);

}  // namespace quorvel
