#pragma once

#include "platform/forms/canvas.h"

// Each of these fills the canvas that it is given, in the persistent layer.

namespace tansolv {

void DrawIcon(forms::Canvas& canvas);
void DrawLogo(forms::Canvas& canvas);
void DrawShockHelp(forms::Canvas& canvas);

}  // namespace tansolv
