#include "operator/common/interface_unit.h"
#include "operator/common/program_files.h"
#include "operator/common/run_state.h"
#include "operator/common/test_state.h"
#include "operator/shock/program/shock_test.h"
#include "operator/shock/records/record.h"
#include "platform/forms/events.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

/// The engine's own time-out while files are written: longer than any write takes.
constexpr float kFileWorkWatchdogMs = 20000;
/// Keep-alives are held off for as long, so that none is posted half way.
constexpr auto kFileWorkKeepAliveHold = 21s;
/// Set back by more than the keep-alive interval, so that one goes out at once.
constexpr auto kKeepAliveDueNow = 3s;
constexpr auto kKeepAliveInterval = 2500ms;

/// The unit answers a status request with "S" and seven letters.
constexpr size_t kStatusReplyLength = 8;
constexpr auto kStatusReplyPatience = 14s;
/// The letter of the reply that shows the unit's PC watch tripped, and cut the drive.
constexpr size_t kPcWatchLetter = 4;
constexpr char kPcWatchTripped = 'H';

}  // namespace

void ShockTest::ConnectTestFiles() {
  LogSaveBut.OnClick = [this] { LogSaveBut_Click(); };
  LogRecallBut.OnClick = [this] { LogRecallBut_Click(); };
}

bool ShockTest::LogSaveBut_Click() {
  const forms::MenuItem* chosen = LogSave.ShowBelow(LogSaveBut);
  // Nothing chosen leaves the test unsaved, and the test screen open.
  if (chosen != &LogSaveAs && chosen != &LogSaveLast) return false;
  // No test may start behind the dialog and the writing.
  const bool start_enabled = ShokRunBut.Enabled();
  ShokRunBut.SetEnabled(false);
  // Kept as the last test, the test is written but stays unsaved, so that the end of the next run
  // still keeps it.
  const bool saved = chosen == &LogSaveAs ? SaveShokTst() : StoreLastTest(LastTestTold::kNow);
  forms::DoEvents();
  ShokRunBut.SetEnabled(start_enabled);
  return saved;
}

bool ShockTest::SaveShokTst() {
  link_.BusyHold = true;
  // The dialog may stay open for as long as the operator likes.
  SetEngineWatchdog(0);
  const bool saved = records_.Save([this](const RecordFiles& record) {
    ShowBusy(true);
    return ShockRecordFiles(record, TestToSave(), host::WallNow());
  });
  ShowBusy(false);
  if (saved) {
    CheckUnitLink();
    log_.TstSaved = true;
  }
  EndFileWork(true);
  return saved;
}

void ShockTest::SaveLastShok() {
  // A run ends here, and the operator is told of a failure once it has come to rest.
  last_test_writer_.Rearm();
  StoreLastTest(LastTestTold::kAtRest);
}

bool ShockTest::StoreLastTest(LastTestTold told) {
  ShokWatchDog_Timer();
  // A shutdown that found the engine unresponsive has switched the watchdog off, and it stays so.
  const bool watching = ShokWatchDog.Enabled();
  ShokWatchDog.SetEnabled(false);
  link_.StatsView[brantle::WatchdogMs] = kFileWorkWatchdogMs;
  link_.KeepAliveTime = host::Now() + kFileWorkKeepAliveHold;
  forms::DoEvents();
  ShowBusy(true);

  const std::vector<FileContents> files =
      ShockRecordFiles(kShockRecords.LastTest(), TestToSave(), host::WallNow());
  bool written = false;
  if (told == LastTestTold::kAtRest) {
    written = last_test_writer_.Write(files);
  } else if (const std::optional<WriteProblem> problem = WriteFiles(files)) {
    LastTestProblemMsg(*problem);
  } else {
    written = true;
  }
  ShowBusy(false);
  if (written) CheckUnitLink();
  EndFileWork(watching);
  return written;
}

ShockTestToSave ShockTest::TestToSave() const {
  using std::chrono::hours, std::chrono::minutes, std::chrono::seconds;
  const auto traces = [this](const brantle::SharedArray& view) {
    return std::span<const float>(view.begin(), view.size());
  };
  return {
      .header = log_.TstHdr,
      .annotation = ShokBigAnno.Text(),
      .log_lines = log_.TstLogLines,
      .program = ProgramToSave(TestKind::kShock),
      .summary = {.TsEnd = run_.TsEnd,
                  .FtPulses = run_.FtPulses,
                  .full_test_time = hours(run_.FtHr) + minutes(run_.FtMin) + seconds(run_.FtSec),
                  .PulsePol = run_.PulsePol},
      .traces = {traces(views_.RcvTS1), traces(views_.RcvTS2), traces(views_.OutTS)}};
}

void ShockTest::CheckUnitLink() {
  const bool engine_idle = link_.StatsView[brantle::EngAck] == brantle::AckDone;
  if (InDemonstration()) return;
  if (engine_idle && host::Now() > link_.KeepAliveTime + kKeepAliveInterval) {
    engine_.Post(brantle::EngineRequest::Heartbeat);
  }
  UnitReply.clear();
  PollIoBox();
  forms::WaitUntil([] { return UnitReply.size() >= kStatusReplyLength; }, kStatusReplyPatience);

  // The unit cut its drive while the files were written: bring the link up from the start.
  const bool tripped =
      UnitReply.size() > kPcWatchLetter && UnitReply[kPcWatchLetter] == kPcWatchTripped;
  if (!link_.BusyHold || link_.state != CommState::kReady || !tripped) return;
  // A port that will not open is the bring-up's to report.
  if (!link_.MSComm1.IsOpen()) [[maybe_unused]]
    const auto opened = link_.MSComm1.Open(UnitPort);
  UnitReply.clear();
  link_.state = CommState::kStart;
  CommTimer_Timer();
  CommTimer.SetEnabled(true);
}

void ShockTest::EndFileWork(bool watchdog_on) {
  ShokWatchDog.SetEnabled(watchdog_on);
  link_.StatsView[brantle::WatchdogMs] = kUsualEngineWatchdogMs;
  link_.KeepAliveTime = host::Now() - kKeepAliveDueNow;
  ShokWatchDog_Timer();
  ShowBusy(false);
  link_.BusyHold = false;
}

}  // namespace quorvel
