/*
 * Builds the graph panel once, in the constructor, and later restacks its lower half for graphs
 * with or without the force switch. The table in PlaceControls holds the positions without that
 * switch, while MakeRoomForForce computes tops from constants that repeat the table's numbers, so
 * the two have to be changed together. PlaceControls runs before the tab order, the help topic and
 * the event handlers are set, as these work on the controls it adds.
 */
#include "operator/common/panel_style.h"
#include "operator/graphs/panel/gph_mnu_form.h"

namespace quorvel {
namespace {

using namespace forms;

constexpr Twips kHeight = 3510;
constexpr Twips kFirstSwitch = 2055;
// The switch rows of the table keep this distance: 2055, 2370, 2685.
constexpr Twips kSwitchPitch = 315;
constexpr Twips kButtonRow = 3030;
// More than one kSwitchPitch, so the buttons stay clear of the switches: with force the last
// switch ends at 3300 and the buttons start at 3430.
constexpr Twips kRoomForForce = 400;

const Look kWindow{.font = Font{"Bookman Old Style", 12, true}, .back = style::kPanelGrey};
const Look kHeading{.font = Font{"Bookman Old Style", 9.75, true}};
const Look kUnits{.font = Font{"Arial", 8.25}};
const Look kInput{.font = style::kTextFont};
const Look kCommand{.font = Font{"Arial", 8.25}, .back = Bgr(0xC0C0C0)};
const Look kWhatsThis{.font = Font{"Arial", 12, true}, .back = Bgr(0xC0C0C0)};

}  // namespace

GphMnuForm::GphMnuForm()
    : Form({.name = "GphMnuForm",
            .caption = "Graph",
            .width = 3030,
            .height = kHeight,
            .look = kWindow}) {
  PlaceControls();
  // Differs from the order on screen: GphMnuAuto follows Command1, and GphMnuForceRef comes last
  // although it is shown above the other switches.
  SetTabOrder({&GphMnuFst, &GphMnuFend, &GphMnuGst, &GphMnuGend, &GphMnuRef, &GphMnuAlrm,
               &GphMnuAbrt, &GphMnuOK, &GphMnuCncl, &GphMnuDflt, &Command1, &GphMnuAuto,
               &GphMnuForceRef});
  SetCancelButton(&GphMnuCncl);
  SetHelpTopic(GphMnuLFRlbl.HelpTopic());

  ConnectEntries();
  ConnectSwitches();
  ConnectCommands();
  pointer_help_.Connect(*this, TipScreen::kGraphPanel);
}

// The headings, the units and three of the switches are worded for each kind of graph.
// clang-format off
void GphMnuForm::PlaceControls() {
  // GphMnuForceRef and GphMnuRef share one place here. That works because the first starts hidden,
  // and MakeRoomForForce moves the second down in the call that shows it.
  Add({
      {GphMnuLFRlbl,   "GphMnuLFRlbl",   { 105,   15, 1815, 255}, "",             kHeading,   kPlain,  501},
      {GphMnuFTlbl,    "GphMnuFTlbl",    { 300,  300, 2520, 180}, "",             kUnits},
      {GphMnuFst,      "GphMnuFst",      { 255,  525, 1080, 345}, "From",         kInput,     kPlain,  503},
      {GphMnuFend,     "GphMnuFend",     {1725,  525, 1080, 345}, "To",           kInput,     kPlain,  504},
      {Line1,          "Line1",          {  30,  945, 2925,   0}},

      {GphMnuPsdLbl,   "GphMnuPsdLbl",   { 105, 1020, 2865, 255}, "",             kHeading,   kPlain,  505},
      {GphMnuAFTLbl,   "GphMnuAFTLbl",   { 315, 1305, 2445, 195}, "",             kUnits},
      {GphMnuGst,      "GphMnuGst",      { 180, 1545, 1200, 345}, "Lower level",  kInput,     kPlain,  507},
      {GphMnuGend,     "GphMnuGend",     {1680, 1545, 1200, 345}, "Upper level",  kInput,     kPlain,  508},
      {Line2,          "Line2",          {  45, 1965, 2910,   0}},

      {GphMnuForceRef, "GphMnuForceRef", {  90, 2055, 2850, 300}, "Show Force Reference", kInput, kHidden, 520},
      {GphMnuRef,      "GphMnuRef",      {  90, 2055, 2850, 300}, "",             kInput,     kPlain,  520},
      {GphMnuAlrm,     "GphMnuAlrm",     {  90, 2370, 2910, 300}, "",             kInput,     kPlain,  521},
      {GphMnuAbrt,     "GphMnuAbrt",     {  90, 2685, 2895, 300}, "",             kInput,     kPlain,  522},

      {GphMnuOK,       "GphMnuOK",       {  60, 3030,  650, 420}, "&OK",          kCommand,   kPlain,  525},
      {GphMnuCncl,     "GphMnuCncl",     { 720, 3030,  650, 420}, "&Cancel",      kCommand,   kPlain,  526},
      {GphMnuAuto,     "GphMnuAuto",     {1380, 3030,  650, 420}, "&Auto",        kCommand,   kPlain,  528},
      {GphMnuDflt,     "GphMnuDflt",     {2040, 3030,  650, 420}, "&Pref",        kCommand,   kPlain,  527},
      {Command1,       "Command1",       {2700, 3030,  255, 420}, "?",            kWhatsThis, kPlain,  527},
  });
}
// clang-format on

void GphMnuForm::MakeRoomForForce(bool force) {
  GphMnuForceRef.SetVisible(force);
  Twips top = kFirstSwitch + (force ? kSwitchPitch : 0);
  // The tops become 2370, 2685 and 3000 with force, and 2055, 2370 and 2685 without. They are set
  // afresh from the constants, so repeated calls do not add up.
  for (CheckBox* box : {&GphMnuRef, &GphMnuAlrm, &GphMnuAbrt}) {
    box->SetTop(top);
    top += kSwitchPitch;
  }

  const Twips room = force ? kRoomForForce : 0;
  for (Button* button : {&GphMnuOK, &GphMnuCncl, &GphMnuAuto, &GphMnuDflt, &Command1}) {
    button->SetTop(kButtonRow + room);
  }
  SetHeight(kHeight + room);
}

}  // namespace quorvel
