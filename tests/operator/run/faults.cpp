/*
 * Picks the fault cases to run, brings each fault about on the bench, and gathers and compares
 * what the operator was told. A killed operator needs a second process: the constructor starts
 * this test binary again with the bench in its environment, the child calls `TakeTheBench` and
 * later `Ready`, and `KillWhenReady` waits for the file that `Ready` leaves. A full disk needs a
 * `SmallDisk` mounted before the run, which `Cause` then fills. The other faults act through the
 * bench or on the engine process.
 */
#include "tests/operator/run/faults.h"

#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "library/operator_side.h"
#include "platform/forms/forms.h"
#include "platform/host/paths.h"
#include "tests/operator/run/run_screen_fixture.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// The order matters: `FaultCases` gives neighbours opposite phases by their place here.
constexpr Fault kFaults[] = {Fault::kOperatorKilled, Fault::kEngineKilled,  Fault::kEngineSuspended,
                             Fault::kUnitSilent,     Fault::kEmergencyStop, Fault::kSensorCut,
                             Fault::kPlayFailed,     Fault::kCaptureFailed, Fault::kDiskFull};

// How the test hands its bench to the operator process.
constexpr char kCard[] = "QUORVEL_TEST_BENCH_CARD";
constexpr char kUnit[] = "QUORVEL_TEST_BENCH_UNIT";
// Names the file that tells the parent the child is in phase. Its mere presence also marks a
// process as the operator's, see `IsThisOne`.
constexpr char kReady[] = "QUORVEL_TEST_BENCH_READY";
/// The unit is on the second port in the run fixtures.
constexpr char kUnitPort[] = "QUORVEL_COM2";
constexpr auto kReachPatience = std::chrono::seconds(150);

/// Room for what the folder holds at a first start, and for the records of a few tests.
constexpr const char* kDiskSize = "size=16m";

const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::kOperatorKilled: return "OperatorKilled";
    case Fault::kEngineKilled: return "EngineKilled";
    case Fault::kEngineSuspended: return "EngineSuspended";
    case Fault::kUnitSilent: return "UnitSilent";
    case Fault::kEmergencyStop: return "EmergencyStop";
    case Fault::kSensorCut: return "SensorCut";
    case Fault::kPlayFailed: return "PlayFailed";
    case Fault::kCaptureFailed: return "CaptureFailed";
    case Fault::kDiskFull: return "DiskFull";
  }
  return "";
}

}  // namespace

std::string NameOf(const FaultCase& c) {
  return std::string(FaultName(c.fault)) + (c.phase == Phase::kStartUp ? "InStartUp" : "AtFull");
}

// The result is used as a regular expression, so an empty one matches any text. In the pattern for
// the full disk, `.*` does not cross a line end: both parts have to stand on one line.
std::string_view WhyOf(Fault fault, const FaultWords& words) {
  switch (fault) {
    case Fault::kOperatorKilled: return {};
    case Fault::kEngineKilled:
    case Fault::kEngineSuspended:
    case Fault::kPlayFailed:
    case Fault::kCaptureFailed: return words.engine;
    case Fault::kUnitSilent: return words.unit_silent;
    case Fault::kEmergencyStop: return words.emergency_stop;
    case Fault::kSensorCut: return words.sensor_cut;
    // The box, after STOP, says why.
    case Fault::kDiskFull: return "Last Test not kept up to date.*No space left on device";
  }
  return {};
}

void PrintTo(const FaultCase& c, std::ostream* out) { *out << NameOf(c); }

// With `turn` 0 the first fault comes in start-up, the second at full level, and so on; with
// `turn` 1 the other way round. That makes 9 cases, or 18 when the variable is set, even to
// nothing.
std::vector<FaultCase> FaultCases(int turn) {
  const bool all = std::getenv("QUORVEL_FAULT_MATRIX") != nullptr;
  std::vector<FaultCase> cases;
  int index = turn;
  for (const Fault fault : kFaults) {
    for (const Phase phase : {Phase::kStartUp, Phase::kFullLevel}) {
      const bool this_turn = (index % 2 == 0) == (phase == Phase::kStartUp);
      if (all || this_turn) cases.push_back({fault, phase});
    }
    ++index;
  }
  return cases;
}

bool OperatorProcess::IsThisOne() { return std::getenv(kReady) != nullptr; }

// The variables are set before the child starts, for it to find the bench and the ready file in
// its environment.
OperatorProcess::OperatorProcess() : ready_(support::Sandbox() / "operator ready") {
  const rig::ScopedVariable card(kCard, std::getenv("ALSA_CONFIG_PATH"));
  const rig::ScopedVariable unit(kUnit, std::getenv(kUnitPort));
  const rig::ScopedVariable ready(kReady, ready_.string());
  const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
  // The filter names the running test alone, so the child goes through the same case and no other.
  process_ = host::ChildProcess::Start(
      "/proc/self/exe",
      {std::string("--gtest_filter=") + test.test_suite_name() + '.' + test.name()});
}

// The process is killed before its folder is removed, or it could still be writing there. The
// folder is known only once `KillWhenReady` has read it; until then nothing is removed.
OperatorProcess::~OperatorProcess() {
  if (process_) process_->Kill();
  if (!folder_.empty()) fs::remove_all(folder_.parent_path());
}

bool OperatorProcess::KillWhenReady() {
  if (!process_) return false;
  // A child that ends early also ends the wait, so its failure does not cost the full 150 s. That
  // is why both conditions are looked at again below.
  const bool ready = forms::WaitUntil([this] { return fs::exists(ready_) || !process_->Running(); },
                                      kReachPatience);
  if (!ready || !process_->Running()) return false;
  std::ifstream said(ready_);
  std::string folder;
  std::getline(said, folder);
  folder_ = folder;
  process_->Kill();
  return process_->WaitForEnd(std::chrono::seconds(5));
}

// Only for a process where `IsThisOne` holds, and before the run is started, as the card and port
// are then those of the parent's bench.
void OperatorProcess::TakeTheBench() {
  ::setenv("ALSA_CONFIG_PATH", std::getenv(kCard), 1);
  ::setenv(kUnitPort, std::getenv(kUnit), 1);
}

void OperatorProcess::Ready() {
  {
    // Written under another name and closed by the end of this block, then renamed: the parent,
    // which looks only for the final name, never reads half a path.
    std::ofstream ready(fs::path(std::getenv(kReady)) += ".part");
    ready << host::ApplicationFolder().string() << '\n';
  }
  fs::rename(fs::path(std::getenv(kReady)) += ".part", std::getenv(kReady));
  // The condition never holds, so the process stays here until it is killed, or 150 s at most.
  forms::WaitUntil([] { return false; }, kReachPatience);
}

SmallDisk::SmallDisk() : folder_(host::ApplicationFolder()), filler_(folder_ / "filler") {
  // What is there already goes onto the small disk with it.
  const fs::path aside = folder_.parent_path() / "before the small disk";
  // Made first, so that the rename has a folder to move even when none was there yet.
  fs::create_directories(folder_);
  // A mount hides what lies beneath it, so the contents have to be elsewhere to be copied in
  // afterwards.
  fs::rename(folder_, aside);
  fs::create_directories(folder_);
  if (::mount("quorvel-test", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, kDiskSize) != 0) {
    refused_ = std::string("a disk cannot be mounted here: ") + std::strerror(errno);
    // The new folder is still empty, so a plain remove will do, and the old one goes back to its
    // place.
    fs::remove(folder_);
    fs::rename(aside, folder_);
    return;
  }
  mounted_ = true;
  fs::copy(aside, folder_, fs::copy_options::recursive);
  fs::remove_all(aside);
}

SmallDisk::~SmallDisk() {
  // Detaching works even while files on the disk are still open. After a refusal there is nothing
  // to unmount.
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

void SmallDisk::Fill() {
  // Each block is flushed so that a full disk shows at once as a failed stream, not later from the
  // buffer. The stream then has to be cleared, or the single bytes that follow would not be
  // written at all.
  std::ofstream filler(filler_, std::ios::binary);
  const std::string block(4096, 'x');
  while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
  // The last bytes, fewer than a block.
  filler.clear();
  while (filler.put('x') && filler.flush()) {
  }
}

void SmallDisk::Free() { fs::remove(filler_); }

// `disk` may be null for any fault but `kDiskFull`. A killed operator needs nothing here, since
// `KillWhenReady` does it.
void Cause(Fault fault, rig::Bench& bench, SmallDisk* disk) {
  rig::Shaker shaker = bench.GetShaker();
  switch (fault) {
    case Fault::kOperatorKilled: break;
    case Fault::kEngineKilled: KillEngine(); break;
    case Fault::kEngineSuspended: bench.Suspend(brantle::EngineProcessId()); break;
    case Fault::kUnitSilent: bench.unit.SetSilent(true); break;
    case Fault::kEmergencyStop: bench.unit.SetEmergencyStop(true); break;
    case Fault::kSensorCut:
      shaker.channels[0].connected = false;
      bench.SetShaker(shaker);
      break;
    case Fault::kPlayFailed: bench.SetPlayFault(rig::Fault::kFailed); break;
    case Fault::kCaptureFailed: bench.SetCaptureFault(rig::Fault::kFailed); break;
    case Fault::kDiskFull: disk->Fill(); break;
  }
}

BoxesSeen::BoxesSeen(forms::Driver& driver) {
  // The handler holds its own share of the text, so it stays valid even if it outlives this
  // object.
  driver.AnswerOtherPrompts([text = text_](forms::Prompt& box) {
    *text += box.Title() + ": " + box.Text() + '\n';
    const std::vector<std::string> choices = box.Choices();
    if (std::ranges::find(choices, "OK") != choices.end() || choices.empty()) {
      box.Choose("OK");
    } else {
      box.Choose(choices.front());
    }
  });
}

void ReportTold(const std::string& boxes, const std::string& shown, const std::regex& why) {
  std::cout << "[ told     ] " << (boxes.empty() ? "no box\n" : boxes);
  std::istringstream lines(shown);
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_search(line, why)) std::cout << "[ shown    ] " << line << '\n';
  }
  std::cout << std::flush;
}

std::string Unindented(const std::string& log) {
  std::istringstream lines(log);
  std::string unindented;
  for (std::string line; std::getline(lines, line);) {
    // A line of blanks alone has no first other character; the smaller of `npos` and its size then
    // gives an empty line. Each line gets a line end, so a missing last one makes no difference
    // when two logs are compared.
    unindented += line.substr(std::min(line.find_first_not_of(' '), line.size())) + '\n';
  }
  return unindented;
}

void ExpectKeptBefore(const std::string& recalled, const std::string& shown) {
  std::istringstream lines(Unindented(recalled));
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    // Looked for as a part of the whole log, so a last line that the full disk cut short still
    // counts as kept.
    EXPECT_NE(Unindented(shown).find(line), std::string::npos) << "recalled, never shown: " << line;
  }
  // Without this an empty recall would pass, as the loop would have nothing to compare.
  EXPECT_GT(count, 1) << recalled;
}

}  // namespace quorvel
