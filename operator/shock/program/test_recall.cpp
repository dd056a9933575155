#include <algorithm>

#include "library/operator_side.h"
#include "operator/common/record_dialogs.h"
#include "operator/common/run_state.h"
#include "operator/common/services.h"
#include "operator/common/test_state.h"
#include "operator/graphs/panel/time_history.h"
#include "operator/shock/program/shock_test.h"
#include "operator/shock/records/log_texts.h"
#include "operator/shock/records/record.h"

namespace quorvel {
namespace {

/// Copies `series` into the start of `view`, and zeros the rest: nothing of the pulse before may
/// stay behind it.
void Fill(brantle::SharedArray& view, const std::vector<float>& series) {
  const auto recalled = static_cast<std::ptrdiff_t>(std::min(series.size(), view.size()));
  std::fill(std::copy_n(series.begin(), recalled, view.begin()), view.end(), 0.0F);
}

}  // namespace

void ShockTest::LogRecallBut_Click() {
  const forms::MenuItem* chosen = LogRecall.ShowBelow(LogRecallBut);
  if (chosen == &LogRclPrev) {
    RecallShokTst();
  } else if (chosen == &LogRclLast) {
    RecallLastShok();
  }
}

void ShockTest::RecallShokTst() {
  link_.BusyHold = true;
  SetEngineWatchdog(0);
  const std::optional<RecordFiles> record = records_.AskWhichToRecall("Shock Data");
  SetEngineWatchdog(kUsualEngineWatchdogMs);
  if (record) GetTest(*record);
  link_.BusyHold = false;
}

void ShockTest::RecallLastShok() {
  link_.BusyHold = true;
  GetTest(kShockRecords.LastTest());
  link_.BusyHold = false;
}

void ShockTest::GetTest(const RecordFiles& record) {
  // All of it is read and checked before anything on the screen changes.
  ShowBusy(true);
  const auto read = ReadShockTest(record, FreshShockHeader(), views_.RcvTS1.size());
  const auto* test = std::get_if<RecalledShockTest>(&read);
  if (!test) {
    ShowBusy(false);
    const RecallFault& fault = std::get<RecallFault>(read);
    if (!FileExists(record.log)) return TestNotFoundMsg();
    return UnreadableTestMsg(record.log, fault.file, fault.reason);
  }
  // The program and the pulses are about to change under any run that is paused.
  if (run_.mode != RunMode::kIdle) ShokResetBut_Click();

  ShokLogClear();
  ShowRecord(test->header.header, test->log_lines);
  ShokBigAnno.SetText(test->header.annotation);
  log_.TstEndTime = EndTimeOf(test->header.header);
  log_.AvgCh1Acc = AverageOf(test->header.header, kAverageCh1Line);
  log_.AvgCh2Acc = AverageOf(test->header.header, kAverageCh2Line);
  run_.RcvOk = true;

  PgmPath = record.program;
  ShowShokPgm();
  ShowMeterTitles();
  run_.VsysPol = VsysPolOf(Vsys.polarity_inverted);
  // The frame of the test, before its pulses: the engine restarts for another one, and takes the
  // channels' calibration of the recalled sensitivities, so that a Start drives at the
  // programmed level.
  if (!SwitchFrame()) return ShowBusy(false);
  TakeRecalledPulses(test->series);

  ClickPolarityButton();
  if (ShokDomain == ShockDomain::kTime) GphAutoRange();
  // Measured and shown only: the fault tests judge pulses that were fired.
  ShowRcvPulse();
  // The graph shows the recalled pulse, as it showed the pulse when it came in.
  ShowPulseTraces();
  // The restarted engine has lost the channels' calibration of the recalled sensitivities.
  ScaleChannels();
  ShowBusy(false);
}

void ShockTest::TakeRecalledPulses(const SeriesFile& series) {
  Fill(views_.RcvTS1, series.channel1);
  Fill(views_.RcvTS2, series.channel2);
  Fill(views_.OutTS, series.drive);

  // The engine makes the spectra of the received pulses, one after the other.
  WaitEngAck();
  engine_.Ask(brantle::ComputeReceivedShockPulseSpectrum1);
  WaitEngAck();
  engine_.Ask(brantle::ComputeReceivedShockPulseSpectrum2);
  WaitEngAck();
  // One that has gone stays so, for the watchdog to relaunch.
  if (!engine_.Gone()) link_.StatsView[brantle::EngAck] = brantle::AckDone;

  run_.TsEnd = series.summary.TsEnd;
  run_.FtPulses = series.summary.FtPulses;
  // A summary that shows an average took it over all of its pulses; one that reads "--" over none.
  log_.AvgPulses =
      log_.TstHdr[kAverageCh1Line].ends_with(kNoEndTime) ? 0 : std::max(run_.FtPulses, 1);
  ShowPulseCount();
  run_.PulsePol = series.summary.PulsePol;

  RestoreFtTime(series.summary.full_test_time);
}

void ShockTest::RestoreFtTime(std::chrono::seconds time) {
  using std::chrono::duration_cast, std::chrono::hours, std::chrono::minutes;
  run_.FtHr = static_cast<int>(duration_cast<hours>(time).count());
  run_.FtMin = static_cast<int>(duration_cast<minutes>(time % hours(1)).count());
  run_.FtSec = static_cast<int32_t>((time % minutes(1)).count());
  // Hours of any length, without a leading zero, as the log writes them.
  FullTstTime.SetCaption(FullTestTimeText(time));
}

}  // namespace quorvel
