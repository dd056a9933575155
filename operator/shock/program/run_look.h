#pragma once

#include "platform/forms/types.h"

// The colours of the test screen's run buttons, lamps and bars.

namespace quorvel::shock_look {

/// Run button: ready or start, and stop.
inline constexpr forms::Color kReady = forms::Bgr(0xC0FFC0);
inline constexpr forms::Color kStop = forms::Bgr(0xC0C0FF);

/// The drive lamp: blue while a pulse is out, green while it is judged, red after a misfire.
inline constexpr forms::Color kSending = forms::kBlue;
inline constexpr forms::Color kJudging = forms::kGreen;
inline constexpr forms::Color kMissed = forms::kRed;

/// The channels' alarm lamps.
inline constexpr forms::Color kChannelAbort = forms::Bgr(0x8080FF);
inline constexpr forms::Color kChannelAlarm = forms::kYellow;
inline constexpr forms::Color kChannelInBand = forms::Bgr(0xF0FFEE);
inline constexpr forms::Color kChannelUnwatched = forms::Bgr(0xC0C0C0);

}  // namespace quorvel::shock_look
