#pragma once

#include "operator/common/panel_style.h"

// The look of groups of controls within a panel.

namespace quorvel::style {

inline const forms::Look kSubtitle{.font = kBoldFont, .fore = kTitleBlue};
inline const forms::Look kCentredEntry{.font = kTextEntry.font, .align = forms::Align::kCenter};
/// A frame that only makes a group of its option buttons.
inline const forms::Look kGroup{.back = kPanelGrey, .border = forms::Border::kNone};

}  // namespace quorvel::style
