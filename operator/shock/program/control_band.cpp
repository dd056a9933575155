#include "operator/shock/pulse/control_band.h"
#include <algorithm>

#include "operator/common/entry_limits.h"
#include "operator/common/test_state.h"
#include "operator/shock/program/shock_test.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

constexpr std::string_view kAutoCutoff = "Auto";

/// The choice that the list's text stands for: 0 is automatic, as in the program file.
double CutoffChoice(std::string_view shown) {
  if (shown == kAutoCutoff) return 0;
  // Only the list's cutoffs can be chosen; a program file that holds another is refused.
  const double cutoff = text::LeadingNumber(shown);
  return std::ranges::find(kControlCutoffs, cutoff) != kControlCutoffs.end() ? cutoff : 0;
}

}  // namespace

void ShockTest::ConnectControlBand() {
  // The cutoffs that make sense are those of the list, so nothing can be typed.
  FreqRange.Accepts = [](char32_t) { return false; };
  FreqRange.OnEntry = [this](const std::string& chosen) { FreqRange_Click(chosen); };
}

void ShockTest::FreqRange_Click(const std::string& chosen) {
  // A text that names no cutoff, pasted perhaps, is taken as the automatic one that a program
  // file's 0 means.
  const double choice = CutoffChoice(chosen) > 0 ? CutoffChoice(chosen) : 0;
  FreqRange.Display(choice > 0 ? chosen : std::string(kAutoCutoff));
  PgmTbl.control_cutoff = choice;
  program_.CtlFrq = ChosenCutoff(choice, Pulse, program_.FrameLen);
}

void ShockTest::CalcCtlBand() {
  program_.band = ControlBandOf(CutoffChoice(FreqRange.Text()), Pulse, program_.FrameLen);
  program_.CtlFrq = program_.band.cutoff;
}

void ShockTest::CalcCtlWin() {
  CalcCtlBand();
  FillControlWindow(program_.band, program_.FrameLen, program_.CtlWin);
}

}  // namespace quorvel
