#pragma once

#include <string>

#include "platform/forms/dialogs.h"

namespace quorvel {

/// A box titled "Message" and the number, whose Help button opens `data/help/<number>.md`.
forms::Answer HelpMsgBox(int number, const std::string& text,
                         forms::Buttons buttons = forms::Buttons::kOk,
                         forms::Icon icon = forms::Icon::kNone,
                         std::optional<forms::Answer> preset = {});

/// On leaving a run screen whose test has not been saved: Yes, No or Cancel.
forms::Answer AskToSaveTest();

/// For a run that has lost its engine or its interface unit.
inline constexpr char kRunLostText[] =
    "There is a hardware problem or another Window was opened while the vibration system was "
    "running";

enum class TimeEntryFault { kHours, kMinutes, kSeconds, kFormat, kZero, kUnderThirtySeconds };

void TimeEntryMsg(TimeEntryFault fault);

/// The technical-assistance box. Its lines come from `QVUtil/Contact`.
void ContactMsg();

}  // namespace quorvel
