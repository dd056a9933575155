/*
 * Builds the message boxes that the operator's screens share, and the text for absent sound
 * devices. A numbered message passes through HelpMsgBox, which ties its title to its help topic;
 * the time-entry and save questions are thin wrappers around it. The contact box goes to the forms
 * layer directly, so it has neither number nor help topic, and fills its lines from a small
 * settings file read afresh at each call.
 */
#include "operator/common/messages.h"

#include "platform/host/files.h"
#include "platform/host/paths.h"
#include "platform/text/strings.h"

namespace quorvel {
namespace {

constexpr int kTimeEntryTopic = 2028;

const char* TextOf(TimeEntryFault fault) {
  switch (fault) {
    case TimeEntryFault::kHours: return "Hours must be specified between 0 and 99";
    case TimeEntryFault::kMinutes: return "Minutes must be specified between 0 and 59";
    case TimeEntryFault::kSeconds: return "Seconds must be specified between 0 and 59";
    case TimeEntryFault::kFormat: return "Time must be specified in complete 00:00:00 format";
    case TimeEntryFault::kZero: return "Time must non-zero";
    case TimeEntryFault::kUnderThirtySeconds:
      return "Time must be greater than or equal to 30 seconds";
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler can
  // warn when a new fault has no text.
  return "";
}

/// The value on the line "name = value"; empty when there is no such line.
std::string SettingIn(std::string_view file, std::string_view name) {
  for (const std::string_view line : text::Lines(file)) {
    const size_t sign = line.find('=');
    // Only the first equals sign divides the line, so a value may contain more of them: "tel =
    // a=b" gives "a=b". Names must match in case, and the first matching line wins.
    if (sign != line.npos && text::Trim(line.substr(0, sign)) == name) {
      return std::string(text::Trim(line.substr(sign + 1)));
    }
  }
  return "";
}

}  // namespace

forms::Answer HelpMsgBox(int number, const std::string& text, forms::Buttons buttons,
                         forms::Icon icon, std::optional<forms::Answer> preset) {
  return forms::MsgBox({.text = text,
                        .title = "Message " + std::to_string(number),
                        .buttons = buttons,
                        .icon = icon,
                        .preset = preset,
                        .help_topic = number});
}

forms::Answer AskToSaveTest() {
  constexpr int kNotSavedMessage = 3003;
  return HelpMsgBox(kNotSavedMessage, "This test not saved, save now?",
                    forms::Buttons::kYesNoCancel, forms::Icon::kQuestion, forms::Answer::kNo);
}

std::string StandInText(const DeviceStandIn& devices) {
  // Names the device once if it serves both directions. Otherwise, outputs A and inputs B read:
  // "A" for the drive and "B" for the inputs.
  const auto pair = [](const std::string& output, const std::string& input) {
    const std::string quoted_output = "\"" + output + "\"";
    if (output == input) return quoted_output;
    return quoted_output + " for the drive and \"" + input + "\" for the inputs";
  };
  return "The sound devices chosen for the shaker, " +
         pair(devices.chosen_output, devices.chosen_input) + ", are not there. The engine uses " +
         pair(devices.output, devices.input) +
         " in their place, so the drive goes to whatever that output is wired to: check it before "
         "you start a test. The chosen devices are taken again at the engine's next start once "
         "they are back";
}

void TimeEntryMsg(TimeEntryFault fault) { HelpMsgBox(kTimeEntryTopic, TextOf(fault)); }

void ContactMsg() {
  std::optional<std::string> file = host::ReadFile(host::PathOf(host::Folder::kQVUtil) / "Contact");
  // The second folder is tried only if the first read fails. The final value_or leaves an empty
  // text when both fail, so the optional can be dereferenced below and the box still opens, with
  // its settings blank.
  if (!file) file = host::ReadFile(host::DataFolder() / "QVUtil" / "Contact").value_or("");
  const auto setting = [&file](std::string_view name) { return SettingIn(*file, name); };

  std::string box = "For additional technical assistance contact:";
  // The empty strings make blank lines in the box. A setting that is not found keeps its line too,
  // as a blank or as a bare label such as "fax: ".
  for (const std::string& line :
       {std::string(), setting("company"), setting("address1"), setting("address2"),
        setting("country"), std::string(), "email: " + setting("email"), "fax: " + setting("fax"),
        "tel: " + setting("tel")}) {
    box += text::kCrLf + line;
  }
  forms::MsgBox({.text = box});
}

}  // namespace quorvel
