#include <algorithm>

#include "operator/random/run/rrun_form.h"
#include "operator/random/servo/lines.h"
#include "platform/text/numbers.h"
#include "platform/text/times.h"

namespace quorvel {

void RrunForm::SaveDataRam(int slot, bool logged) {
  const host::WallTime now = host::WallNow();
  DatSetTime = text::TimeOfDay(now);
  live_data_date_ = text::ShortDate(now);
  DataSet& set = DataRam[slot];
  // The levels of its log line, which the meter shows, and not the long averages behind the
  // graphs, which still hold the way up long after the table has arrived.
  set = {.stored = true,
         .control_level = static_cast<float>(Shown(readings_.control)),
         .channel1_level = static_cast<float>(Shown(readings_.ch1)),
         .channel2_level = static_cast<float>(Shown(readings_.ch2)),
         .time = DatSetTime,
         .date = text::ShortDate(now),
         .control = servo_.CtlPsd,
         .channel1 = monitors_.ch1.Psd,
         .channel2 = monitors_.ch2.Psd};
  std::ranges::copy(Used(DriveAtLevel()), Used(set.drive).begin());
  KeepDataSet(slot);
  if (logged) LogDataAt(now, std::string(kStoreComment) + text::Str(slot), RanLogKind::kLevels);
}

void RrunForm::StoreLastStop(bool logged) {
  SaveDataRam(kLastStopSlot, logged);
  // A stopped test shows and prints the levels that it will be recalled with.
  const DataSet& set = DataRam[kLastStopSlot];
  DatCtlGrms = set.control_level;
  DatCh1Grms = set.channel1_level;
  DatCh2Grms = set.channel2_level;
}

void RrunForm::StoreDataSet() {
  std::optional<int> slot = NextFreeSlot(DataSetNo, [this](int n) { return !DataRam[n].stored; });
  DataSetNo = slot ? *slot + 1 : kSlotCount;
  if (!slot) slot = AskForSlot(RrunPrtGphBut, SlotUse::kOverwrite);
  if (!slot || !Running()) return;
  SaveDataRam(*slot, true);
}

void RrunForm::RecallDataSet() {
  const std::optional<int> slot = AskForSlot(RrunPrtGphBut, SlotUse::kRecall);
  // A stored drive must never reach a table that is being played.
  if (!slot || DriveOn()) return;
  Runtimer.SetEnabled(false);
  WithdrawResume();
  GetDataRam(*slot);
  drive_.RclDrive = DataRam[*slot].drive;
}

void RrunForm::GetDataRam(int slot) {
  const DataSet& set = DataRam[slot];
  DataSetSel = slot;
  DatSetTime = set.time;
  DatSetDate = set.date;
  servo_.CtlGrms = DatCtlGrms = set.control_level;
  DatCh1Grms = set.channel1_level;
  DatCh2Grms = set.channel2_level;
  SetReadings(set.control_level, set.channel1_level, set.channel2_level);
  servo_.CtlPsd = set.control;
  monitors_.ch1.Psd = set.channel1;
  monitors_.ch2.Psd = set.channel2;
  LoadDrive(set.drive);
  ShowGraphs();
}

}  // namespace quorvel
