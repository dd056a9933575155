/*
 * Takes the alarm and abort offsets, their sides and the detection band from the operator and
 * shows them again. The handlers write PgmTbl directly; ShowLimits() reads it together with
 * ChanTbl and the access rights. The two offsets are kept kLeastGap apart: one that is in use
 * bounds what may be typed for the other, and one that is not in use is moved out of the way.
 */
#include <algorithm>

#include "operator/random/program/help_topics.h"
#include "operator/random/program/number_entry.h"
#include "operator/random/program/rpgm_form.h"

namespace quorvel {
namespace {

/// In dB, between the alarm and the abort offset.
constexpr double kLeastGap = kAbortRange.least - kAlarmRange.least;

}  // namespace

void RpgmForm::ConnectLimits() {
  RpgmCntAlDb.SetItems({"1.5", "2", "3", "4", "5"});
  RpgmCntAlDb.OnEntry = [this](const std::string& typed) {
    // An abort offset that is not in use cannot be entered, so it gives way.
    const bool aborts = PgmTbl.abort_high || PgmTbl.abort_low;
    // With an abort offset of 9 in use and a gap of 3, say, the alarm may go up to 6.
    const Range range{kAlarmRange.least,
                      aborts ? PgmTbl.abort_offset - kLeastGap : kAlarmRange.most};
    EnterNumber(PgmTbl.alarm_offset, typed, range, kLimitTopic, "Alarm",
                " dB, below the Abort level");
    if (!aborts) {
      PgmTbl.abort_offset = std::max(PgmTbl.abort_offset, PgmTbl.alarm_offset + kLeastGap);
    }
    Edited();
  };
  RpgmCntAbDb.SetItems({"4.5", "6", "9", "12"});
  RpgmCntAbDb.OnEntry = [this](const std::string& typed) {
    const bool alarms = PgmTbl.alarm_high || PgmTbl.alarm_low;
    const Range range{alarms ? PgmTbl.alarm_offset + kLeastGap : kAbortRange.least,
                      kAbortRange.most};
    EnterNumber(PgmTbl.abort_offset, typed, range, kLimitTopic, "Abort",
                " dB, above the Alarm level");
    // The mirror of the alarm's rule: an idle alarm offset is pulled down, never up.
    if (!alarms) {
      PgmTbl.alarm_offset = std::min(PgmTbl.alarm_offset, PgmTbl.abort_offset - kLeastGap);
    }
    Edited();
  };

  for (const auto& [box, on] : {std::pair{&RpgmCntAlHi, &PgmTbl.alarm_high},
                                {&RpgmCntAlLo, &PgmTbl.alarm_low},
                                {&RpgmCntAbHi, &PgmTbl.abort_high},
                                {&RpgmCntAbLo, &PgmTbl.abort_low}}) {
    // Copies the two pointers, as the loop's variables are gone by the time of the click.
    // Unticking leaves alarms_on as it is.
    OnOperatorClick(*box, [box, on] {
      *on = box->Value();
      if (*on) PgmParm.alarms_on = true;
    });
  }

  // The list is filled in the array's order, because the handler uses the list index as the array
  // index.
  for (const double share : kDetectBandwidths) RpgmCntDet.AddItem(text::Plain(share));
  OnOperatorClick(RpgmCntDet,
                  [this] { PgmTbl.detect_bandwidth = kDetectBandwidths[RpgmCntDet.ListIndex()]; });
  OnOperatorClick(RpgmCntBWBut, [] { PgmTbl.log_bandwidth = false; });
  OnOperatorClick(RpgmCntOctBut, [] { PgmTbl.log_bandwidth = true; });
}

void RpgmForm::ShowLimits() {
  const bool allowed = AcsOk[AcsItem::kAlarmsAborts];
  const bool watches_alarms = ChanTbl[1].alarm || ChanTbl[2].alarm;
  const bool watches_aborts = ChanTbl[1].abort || ChanTbl[2].abort;
  // A side can be chosen only while at least one channel is watched for it.
  ShowChoice(RpgmCntAlHi, PgmTbl.alarm_high, allowed && watches_alarms);
  ShowChoice(RpgmCntAlLo, PgmTbl.alarm_low, allowed && watches_alarms);
  ShowChoice(RpgmCntAbHi, PgmTbl.abort_high, allowed && watches_aborts);
  ShowChoice(RpgmCntAbLo, PgmTbl.abort_low, allowed && watches_aborts);

  RpgmCntAlDb.Display(text::Plain(PgmTbl.alarm_offset));
  RpgmCntAlDb.SetEnabled(allowed && (PgmTbl.alarm_high || PgmTbl.alarm_low));
  RpgmCntAbDb.Display(text::Plain(PgmTbl.abort_offset));
  RpgmCntAbDb.SetEnabled(allowed && (PgmTbl.abort_high || PgmTbl.abort_low));

  // Reads the state set just above, so it must come after both SetEnabled() calls.
  const bool detects = RpgmCntAlDb.Enabled() || RpgmCntAbDb.Enabled();
  RpgmCntDet.SetText(text::Plain(PgmTbl.detect_bandwidth));
  RpgmCntDet.SetEnabled(detects);
  ShowChoice(RpgmCntBWBut, !PgmTbl.log_bandwidth, detects);
  ShowChoice(RpgmCntOctBut, PgmTbl.log_bandwidth, detects);
}

}  // namespace quorvel
