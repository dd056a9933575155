#include <algorithm>
#include <cmath>
#include <ranges>

#include "operator/common/access_rights.h"
#include "operator/common/entry_limits.h"
#include "operator/common/messages.h"
#include "operator/common/panels/time_entry.h"
#include "operator/common/test_state.h"
#include "operator/shock/program/shock_test.h"
#include "platform/forms/application.h"
#include "platform/text/numbers.h"
#include "platform/text/times.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

constexpr int kEqLevelMessage = 8001;
constexpr int kRepRateMessage = 8009;
constexpr int kPulseCountMessage = 8010;

/// dB below full level, for an entry outside the range that the message names.
constexpr double kUsualEqLevel = -3;

/// Seconds per pulse, held by a test that fires as fast as the run allows.
constexpr double kAsFastAsPossible = 1;
constexpr char kAsFastAsPossibleText[] = "Min.";

constexpr int kTimeFields = 3;
constexpr int kTimeEntryTopic = 2028;

/// A shock test may last longer than the other tests, and the message says how long.
void TotalTimeMsg(TimeEntryFault fault) {
  if (fault != TimeEntryFault::kHours) return TimeEntryMsg(fault);
  HelpMsgBox(kTimeEntryTopic, "Hours must be specified between 0 and 999");
}

/// To the nearest whole number, a half to the even one.
double Whole(double value) { return std::nearbyint(value); }

bool AutomaticTrigger() { return PgmParm.pulse_trigger == PulseTrigger::kAutomatic; }

}  // namespace

void ShockTest::ConnectSchedule() {
  const auto on_click = [this](forms::Control& control, auto edit) {
    control.OnClick = [this, edit] {
      edit();
      ShokSchedEna();
    };
  };
  on_click(EqManBut, [] { PgmParm.manual_equalisation = true; });
  on_click(EqAutoBut, [] { PgmParm.manual_equalisation = false; });
  on_click(HoldAtEq, [this] { PgmParm.hold_after_equalisation = HoldAtEq.Value(); });
  on_click(TPManBut, [] { PgmParm.pulse_trigger = PulseTrigger::kManual; });
  on_click(TPExtBut, [] { PgmParm.pulse_trigger = PulseTrigger::kExternal; });
  on_click(TPAutoBut, [] { PgmParm.pulse_trigger = PulseTrigger::kAutomatic; });
  on_click(TPTotPBut, [] { PgmParm.end_by_count = true; });
  on_click(TPTotTBut, [] { PgmParm.end_by_count = false; });

  EqLevel.OnEntry = [this](const std::string& typed) {
    EnterEqLevel(text::LeadingNumber(typed));
    ShokSchedEna();
  };
  TPRepRBox.OnEntry = [this](const std::string& typed) {
    EnterRepRate(text::LeadingNumber(typed));
    ShokSchedEna();
  };
  TPTotPulBox.OnEntry = [this](const std::string& typed) {
    EnterTotal(typed);
    ShokSchedEna();
  };
  TPTotPulBox.Accepts = [this](char32_t character) { return MayTypeInTotal(character); };
  // A time fills the box, so a digit typed at a bare caret would be lost.
  TPTotPulBox.OnGotFocus = [this] {
    if (!PgmParm.end_by_count) TPTotPulBox.SelectAll();
  };
}

void ShockTest::ShokSchedEna() {
  // Selecting an option from here runs its Click, which shows the panel again.
  if (showing_schedule_) return;
  showing_schedule_ = true;
  const bool allowed = AcsOk[AcsItem::kRunSchedule];
  for (forms::Control* label : {&EqMLbl, &LvlLbl, &TPMLbl, &TPlbl, &TPRepRLbl}) {
    label->SetEnabled(true);
  }
  ShowChoice(EqManBut, PgmParm.manual_equalisation, allowed);
  ShowChoice(EqAutoBut, !PgmParm.manual_equalisation, allowed);
  EqLevel.Display(text::Plain(PgmParm.equalisation_level));
  EqLevel.SetEnabled(allowed);

  if (PgmParm.pulse_trigger != PulseTrigger::kExternal) {
    if (!AutomaticTrigger()) PgmParm.pulse_trigger = PulseTrigger::kManual;
  }
  ShowChoice(TPManBut, PgmParm.pulse_trigger == PulseTrigger::kManual, allowed);
  ShowChoice(TPExtBut, PgmParm.pulse_trigger == PulseTrigger::kExternal, allowed);
  ShowChoice(TPAutoBut, AutomaticTrigger(), allowed);

  // The hold and the end of the test belong to the automatic trigger; what they store is kept for
  // when it is chosen again.
  const bool automatic = AutomaticTrigger();
  HoldAtEq.SetVisible(automatic && !PgmParm.manual_equalisation);
  ShowChoice(HoldAtEq, PgmParm.hold_after_equalisation, allowed);
  for (forms::Control* control : {&TPTotPBut, &TPTotTBut})
    control->SetEnabled(allowed && automatic);
  TPTotPulBox.SetEnabled(allowed && automatic);
  TPRepRBox.SetEnabled(allowed && automatic);
  TPlbl.SetEnabled(automatic);
  TPRepRLbl.SetEnabled(automatic);

  if (!automatic) {
    TPTotPulBox.Display("");
    TPRepRBox.Display("");
  } else {
    if (PgmParm.repetition_seconds < kShortestRepetition)
      PgmParm.repetition_seconds = kAsFastAsPossible;
    TPRepRBox.Display(PgmParm.repetition_seconds < kShortestRepetition
                          ? kAsFastAsPossibleText
                          : text::Plain(PgmParm.repetition_seconds));
    ShowChoice(TPTotPBut, PgmParm.end_by_count, allowed);
    ShowChoice(TPTotTBut, !PgmParm.end_by_count, allowed);
    TPlbl.SetCaption(PgmParm.end_by_count ? "Test Pulses" : "Test Time");
    TPTotPulBox.Display(PgmParm.end_by_count ? text::Format(PgmParm.total_pulses, "0")
                                             : text::FormatTime(PgmParm.total_time, "hh:mm:ss"));
  }
  showing_schedule_ = false;
}

void ShockTest::EnterEqLevel(double level) {
  // A level is below full level, whichever sign it was typed with.
  const double size = std::abs(level);
  if (size >= kLeastEqualisationDrop && size <= kMostEqualisationDrop) {
    PgmParm.equalisation_level = -Whole(size);
    return;
  }
  HelpMsgBox(kEqLevelMessage, "Equilization level must be between -1 and -20 dB");
  PgmParm.equalisation_level = kUsualEqLevel;
}

void ShockTest::EnterRepRate(double seconds) {
  if (seconds < kShortestRepetition) {
    PgmParm.repetition_seconds = kAsFastAsPossible;
  } else if (seconds > kLongestRepetition) {
    HelpMsgBox(kRepRateMessage, "Pulse Repetition rate must be less than 100 sec/pulse");
    PgmParm.repetition_seconds = kLongestRepetition;
  } else {
    PgmParm.repetition_seconds = Whole(seconds);
  }
}

void ShockTest::EnterTotal(const std::string& typed) {
  if (PgmParm.end_by_count) {
    const double pulses = text::LeadingNumber(typed);
    if (pulses < 1 || pulses > kMostShockPulses) {
      HelpMsgBox(kPulseCountMessage, "Total Test pule count must be between 1 and 1,000,000");
      PgmParm.total_pulses = 1;
    } else {
      PgmParm.total_pulses = static_cast<int>(Whole(pulses));
    }
    return;
  }
  // Hours may have three digits, so the parts are found at the colons, not by position. A time
  // of zero is told of and kept.
  const auto [time, faults] = CheckTime(typed, 1s, kMostShockHours);
  std::ranges::for_each(faults, TotalTimeMsg);
  if (time) PgmParm.total_time = text::Hms(*time);
}

bool ShockTest::MayTypeInTotal(char32_t character) const {
  if (PgmParm.end_by_count) return true;
  if (character >= U'0' && character <= U'9') return true;
  if (character == U':') {
    const auto fields = std::ranges::count(TPTotPulBox.Text(), ':') + 1;
    return fields < kTimeFields;
  }
  // Editing keys and shortcuts pass.
  if (character < U' ') return true;
  forms::Beep();
  return false;
}

}  // namespace quorvel
