/*
 * Holds the wording of the sine and random help and copies it into two text panels. The copy is
 * made once, on the first activation, while both panels are still hidden; the Help button later
 * shows the one for the current mode. Shock help is a drawn picture and has no text here.
 */
#include "calculator/calculator_form.h"

namespace tansolv {
namespace {

// Lines are broken and indented by hand to suit the panel, so a change of wording may need new
// breaks.
constexpr char kSineHelp[] =
    "            Tansolv Sine Function Help\r\n"
    " \r\n"
    "  Use Tansolv to calculate acceleration,\r\n"
    "     velocity, displacement, and frequency \r\n"
    "     components of sine mechanical vibration.\r\n"
    "  Enter any two known parameters and the\r\n"
    "     remaining two are automatically displayed.\r\n"
    "  The two numbers used for the calculation\r\n"
    "     are displayed in green (last) and yellow\r\n"
    "     (prior).  The white numbers are calculated.\r\n"
    "  Use the 'Enter' key to change the same\r\n"
    "     parameter. 'Tab' to change parameters.";

// The limit of 50, the button captions and the 3 sigma levels are written out here, so they must
// be changed together with `kBreakPoints`, PlaceGrid and the peak factor in Integrate.
constexpr char kRandomHelp[] =
    "          Tansolv Random Function Help\r\n"
    " \r\n"
    "  Use Tansolv to calculate the overall accel-\r\n"
    "     eration, velocity, and displacement of a \r\n"
    "     random spectrum of mechanical vibration.\r\n"
    " \r\n"
    "  Enter the Random spectrum shape using\r\n"
    "     frequency and acceleration PSD break\r\n"
    "     point pairs.\r\n"
    " \r\n"
    "  Up to 50 break points can be entered in\r\n"
    "     any order.  Tansolv sorts the break points\r\n"
    "     in ascending frequency order and calcu-\r\n"
    "     lates the overall rms acceleration, 3 sigma\r\n"
    "     peak velocity and 3 sigma peak to peak\r\n"
    "     displacement that results from the\r\n"
    "     acceleration spectrum entered.\r\n"
    " \r\n"
    "  The 'Delete Break Pt' button can be used to\r\n"
    "     eliminate a single break point, and the\r\n"
    "     'Clear All' button clears all of the points.\r\n"
    " \r\n"
    "  Use the 'Enter' key to add new break point\r\n"
    "     data and automatically advance to the next\r\n"
    "     break point. Use the 'Tab' key and scroll\r\n"
    "     bar to move through the break point data.";

}  // namespace

void CalculatorForm::LoadHelpText() {
  SineHelp.SetText(kSineHelp);
  RanHelp.SetText(kRandomHelp);
}

}  // namespace tansolv
