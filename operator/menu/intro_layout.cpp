/*
 * Builds the main menu window: the form's properties first, then its controls, pictures and
 * handlers. `PlaceControls` puts the banner, the panels and the Exit button on the form and the
 * remaining controls inside the two panels. The lamp colour and the status texts of the unit panel
 * are left for `ShowState` to fill in.
 */
#include "operator/common/panel_style.h"
#include "operator/menu/emblems.h"
#include "operator/menu/help_topics.h"
#include "operator/menu/intro_form.h"
#include "platform/host/product_version.h"

namespace quorvel {
namespace {

using namespace forms;
using namespace style;

constexpr Color kGround = Rgb(242, 242, 242);
constexpr Color kPaleBlue = Rgb(196, 210, 228);

const Look kBanner{.back = kTitleBlue};
const Look kTitle{.font = Font{"Arial", 30, true}, .fore = kWhite};
const Look kSubtitle{.font = Font{"Arial", 12}, .fore = kPaleBlue};
const Look kVersion{.font = Font{"Arial", 9.75}, .fore = kPaleBlue, .align = Align::kRight};
const Look kMode{.font = Font{"Arial", 18, true}, .fore = kTitleBlue, .back = kGround};
const Look kModeNote{.fore = kNoteGrey, .align = Align::kCenter};
const Look kStatus{.font = Font{"Arial", 11.25, true}};
const Look kDetail{.fore = kNoteGrey};

}  // namespace

IntroForm::IntroForm()
    : Form({.name = "IntroForm",
            .caption = "Quorvel",
            .width = 9600,
            .height = 7260,
            .look = {.font = kTextFont, .back = kGround},
            .close_box = true,
            .minimize_box = true}) {
  SetHelpTopic(kMainMenuTopic);
  PlaceControls();
  IntroRanBut.SetPicture(DrawRandomEmblem, true);
  IntroSinBut.SetPicture(DrawSineEmblem, true);
  IntroShkBut.SetPicture(DrawShockEmblem, true);
  // The caption will contain the identification the unit sent. An ampersand in it must appear as
  // it is, not mark an access key.
  IntroUnitLbl.SetUsesMnemonic(false);
  ConnectControls();
}

// clang-format off
void IntroForm::PlaceControls() {
  const std::string version = "Version " + host::ProductVersion();
  // Bounds are left, top, width and height. The panels leave a margin of 360 on both sides: 360 +
  // 8880 = 9240, and 9600 - 9240 = 360. The version label and the Exit button end at the same
  // 9240, so a new form width means moving them all.
  Add({
      {IntroBanner,    "IntroBanner",    {   0,    0, 9600, 1560}, "",                          kBanner},
      {IntroTitle,     "IntroTitle",     { 360,  240, 6000,  720}, "Quorvel",                   kTitle},
      {IntroSubtitle,  "IntroSubtitle",  { 375,  960, 6000,  330}, "Vibration Test Controller", kSubtitle},
      {IntroVersion,   "IntroVersion",   {6840,  975, 2400,  330}, version,                     kVersion},
      {IntroTestPanel, "IntroTestPanel", { 360, 1920, 8880, 2700}, "",                          kPanel},
      {IntroUnitPanel, "IntroUnitPanel", { 360, 4860, 8880, 1320}, "",                          kPanel},
      {IntroMakerLbl,  "IntroMakerLbl",  { 360, 6480, 4800,  480}, "Tolvane, Inc.",             kDetail},
  });
  // Positions count from the panel's corner. Three buttons of 2640 with gaps of 240 fill the width
  // exactly: 3 * 2640 + 4 * 240 = 8880. Each note repeats the left edge and width of its button,
  // so the two must change together.
  IntroTestPanel.Add({
      {IntroTestHdr, "IntroTestHdr", {   0,    0, 8880, kHeaderHeight}, "Test", kHeader},
      {IntroRanBut,  "IntroRanBut",  { 240,  570, 2640, 1560}, "&Random",                  kMode},
      {IntroSinBut,  "IntroSinBut",  {3120,  570, 2640, 1560}, "&Sine",                    kMode},
      {IntroShkBut,  "IntroShkBut",  {6000,  570, 2640, 1560}, "S&hock",                   kMode},
      {IntroRanLbl,  "IntroRanLbl",  { 240, 2220, 2640,  330}, "Spectral density profile", kModeNote},
      {IntroSinLbl,  "IntroSinLbl",  {3120, 2220, 2640,  330}, "Sweep and dwell",          kModeNote},
      {IntroShkLbl,  "IntroShkLbl",  {6000, 2220, 2640,  330}, "Pulse and shock spectrum", kModeNote},
  });
  // The status texts end at 660 + 5220 = 5880, short of the Demo button at 6000. Lamp and buttons
  // share a centre line: 690 + 270 / 2 = 585 + 480 / 2 = 825. Both buttons start hidden, and
  // `ShowState` decides when they appear.
  IntroUnitPanel.Add({
      {IntroUnitHdr,  "IntroUnitHdr",  {   0,   0, 8880, kHeaderHeight}, "Interface Unit", kHeader},
      {IntroUnitLite, "IntroUnitLite", { 240, 690,  270, 270}, "",           kDetail},
      {IntroUnitLbl,  "IntroUnitLbl",  { 660, 510, 5220, 330}, "",           kStatus},
      {IntroModeLbl,  "IntroModeLbl",  { 660, 840, 5220, 300}, "",           kDetail},
      {IntroDemoBut,  "IntroDemoBut",  {6000, 585, 1500, 480}, "&Demo Mode", kButton, kHidden},
      {IntroRetryBut, "IntroRetryBut", {7620, 585, 1020, 480}, "Re&try",     kButton, kHidden},
  });
  // The access keys in use on this window are R, S, H, D, T and E. A new button needs another
  // letter.
  Add({{IntroExitBut, "IntroExitBut", {7740, 6480, 1500, 480}, "&Exit", kBarButton}});
}
// clang-format on

}  // namespace quorvel
