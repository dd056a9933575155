/*
 * Stores the readings and plot of a test in numbered slots, brings them back to the screen, and
 * keeps the files of the last test in step. `SaveDataRam` fills a slot and `GetDataRam` is its
 * reverse. File writes go through `KeepLastTest`, which does nothing until `BecomeLastTest` has
 * written the full record of this test.
 */
#include <algorithm>
#include <utility>

#include "operator/common/program_files.h"
#include "operator/sine/run/srun_form.h"
#include "platform/text/numbers.h"
#include "platform/text/times.h"

namespace quorvel {

void SrunForm::SaveDataRam(int slot) {
  const host::WallTime now = host::WallNow();
  SineDataSet& set = DataRam[slot];
  set = {.frequency = sweep_.Freq,
         .channel1 = input_.Ch1Accel,
         .channel2 = input_.Ch2Accel,
         .control = input_.CtlAccel,
         .date = text::ShortDate(now),
         .time = text::TimeOfDay(now),
         .gain_up = GainUp,
         .sweep_cycles = sweep_.SweepCycCnt,
         .full_test_time = timers_.full_test};
  // The assignment above replaces the whole set, so the points have to be taken after it.
  set.TakePoints(SinPlot);
  KeepLastTest(
      {{kSineRecords.LastTest().DataSet(slot), FormatSineDataSet(set, SineSetLayout::kLastTest)}});
  if (slot != kLastStopSlot) LogData(std::string(kStoreComment) + text::Str(slot));
}

void SrunForm::StoreDataSet() {
  std::optional<int> slot = NextFreeSlot(DataSetNo, [this](int n) { return DataRam[n].IsFree(); });
  // After slot 3 has been filled the next search is given 4. When no slot is free the operator
  // picks one to overwrite, and backing out stores nothing.
  DataSetNo = slot ? *slot + 1 : kSlotCount;
  if (!slot) slot = AskForSlot(SrunPrtGphBut, SlotUse::kOverwrite);
  if (slot) SaveDataRam(*slot);
}

void SrunForm::RecallDataSet() {
  const std::optional<int> slot = AskForSlot(SrunPrtGphBut, SlotUse::kRecall);
  // A stored frequency must never reach a shaker that has begun to move behind the menu.
  if (slot && Idle()) GetDataRam(*slot);
}

void SrunForm::GetDataRam(int slot) {
  const SineDataSet& set = DataRam[slot];
  DataSetSel = slot;
  DatSetDate = set.date;
  DatSetTime = set.time;
  input_.Ch1Accel = set.channel1;
  input_.Ch2Accel = set.channel2;
  input_.CtlAccel = set.control;
  GainUp = set.gain_up;
  sweep_.SweepCycCnt = set.sweep_cycles;
  timers_.full_test = set.full_test_time;
  ShowSweepCycles();
  ShowTimers();

  set.GivePoints(SinPlot);
  // A set taken below the present profile is moved up to its start: 5 Hz becomes 10 Hz when the
  // first break point is at 10.
  MoveFrequencyTo(std::max(set.frequency, Profile().front().frequency));
  ShowGraphs();
}

void SrunForm::ForgetShownDataSet() { DatSetDate.clear(); }

void SrunForm::ZeroLast() {
  DataRam.fill({});
  DataSetNo = kFirstOperatorSlot;
  // The writer is rearmed before the emptied record is written.
  last_test_writer_.Rearm();
  BecomeLastTest();
}

void SrunForm::SaveLastSetup() {
  KeepLastTest(
      SineSetupFiles(kSineRecords.LastTest(), CurrentLog(), ProgramToSave(TestKind::kSine)));
}

void SrunForm::KeepLastTest(const std::vector<FileContents>& files) {
  // Until this test has run, the one before it is still there to be recalled.
  if (is_last_test_) last_test_writer_.Write(files);
}

void SrunForm::KeepThisRun() {
  last_test_writer_.Rearm();
  // The first run writes the full record over that of the test before. Later runs find the flag
  // set and only rearm the writer.
  if (!is_last_test_) BecomeLastTest();
}

void SrunForm::TellLastTestNotKept() {
  LogData(kNotKeptLine);
  ShowLogOverNotes();
}

void SrunForm::BecomeLastTest() {
  is_last_test_ = true;
  // All at once, or a crash would leave this test's log beside the rest of another.
  last_test_writer_.Write(SineRecordFiles(kSineRecords.LastTest(), CurrentLog(),
                                          ProgramToSave(TestKind::kSine), DataRam,
                                          SineSetLayout::kLastTest));
}

}  // namespace quorvel
