/*
 * Lays out the engine's window, with a frame for each sound device and fields for mode and state
 * below, and asks for confirmation before it is closed. The constructor fills in everything but
 * the state, which starts as Idle and changes through ShowState. Closing is left to the owner,
 * through OnConfirmedClose.
 */
#include "engine/status_dialog.h"

#include "engine/about_box.h"

namespace dravek {
namespace {

constexpr forms::Twips kWidth = 6600;
constexpr forms::Twips kMargin = 180;
constexpr forms::Twips kLine = 300;
constexpr forms::Twips kHeadingWidth = 900;
// Two margins on each side, one outside a frame and one inside: 6600 - 720 - 900 = 4980. Mode and
// State have no frame, so they start at twice the margin to line up.
constexpr forms::Twips kValueWidth = kWidth - 4 * kMargin - kHeadingWidth;

}  // namespace

StatusDialog::StatusDialog(const EngineMode& mode, const DeviceChoice& devices)
    : Form({.name = "StatusDialog",
            .caption = "Tolvane DSP Engine",
            .width = kWidth,
            .height = 3720,
            .look = {.font = forms::Font{.size = 9.75}},
            .close_box = true,
            .minimize_box = true}) {
  Add({{help_,
        "HelpMenu",
        {60, 45, 750, 330},
        "&Help",
        {.border = forms::Border::kNone},
        forms::kNoTabStop}});
  AddGroup(input_, "Input", 450, devices.input, FormatText(mode.layout.rate));
  AddGroup(output_, "Output", 1680, devices.output, FormatText(mode.layout.rate));
  AddField(*this, mode_, "Mode", {2 * kMargin, 2940}, "Mode:", std::string(mode.text));
  AddField(*this, state_, "State", {2 * kMargin, 2940 + kLine}, "State:", "Idle");

  help_menu_.Add({{&about_, "About", "&About..."}});
  help_.OnClick = [this] { help_menu_.ShowBelow(help_); };
  about_.OnClick = [] { forms::Use<AboutBox>().ShowModal(); };

  SetKeyPreview(true);
  OnKeyDown = [this](forms::Key& key, forms::Modifiers) {
    // Escape asks the same question as a close request, so a stray key cannot end the engine.
    if (key == forms::Key::kEscape) CloseRequested();
  };
}

void StatusDialog::CloseRequested() {
  const forms::Answer answer = forms::MsgBox(
      {.text = "Shutting down the DSP Engine should not be done unless there is a problem with "
               "Quorvel.\nPress OK to exit the DSPEngine.",
       .buttons = forms::Buttons::kOkCancel});
  // The owner must have set the handler by now: calling an empty std::function throws
  // std::bad_function_call.
  if (answer == forms::Answer::kOk) OnConfirmedClose();
}

void StatusDialog::AddField(forms::Container& container, Field& field, const std::string& name,
                            forms::Point at, const std::string& heading, const std::string& value) {
  // A device name may contain an ampersand, which is to be shown and not taken for an access key.
  field.value.SetUsesMnemonic(false);
  container.Add({{field.heading, name + "Heading", {at.x, at.y, kHeadingWidth, kLine}, heading},
                 {field.value, name, {at.x + kHeadingWidth, at.y, kValueWidth, kLine}, value}});
}

void StatusDialog::AddGroup(DeviceGroup& group, const std::string& title, forms::Twips top,
                            const std::string& device, const std::string& format) {
  Add({{group.frame, title, {kMargin, top, kWidth - 2 * kMargin, 1110}, title}});
  // Positions count from the frame's corner. The second line ends at 390 + 300 + 300 = 990, within
  // the height of 1110.
  AddField(group.frame, group.device, title + "Device", {kMargin, 390}, "Device:", device);
  AddField(group.frame, group.format, title + "Format", {kMargin, 390 + kLine}, "Format:", format);
}

}  // namespace dravek
