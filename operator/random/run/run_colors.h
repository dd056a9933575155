#pragma once

#include "platform/forms/types.h"

namespace quorvel {

inline constexpr forms::Color kLightRed = forms::Bgr(0xE6E6FF);
inline constexpr forms::Color kLightGreen = forms::Bgr(0xDDFFDB);
inline constexpr forms::Color kLightYellow = forms::Bgr(0xDDFFFF);
inline constexpr forms::Color kDarkBlue = forms::Bgr(0xC00000);
/// Of a spot that only service needs to find.
inline constexpr forms::Color kFaintGrey = forms::Bgr(0xC0C0C0);

}  // namespace quorvel
