#pragma once

#include "platform/forms/control.h"

// The one look of the operator's screens: light-grey panels under white headers, on a mid-grey
// ground. Colour is kept for what has a meaning, so that an alarm stands out.

namespace quorvel::style {

inline constexpr forms::Color kScreenGrey = forms::Rgb(128, 128, 128);  ///< Between the panels.
inline constexpr forms::Color kPanelGrey = forms::Rgb(224, 224, 224);
inline constexpr forms::Color kButtonGrey = forms::Rgb(208, 208, 208);
inline constexpr forms::Color kRuleGrey = forms::Rgb(176, 176, 176);
inline constexpr forms::Color kNoteGrey = forms::Rgb(80, 80, 80);
inline constexpr forms::Color kTitleBlue = forms::Rgb(32, 56, 88);

inline constexpr forms::Color kGoodGreen = forms::Rgb(32, 160, 64);
inline constexpr forms::Color kCautionAmber = forms::Rgb(240, 176, 0);
inline constexpr forms::Color kFaultRed = forms::Rgb(200, 32, 32);

/// Around and between panels, and from a panel's edge to what it holds.
inline constexpr forms::Twips kGap = 120;
inline constexpr forms::Twips kHeaderHeight = 330;
inline constexpr forms::Twips kEntryHeight = 330;
inline constexpr forms::Twips kButtonHeight = 390;

inline const forms::Font kTextFont{"Arial", 9};
inline const forms::Font kBoldFont{"Arial", 9, true};

// Forms.
inline const forms::Look kScreen{.font = kTextFont, .back = kScreenGrey};
inline const forms::Look kDialog{.font = kTextFont, .back = kPanelGrey};

// A frame, and the label across its top.
inline const forms::Look kPanel{.back = kPanelGrey, .border = forms::Border::kSingle};
inline const forms::Look kHeader{.font = forms::Font{"Arial", 10.5, true},
                                 .fore = kTitleBlue,
                                 .back = forms::kWhite,
                                 .align = forms::Align::kCenter,
                                 .border = forms::Border::kSingle};

// Labels. A plain one needs no look.
inline const forms::Look kColumnTitle{.font = kBoldFont, .align = forms::Align::kCenter};
inline const forms::Look kNote{.font = forms::Font{"Arial", 8.25}, .fore = kNoteGrey};
/// A value that the program works out; grey, because it cannot be typed over.
inline const forms::Look kReadOut{.font = forms::Font{"Arial", 9.75, true},
                                  .back = forms::Rgb(240, 240, 240),
                                  .align = forms::Align::kCenter,
                                  .border = forms::Border::kSingle};

// Entries.
inline const forms::Look kTextEntry{.font = forms::Font{"Arial", 9.75}};
inline const forms::Look kNumberEntry{.font = forms::Font{"Arial", 9.75},
                                      .align = forms::Align::kRight};

// Buttons: on a panel, and in the bar along the top of a screen.
inline const forms::Look kButton{.font = kBoldFont, .back = kButtonGrey};
inline const forms::Look kBarButton{.font = forms::Font{"Arial", 12, true}, .back = kPanelGrey};
/// The title of a screen, in its bar.
inline const forms::Look kBarTitle{.font = forms::Font{"Arial", 13.5, true},
                                   .fore = forms::kWhite,
                                   .back = kTitleBlue,
                                   .align = forms::Align::kCenter};

/// Turns the caption blue while the control has the focus. Uses its GotFocus and LostFocus.
inline void ColorWithFocus(forms::Control& control, forms::Control& caption) {
  control.OnGotFocus = [&caption] { caption.SetForeColor(forms::kBlue); };
  control.OnLostFocus = [&caption] { caption.SetForeColor(forms::kBlack); };
}

}  // namespace quorvel::style
