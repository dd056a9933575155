#include <algorithm>
#include <cmath>

#include "library/operator_side.h"
#include "operator/common/calibration.h"
#include "operator/common/record_dialogs.h"
#include "operator/common/run_state.h"
#include "operator/common/test_state.h"
#include "operator/graphs/panel/time_history.h"
#include "operator/shock/program/shock_test.h"
#include "operator/shock/records/record.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

constexpr double kSamplesPerSecond = 44100;

/// Copies `series` into the start of `view`; the rest of the view is left as it is.
void Fill(brantle::SharedArray& view, const std::vector<float>& series) {
  std::ranges::copy(series.begin(), series.begin() + std::min(series.size(), view.size()),
                    view.begin());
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
    return TestNotFoundMsg();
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
  // A program that cannot be read has been reported; the pulses of the test are still shown.
  ShowShokPgm();
  run_.VsysPol = VsysPolOf(Vsys.polarity_inverted);
  // The frame of the test, before its pulses: the engine restarts for another one.
  if (!SwitchFrame()) return ShowBusy(false);
  TakeRecalledPulses(test->series);

  ClickPolarityButton();
  if (ShokDomain == ShockDomain::kTime) GphAutoRange();
  // A recalled pulse is shown, not judged: its faults belong to the run it came from.
  ShowRcvPulse();
  ShowPulse();
  // The restarted engine has lost the channels' calibration, and a Start would drive too hard.
  ScaleChannels();
  ShowBusy(false);
}

void ShockTest::TakeRecalledPulses(const SeriesFile& series) {
  Fill(views_.RcvTS1, series.channel1);
  Fill(views_.RcvTS2, series.channel2);
  Fill(views_.OutTS, series.drive);

  // The engine makes the spectra of the received pulses, one after the other.
  WaitEngAck();
  brantle::ComputeReceivedShockPulseSpectrum1();
  WaitEngAck();
  brantle::ComputeReceivedShockPulseSpectrum2();
  WaitEngAck();
  if (link_.StatsView[brantle::EngAck] != brantle::AckEngineGone) {
    link_.StatsView[brantle::EngAck] = brantle::AckDone;
  }

  run_.TsEnd = series.summary.TsEnd;
  run_.FtPulses = series.summary.FtPulses;
  ShokPulseDisp.SetCaption(text::Format(run_.FtPulses, "00"));
  DetPulseCnt.SetCaption(text::Format(run_.FtPulses, "00"));
  run_.PulsePol = series.summary.PulsePol;
  RestoreFtTime(series.summary.full_test_time);
}

void ShockTest::RestoreFtTime(std::chrono::seconds time) {
  using std::chrono::duration_cast, std::chrono::hours, std::chrono::minutes;
  run_.FtHr = static_cast<int>(duration_cast<hours>(time).count());
  run_.FtMin = static_cast<int>(duration_cast<minutes>(time % hours(1)).count());
  run_.FtSec = static_cast<int32_t>((time % minutes(1)).count());
  FullTstTime.SetCaption(FullTestTimeText(time));
}

void ShockTest::ScaleChannels() {
  if (NoUnitFound()) {
    NominalCal();
  } else {
    ReadCalInfo(CalibrationUse::kRun);
  }
  TakeCalibration();
}

}  // namespace quorvel
