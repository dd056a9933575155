/*
 * Lets the operator choose the averaging weight and the band of the overall level, and writes both
 * into PgmParm. Activate fills the entries from the program; leaving the weight entry stores a
 * positive weight at once, while OK stores whatever is entered, zero included. EnteredWeight is
 * the one place where text becomes a weight, so both paths apply the same limits.
 */
#include "operator/random/run/avg_mnu_form.h"

#include <algorithm>

#include "operator/common/panel_style.h"
#include "operator/common/panels/panel.h"
#include "operator/common/test_state.h"
#include "operator/random/run/help_topics.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

// Anything smaller counts as 0, which is shown as "All".
constexpr double kLeastWeight = 0.001;
constexpr char kAll[] = " All";
constexpr forms::Rect kSize = Px(0, 0, 280, 150);

}  // namespace

AvgMnuForm::AvgMnuForm()
    : Form({.name = "AvgMnuForm",
            .caption = "Data Average",
            .width = kSize.width,
            .height = kSize.height,
            .look = style::kDialog,
            .close_box = true}) {
  using namespace style;
  SetHelpTopic(kDataAverageTopic);
  // clang-format off
  Add({
      {AvgMnuLbl1,   "AvgMnuLbl1",   {0, 0, kSize.width, kHeaderHeight}, "Data Display Average", kHeader},
      {AvgMnuLbl2,   "AvgMnuLbl2",   Px(8, 30, 124, 32),   "Exponential Average Weighting Factor"},
      {AvgMnuAvg,    "AvgMnuAvg",    Px(8, 66, 124, 24),   "Averaging weight", kTextEntry},
      {Label1,       "Label1",       Px(150, 30, 122, 16), "Overall Accel."},
      {FullBwAvg,    "FullBwAvg",    Px(150, 50, 122, 20), "Full Band Width"},
      {SpecBwAvg,    "SpecBwAvg",    Px(150, 72, 122, 20), "Spectrum Band"},
      {AvgMnuOK,     "AvgMnuOK",     Px(8, 114, 72, 28),   "&OK",     kButton},
      {AvgMnuCncl,   "AvgMnuCncl",   Px(86, 114, 72, 28),  "&Cancel", kButton},
      {AvgMnuRst,    "AvgMnuRst",    Px(164, 114, 72, 28), "&Reset",  kButton},
      {AvgWhatsThis, "AvgWhatsThis", Px(242, 114, 30, 28), "?",       kButton},
  });
  // clang-format on
  AvgMnuAvg.SetItems({"0.200 (Fast)", "0.100", "0.030", "0.010", "0.003 (Slow)", "     All"});
  SetCancelButton(&AvgMnuCncl);

  AvgMnuAvg.OnLostFocus = [this] { AvgMnuAvg_LostFocus(); };
  // One handler serves both buttons: it reads FullBwAvg whichever was clicked, so choosing the
  // spectrum band stores false.
  FullBwAvg.OnClick = SpecBwAvg.OnClick = [this] { PgmParm.full_bandwidth = FullBwAvg.Value(); };
  AvgMnuOK.OnClick = [this] { AvgMnuOK_Click(); };
  AvgMnuCncl.OnClick = [this] { Hide(); };
  AvgMnuRst.OnClick = [this] { OnReset(); };
  AvgWhatsThis.OnClick = [this] { WhatsThisMode(); };
}

void AvgMnuForm::Activate() {
  (PgmParm.full_bandwidth ? FullBwAvg : SpecBwAvg).SetValue(true);
  const double weight = PgmParm.averaging_weight;
  // A stored 0.03 appears as "0.030", in the style of the list.
  AvgMnuAvg.SetText(weight < kLeastWeight ? kAll : text::Format(weight, "0.000"));
}

double AvgMnuForm::EnteredWeight() const {
  // Only the number in front counts, so "0.200 (Fast)" gives 0.2. An entry of 2.5 is cut to 1, and
  // 0.0004 or a negative one becomes 0.
  const double weight = text::LeadingNumber(AvgMnuAvg.Text());
  return weight < kLeastWeight ? 0 : std::min(weight, 1.0);
}

void AvgMnuForm::AvgMnuAvg_LostFocus() {
  const double weight = EnteredWeight();
  AvgMnuAvg.SetText(weight == 0 ? kAll : text::Str(weight));
  // A slip of the keys reads as "All" too, so that one counts only with OK.
  if (weight > 0) PgmParm.averaging_weight = weight;
}

void AvgMnuForm::AvgMnuOK_Click() {
  // Read again from the text, so that "All" reaches the program here as 0.
  PgmParm.averaging_weight = EnteredWeight();
  Hide();
}

}  // namespace quorvel
