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

/// For a run screen whose engine ended while it was starting.
inline constexpr char kEngineEndedText[] =
    "Software Driver Problem, Exit to Program screen and reenter to run";
/// For a run screen whose engine is there but never became ready.
inline constexpr char kEngineNotReadyText[] =
    "Software Driver Problem: the DSP engine did not become ready. Exit to Program screen and "
    "reenter to run";
/// For a run whose engine ended or stopped answering. The unit has cut the drive.
inline constexpr char kEngineLostText[] =
    "The DSP engine stopped while the vibration system was running. The drive has been cut";

/// For an engine whose drive goes through a sound server or ALSA's dmix.
inline constexpr char kSharedDriveText[] =
    "The drive goes through a sound server or ALSA's dmix, which mixes the sound of every other "
    "program into it at full volume. Close the programs that play sound before you start a test, "
    "or give the engine the sound card's own device";

/// The sound devices chosen for the engine, and those that it opened because they are absent.
struct DeviceStandIn {
  std::string chosen_output, chosen_input;
  std::string output, input;
};

/// For an engine that stands in for absent devices.
std::string StandInText(const DeviceStandIn& devices);

enum class TimeEntryFault { kHours, kMinutes, kSeconds, kFormat, kZero, kUnderThirtySeconds };

void TimeEntryMsg(TimeEntryFault fault);

/// The technical-assistance box. Its lines come from `QVUtil/Contact`.
void ContactMsg();

}  // namespace quorvel
