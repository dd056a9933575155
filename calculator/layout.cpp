/*
 * Builds the window: it names, places and styles the controls, sets the Tab order, and later fits
 * the whole to the screen's pixel size. Positions are in twips, written for a fixed design
 * resolution, and the constructor uses them as they stand. ScaleControls then multiplies them by
 * one factor, which the mode code reuses for the window height and for the buttons it moves.
 * Several controls share the same place, and the mode decides which of them is visible.
 */
#include "calculator/calculator_form.h"

namespace tansolv {
namespace {

using namespace forms;

constexpr Color kSilver = Rgb(192, 192, 192);
constexpr Color kPeach = Rgb(255, 224, 192);

/// The pixel size that the positions below were drawn for.
constexpr Twips kDesignTwipsPerPixel = 15.1;

// Fonts are defined ahead of the looks that copy them, because objects in one source file are
// initialised in the order of their definition.
const Font kBold{"Arial", 9.75, true};
const Font kSmall{"Arial", 8.25};
const Font kSmallBold{"Arial", 8.25, true};

const Look kMode{.font = Font{"Bookman Old Style", 12, true}};
const Look kTitle{.font = kBold};
const Look kShape{.font = kBold, .back = kSilver};
const Look kValue{.font = Font{"Arial", 9.75}, .align = Align::kCenter};
const Look kCommand{.font = kSmallBold, .back = kSilver};
const Look kBackdrop{.back = kPeach, .border = Border::kSingle};
const Look kHeading{
    .font = kSmallBold, .back = kPeach, .align = Align::kCenter, .border = Border::kNone};
const Look kCell{.font = kSmall, .align = Align::kRight, .border = Border::kNone};
const Look kHelp{.font = Font{"Arial", 6.75}, .back = kWhite, .border = Border::kNone};

// For boxes that only display text: the user can't type in them and Tab passes them by.
constexpr unsigned kReadOnly = kLocked | kNoTabStop;

}  // namespace

CalculatorForm::CalculatorForm()
    : Form({.name = "CalculatorForm",
            .caption = "Tansolv 5.1",
            .width = 3465,
            .height = 7020,
            .look = {.font = Font{"MS Sans Serif", 12}, .back = kSilver},
            .close_box = true}) {
  // Controls are placed before any handler is connected, so setting the scroll range in PlaceGrid
  // can't call Scroll_Change while the window is still being built.
  PlaceControls();
  PlaceGrid();
  PlaceHelpPanels();
  OrderTabStops();

  ConnectButtons();
  ConnectValueBoxes();
  ConnectTable();
  ConnectCells();
}

// clang-format off
void CalculatorForm::PlaceControls() {
  Add({
      {Picture1,     "Picture1",     {  30,   30, 3405, 735}, "Tansolv",        {},       kNoTabStop},
      {SineButton,   "SineButton",   {  30,  825, 1105, 400}, "&Sine",          kMode,    kNoTabStop},
      {RandomButton, "RandomButton", {1140,  825, 1170, 400}, "&Random",        kMode,    kNoTabStop},
      {ShockButton,  "ShockButton",  {2310,  825, 1105, 400}, "S&hock",         kMode,    kNoTabStop},
      {Line1,        "Line1",        {  45, 1300, 3355,   0}},

      {AccelLbl,     "AccelLbl",     {  50, 1450, 1455, 270}, "Acceleration ",  kTitle},
      {AccelButton,  "AccelButton",  {  15, 1395, 1455, 345}, "Half Sine Accl", kShape,   kHidden},
      {Acceleration, "Acceleration", {1530, 1400, 1000, 360}, "Acceleration",   kValue},
      {AccelUnits,   "AccelUnits",   {2580, 1455,  765, 270}, "g's pk",         kTitle},
      {VelLbl,       "VelLbl",       {  50, 1850, 1455, 270}, "Velocity",       kTitle},
      {Velocity,     "Velocity",     {1530, 1800, 1000, 360}, "Velocity",       kValue},
      {VelUnits,     "VelUnits",     {2595, 1845,  780, 270}, "ips pk",         kTitle},
      {DispLbl,      "DispLbl",      {  50, 2250, 1455, 270}, "Displacement",   kTitle},
      {Displacement, "Displacement", {1530, 2200, 1000, 360}, "Displacement",   kValue},
      {DispUnits,    "DispUnits",    {2595, 2250,  870, 270}, "in. p-p",        kTitle},
      {FreqLbl,      "FreqLbl",      {  50, 2650, 1455, 270}, "Frequency",      kTitle},
      {Frequency,    "Frequency",    {1530, 2600, 1000, 360}, "Frequency",      kValue},
      {FreqUnits,    "FreqUnits",    {2595, 2655,  555, 270}, "Hz",             kTitle},

      {EnglishBut,   "EnglishBut",   {  30, 3000, 1125, 285}, "&English",       kCommand, kNoTabStop},
      {MetricBut,    "MetricBut",    {1185, 3000, 1095, 285}, "&Metric",        kCommand, kNoTabStop},
      {HelpBut,      "HelpBut",      {2295, 3000, 1125, 285}, "&Help",          kCommand, kNoTabStop},
  });
  Line1.SetPen(3);
}

// TabDnBounce and TabBounce lie within the rectangle of the scroll bar, where they take the focus
// without needing room of their own.
void CalculatorForm::PlaceGrid() {
  Add({
      {DelBut,      "DelBut",      {  30, 3600, 1700,  250}, "Delete Break Pt", kCommand, kNoTabStop},
      {ClearBut,    "ClearBut",    {1725, 3600, 1700,  250}, "Clear All",       kCommand, kNoTabStop},
      {BkptBak,     "BkptBak",     {  30, 3900, 3030, 3060}, "",                kBackdrop},
      {BkLbl,       "BkLbl",       { 180, 3945,  555,  200}, "Heading",         kHeading, kReadOnly},
      {RfreqLbl,    "RfreqLbl",    { 800, 3945,  870,  200}, "Heading",         kHeading, kReadOnly},
      {PSDLbl,      "PSDLbl",      {1800, 3945, 1110,  200}, "Heading",         kHeading, kReadOnly},
      {TabDnBounce, "TabDnBounce", {3135, 4260,  210,  405}},
      {TabBounce,   "TabBounce",   {3150, 6375,  210,  375}},
      {Scroll,      "Scroll",      {3060, 3885,  360, 3075}, "Break points",    {},       kNoTabStop},
  });
  for (int row = 0; row < kRows; ++row) {
    // Rows are 300 twips apart: row 0 starts at 4245 and row 8 at 6645, ending at 6845, above the
    // backdrop's lower edge at 6960. More rows would need a taller backdrop and window.
    const Twips top = 4245 + 300 * row;
    Add({
        {B[row], Indexed("B", row), { 180, top,  555, 200}, "Break point", kHeading, kReadOnly},
        {F[row], Indexed("F", row), { 800, top,  870, 200}, "Frequency",   kCell},
        {A[row], Indexed("A", row), {1800, top, 1110, 200}, "Density",     kCell},
    });
  }
  BkLbl.SetText("Bk Pt");
  RfreqLbl.SetText(" Freq. (Hz)");
  PSDLbl.SetText("  PSD (g2/Hz)");
  // An empty table has nothing to scroll to. Cell_LostFocus and FindEnd raise the maximum as the
  // points fill up.
  Scroll.SetRange(1, 1);
  Scroll.SetSteps(1, 7);
}

// The panels share one corner and cover the value boxes. The sine panel ends at 1380 + 2490 = 3870
// and fits the short window, but the shock panel reaches 6975, which is why HelpBut_Click makes
// the window tall for it.
void CalculatorForm::PlaceHelpPanels() {
  Add({
      {SineHelp,  "SineHelp",  {30, 1380, 3420, 2490}, "Sine help",   kHelp, kHidden | kReadOnly},
      {RanHelp,   "RanHelp",   {30, 1380, 3420, 5610}, "Random help", kHelp, kHidden | kReadOnly},
      {ShockHelp, "ShockHelp", {30, 1380, 3420, 5595}, "Shock help",  kHelp, kHidden | kNoTabStop},
  });
}
// clang-format on

void CalculatorForm::OrderTabStops() {
  // The two bounce buttons enclose the grid, so that Tab past either end reaches one of them and
  // scrolls. Within the grid, Tab goes from a frequency to its density and then to the next row.
  std::vector<Control*> order = {&Acceleration, &Velocity, &Displacement, &Frequency, &TabDnBounce};
  for (int row = 0; row < kRows; ++row) order.insert(order.end(), {&F[row], &A[row]});
  order.insert(order.end(), {&TabBounce, &AccelButton});
  SetTabOrder(order);
}

// At 15 twips per pixel the factor is 15 / 15.1, about 0.993. It is applied to the current bounds,
// so a second call would shrink or enlarge everything again.
void CalculatorForm::ScaleControls() {
  ScaleFactor = static_cast<float>(kTwipsPerPixel / kDesignTwipsPerPixel);
  Resize(Width() * ScaleFactor, Height() * ScaleFactor);
  for (Control* control : Controls()) {
    if (control == &AccelButton || control == &ShockHelp) continue;
    const auto [left, top, width, height] = control->Bounds();
    control->SetBounds(
        {left * ScaleFactor, top * ScaleFactor, width * ScaleFactor, height * ScaleFactor});
    // The scroll bar is moved and resized like the others, but its font size is left alone.
    if (control != &Scroll) control->SetFontSize(control->GetFont().size * ScaleFactor);
  }
}

}  // namespace tansolv
