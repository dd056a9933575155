#pragma once

#include "platform/forms/types.h"

// The look of the test screen's run buttons, lamps, bars and log.

namespace quorvel::shock_look {

/// Run button: ready or start, and stop.
inline constexpr forms::Color kReady = forms::Bgr(0xC0FFC0);
inline constexpr forms::Color kStop = forms::Bgr(0xC0C0FF);

/// The run button's caption, in points: a word such as Start, Stop or Pulse; a short phrase; the
/// pulse with its level; Continue; and the longest, such as Noise Check.
inline constexpr double kRunWordPoints = 22;
inline constexpr double kRunPhrasePoints = 18;
inline constexpr double kRunLevelPoints = 16;
inline constexpr double kRunContinuePoints = 14;
inline constexpr double kRunLongPoints = 12;

/// The log panel: the summary of the full-test pulses, and the log.
inline constexpr double kSummaryPoints = 10;
inline constexpr double kLogPoints = 8;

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
