/*
 * Runs the panel that trims two input channels, the frequency, the compensation letter and the
 * notes. PlaceOn builds the hidden controls and wires them once; Open then reads the stored
 * calibration and fills them. From there each bar's handler writes the shared value, updates its
 * caption and tells the screen through a callback. Done closes the panel by way of Cancel, but
 * only after a successful write.
 */
#include "operator/common/panels/calibration_panel.h"

#include <cctype>

#include "operator/common/choice_menu.h"
#include "operator/common/panel_style.h"
#include "operator/common/test_state.h"
#include "platform/text/numbers.h"
#include "platform/text/rounding.h"

namespace quorvel {
namespace {

constexpr float kFactorPerStep = 0.5F;
constexpr float kFactorAtZero = 50;
constexpr int kFrequencyTravel = 10;
constexpr int kLongestNotes = 200;

// Bar positions are whole half-unit steps counted from a factor of 50: 50 is position 0, 55 is 10
// and 48 is -4. A factor between two steps has no position of its own, so reading it back from the
// bar would change it. ConnectChannel holds the inverse, and the two must stay in step.
int PositionOf(float factor) { return text::ToInt16((factor - kFactorAtZero) / kFactorPerStep); }

}  // namespace

void CalibrationPanel::PlaceOn(forms::Container& area, const forms::Rect& bounds, int help_topic) {
  using namespace style;
  const forms::Look right_note{kNote.font, kNote.fore, {}, forms::Align::kRight};
  Panel::PlaceOn(area, "CalPanel", bounds, "Calibration", help_topic);
  SetVisible(false);
  // The right-hand edge in pixels, less a margin of 8. The notes box stretches up to it and the
  // two buttons are placed back from it, so a wider panel widens only the notes.
  const double right = bounds.width / forms::kTwipsPerPixel - 8;
  // clang-format off
  Add({
      {channel1_.label,  "Ch1Lbl",        Px(8, 32, 66, 22),     "Channel &1"},
      {channel1_.bar,    "CalChnl1Sen",   Px(76, 34, 180, 18),   "Channel 1 calibration"},
      {channel1_.value,  "CalLg1Lbl",     Px(262, 32, 80, 22),   "", kReadOut},
      {channel2_.label,  "Ch2Lbl",        Px(8, 62, 66, 22),     "Channel &2"},
      {channel2_.bar,    "CalChnl2Sen",   Px(76, 64, 180, 18),   "Channel 2 calibration"},
      {channel2_.value,  "CalLg2Lbl",     Px(262, 62, 80, 22),   "", kReadOut},
      {frequency_.label, "InFreqLbl",     Px(8, 92, 66, 22),     "Frequency"},
      {frequency_.bar,   "InFreqCalSldr", Px(76, 94, 180, 18),   "Frequency calibration"},
      {frequency_.value, "InFreqCalLog",  Px(262, 92, 80, 22),   "", kReadOut},
      Legend(                             Px(76, 114, 60, 16),   "Decrease", kNote),
      Legend(                             Px(196, 114, 60, 16),  "Increase", right_note),
      Legend(                             Px(8, 154, 66, 26),    "Comp"),
      {Compensation,     design_.letter_name, Px(76, 156, 34, 22),   "Interface type letter", {.align = forms::Align::kCenter}},
      Legend(                             Px(354, 28, 182, 18),  "Cal. Notes"),
      {CalNotes,         "CalNotes",      Px(354, 47, right - 354, 100), "Calibration notes", kTextEntry},
      {CalCnclBut,       "CalCnclBut",    Px(right - 182, 154, 89, 26), design_.cancel_caption, kButton},
      {CalDoneBut,       "CalDoneBut",    Px(right - 89, 154, 89, 26), design_.done_caption, kButton},
  });
  // clang-format on
  Connect();
}

void CalibrationPanel::Connect() {
  ConnectChannel(channel1_, design_.channel1);
  ConnectChannel(channel2_, design_.channel2);
  // This bar holds the frequency itself, ten either side of nominal, so unlike the channel bars it
  // needs no conversion.
  frequency_.bar.SetRange(Calibration::kNominalFrequency - kFrequencyTravel,
                          Calibration::kNominalFrequency + kFrequencyTravel);
  frequency_.bar.OnChange = [this] {
    if (filling_) return;
    InFreqCal = frequency_.bar.Value();
    ShowFrequency();
    OnFrequencyTrim();
  };
  for (Trim* trim : {&channel1_, &channel2_, &frequency_}) {
    style::ColorWithFocus(trim->bar, trim->label);
  }

  Compensation.SetMaxLength(1);
  Compensation.OnLostFocus = [this] { TakeLetter(); };
  // Enter is swallowed after it has served as a commit. Leaving the box commits as well, but a
  // letter already accepted equals CalComp by then, so the question is not put twice.
  Compensation.OnKeyPress = [this](char32_t& character) {
    if (character != forms::kEnterCharacter) return;
    character = forms::kNoCharacter;
    TakeLetter();
  };

  CalNotes.SetMaxLength(kLongestNotes);
  CalNotes.OnChange = [this] { design_.notes = CalNotes.Text(); };
  // The form's key preview is off only while the notes have the focus. The two handlers belong
  // together: without the second, the form would be left with its preview off.
  CalNotes.OnGotFocus = [this] { Owner()->SetKeyPreview(false); };
  CalNotes.OnLostFocus = [this] { Owner()->SetKeyPreview(true); };

  CalCnclBut.OnClick = [this] { Cancel(); };
  // After a failure the panel stays, so that the work can be saved once there is room.
  CalDoneBut.OnClick = [this] {
    if (WriteCalInfo()) Cancel();
  };
}

void CalibrationPanel::ConnectChannel(Trim& trim, float& factor) {
  trim.bar.SetRange(PositionOf(Calibration::kNominalFactor - design_.travel),
                    PositionOf(Calibration::kNominalFactor + design_.travel));
  // The handler keeps references to the trim and to the factor behind the design, so both must
  // live as long as the bar can raise a change.
  trim.bar.OnChange = [this, &trim, &factor] {
    if (filling_) return;
    factor = kFactorAtZero + kFactorPerStep * static_cast<float>(trim.bar.Value());
    trim.value.SetCaption(text::Format(factor, " Log ##.0"));
    OnChannelTrim();
  };
}

void CalibrationPanel::Open() {
  SetVisible(true);
  ReadCalInfo(design_.use);

  // The flag must cover each SetValue on a bar. Without it the change handlers would write the
  // rounded positions back over the factors just read, and call the screen while only part of the
  // panel is filled.
  filling_ = true;
  ShowChannel(channel1_, design_.channel1, ChanTbl[1]);
  ShowChannel(channel2_, design_.channel2, ChanTbl[2]);
  frequency_.bar.SetValue(InFreqCal);
  filling_ = false;
  // The frequency handler returned early during the fill, so its caption has to be set here.
  ShowFrequency();
  Compensation.SetText(CalComp);
  CalNotes.SetText(design_.notes);

  // Both callbacks are called without a test for empty, so the screen must set them before it
  // opens the panel.
  OnChannelTrim();
  OnFrequencyTrim();
}

void CalibrationPanel::Cancel() {
  // A second call while hidden does nothing, so OnClosed runs once for each opening.
  if (!Visible()) return;
  SetVisible(false);
  OnClosed();
}

void CalibrationPanel::ShowChannel(Trim& trim, float factor, const InputChannel& channel) {
  trim.bar.SetValue(PositionOf(factor));
  trim.value.SetCaption(text::Format(factor, "Log ##.0"));
  // A channel that is switched off still shows its factor, but its bar cannot be moved.
  trim.label.SetEnabled(channel.IsOn());
  trim.bar.SetEnabled(channel.IsOn());
}

void CalibrationPanel::ShowFrequency() {
  // Shown as a percentage of nominal, so an untrimmed frequency reads 100.0.
  const double per_cent = 100.0 * InFreqCal / Calibration::kNominalFrequency;
  frequency_.value.SetCaption(text::Format(per_cent, " Log ###.0"));
}

void CalibrationPanel::TakeLetter() {
  std::string letter = Compensation.Text();
  for (char& byte : letter)
    byte = static_cast<char>(std::toupper(static_cast<unsigned char>(byte)));
  // An empty box or the present letter asks nothing. If the operator declines a new letter,
  // value_or keeps the old one, and the last line puts it back in the box.
  if (!letter.empty() && letter != CalComp) {
    const std::vector<Offer<std::string>> change = {
        {letter, "CompChange", design_.letter_question}};
    CalComp = AskBelow(Compensation, change, "CompCncl", "Cancel").value_or(CalComp);
  }
  Compensation.SetText(CalComp);
}

}  // namespace quorvel
