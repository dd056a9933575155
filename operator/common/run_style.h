#pragma once

#include "operator/common/panel_style.h"
#include "operator/common/shaker_limits.h"

// What the run screens add to the look of `panel_style.h`.

namespace quorvel {

inline constexpr forms::Color kLightRed = forms::Bgr(0xE6E6FF);
inline constexpr forms::Color kLightGreen = forms::Bgr(0xDDFFDB);
inline constexpr forms::Color kLightYellow = forms::Bgr(0xDDFFFF);
inline constexpr forms::Color kDarkBlue = forms::Bgr(0xC00000);
/// Of a spot that only service needs to find.
inline constexpr forms::Color kFaintGrey = forms::Bgr(0xC0C0C0);

/// A run screen's shaker system meter, at `share` of the shaker's rating.
inline forms::Color LoadColor(double share) {
  if (share < kCautionLevel) return forms::kBlue;
  return share < kOverloadLevel ? forms::kYellow : forms::kRed;
}

namespace style {

inline const forms::Look kTopButton{.font = forms::Font{"Arial", 9.75, true}, .back = kPanelGrey};
inline const forms::Look kSmallButton{.font = forms::Font{"Arial", 8.25, true},
                                      .back = kButtonGrey};
inline const forms::Look kStartButton{.font = forms::Font{"Arial", 22, true},
                                      .back = forms::Rgb(176, 224, 184)};
inline const forms::Look kSecondButton{.font = forms::Font{"Arial", 14, true}, .back = kButtonGrey};
inline const forms::Look kStopButton{
    .font = forms::Font{"Arial", 28, true}, .fore = forms::kWhite, .back = kFaultRed};

inline const forms::Look kCentred{.align = forms::Align::kCenter};
inline const forms::Look kUnit{
    .font = forms::Font{"Arial", 8.25}, .fore = kNoteGrey, .align = forms::Align::kCenter};
inline const forms::Look kMeterTitle{
    .font = kBoldFont, .fore = kDarkBlue, .align = forms::Align::kCenter};
/// A lamp with its name on it.
inline const forms::Look kLamp{.font = forms::Font{"Arial", 8.25, true},
                               .back = forms::kInactiveBorder,
                               .align = forms::Align::kCenter,
                               .border = forms::Border::kSingle};
inline const forms::Look kLight{.back = forms::kInactiveBorder, .border = forms::Border::kSingle};

inline forms::Look Display(double points, forms::Color color = forms::kBlack) {
  return {.font = forms::Font{"Arial", points, true},
          .fore = color,
          .back = forms::kWhite,
          .align = forms::Align::kCenter,
          .border = forms::Border::kSingle};
}

/// A stretch of a bar's scale.
inline forms::Look Zone(forms::Color color) { return {.fore = kRuleGrey, .back = color}; }

inline forms::Rect HeaderOf(const forms::Control& panel) {
  return {0, 0, panel.Width(), kHeaderHeight};
}

}  // namespace style
}  // namespace quorvel
