#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "operator/common/last_test_writer.h"
#include "platform/forms/driver/driver.h"
#include "platform/host/paths.h"
#include "platform/host/process.h"
#include "tests/operator/run/record_actions.h"
#include "tests/rig/bench.h"

// What can go wrong on a real bench while a test runs, for the tests that every test kind survives
// it. CI takes each fault once per kind, in start-up or at full level by turns. Every fault in both
// phases takes some 10 min a kind, and the three run side by side:
//   QUORVEL_FAULT_MATRIX=1 build/tests/random_faults_test
//   QUORVEL_FAULT_MATRIX=1 build/tests/sine_faults_test
//   QUORVEL_FAULT_MATRIX=1 build/tests/shock_faults_test
// A full disk is a small tmpfs mounted over the application folder, which needs the right to mount
// (root will do); without it that case is skipped and says why.

namespace quorvel {

enum class Phase { kStartUp, kFullLevel };

enum class Fault {
  kOperatorKilled,
  kEngineKilled,
  kEngineSuspended,
  kUnitSilent,
  kEmergencyStop,
  kSensorCut,
  kPlayFailed,
  kCaptureFailed,
  kDiskFull,
};

struct FaultCase {
  Fault fault;
  Phase phase;
};

/// What a screen says of each fault, as regular expressions: the engine lost or its sound card
/// failed, the unit silent, the emergency stop, the sensor cut.
struct FaultWords {
  std::string_view engine, unit_silent, emergency_stop, sensor_cut;
};

/// The words for `fault`; nothing for a killed operator program, which leaves none to tell.
std::string_view WhyOf(Fault fault, const FaultWords& words);

void PrintTo(const FaultCase& c, std::ostream* out);
std::string NameOf(const FaultCase& c);

/// The cases to run. `turn` shifts which phase each fault gets in CI, so that the kinds between
/// them see both.
std::vector<FaultCase> FaultCases(int turn);

/// The application folder on a disk of its own, small, that `Fill` fills to the last byte. Mounting
/// needs the right to; without it the test is skipped and says so.
class SmallDisk {
 public:
  SmallDisk();
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  /// Why it could not be mounted; empty once it is.
  const std::string& Refused() const { return refused_; }
  void Fill();
  void Free();

 private:
  std::filesystem::path folder_, filler_;
  std::string refused_;
  bool mounted_ = false;
};

/// The operator program as a process of its own: this test program again, running the same test up
/// to the fault on this process's bench, and then waiting to be killed.
class OperatorProcess {
 public:
  /// In the process that runs the screen, true: then `Ready` is to be called once it is in phase.
  static bool IsThisOne();
  /// In the test: starts it. It comes on the bench that this process's environment names.
  OperatorProcess();
  ~OperatorProcess();
  /// Waits until it has reached the phase, and kills it.
  [[nodiscard]] bool KillWhenReady();
  /// Its application folder.
  const std::filesystem::path& Folder() const { return folder_; }

  /// In the operator process: now on the test's bench instead of its own.
  static void TakeTheBench();
  /// In the operator process: says that it is in phase, and waits for its end.
  static void Ready();

 private:
  std::filesystem::path ready_, folder_;
  std::unique_ptr<host::ChildProcess> process_;
};

/// Brings the fault about. A full disk is `disk`'s to fill.
void Cause(Fault fault, rig::Bench& bench, SmallDisk* disk);

/// Everything that the operator was told in a box from now on, a box to a line: its title and
/// its text. Each box is answered with OK, or its first button.
class BoxesSeen {
 public:
  explicit BoxesSeen(forms::Driver& driver);
  const std::string& Text() const { return *text_; }

 private:
  std::shared_ptr<std::string> text_ = std::make_shared<std::string>();
};

/// Prints what the operator was told, so that a test that passes still shows it.
void ReportTold(const std::string& boxes, const std::string& shown, const std::regex& why);

/// Without the blanks that begin its lines, which a recall may indent anew.
std::string Unindented(const std::string& log);

/// A log recalled after the disk filled holds what was kept before: lines of the log on the screen,
/// and at least its heading.
void ExpectKeptBefore(const std::string& recalled, const std::string& shown);

/// A fault in each phase of a run on the rig: the shaker falls silent, the operator is told why,
/// and the last test's records can be read back. `Fixture` is a run fixture on the rig.
template <class Fixture>
class Faults : public Fixture, public testing::WithParamInterface<FaultCase> {
 protected:
  using Result = testing::AssertionResult;

  /// To the run screen, ready to start.
  virtual Result Enter() { return this->PressTest(); }
  /// From the editor, through Test and Start, into that phase. Judged by what the screen shows or
  /// was told, not by `bench_`: an operator program run as a process of its own works on the bench
  /// of the test that started it.
  virtual Result Reach(Phase phase) = 0;
  /// What the operator is to read, in a box, the status or the log.
  virtual FaultWords Words() const = 0;
  /// Everything but the boxes that the screen tells.
  virtual std::string Shown() const { return this->Log(); }
  virtual void PressStop() = 0;
  virtual std::filesystem::path LastTestLog() const = 0;
  /// Whether the screen writes the last test while it runs, as with each line of its log, and so
  /// can find at once that it no longer can.
  virtual bool KeepsRecordWhileRunning() const { return true; }
  /// Something that the log must keep, as the operator's mark.
  virtual void WriteALogLine() {
    if (this->Works("LogMarkBut")) this->driver_.Click("LogMarkBut");
  }
  /// Once told of a lost record, the operator is still told as the run goes on.
  virtual void ExpectStillToldOfALostRecord() {}
  /// Long enough without drive for the table to count as still: longer than any pause in a run.
  virtual rig::Seconds StillFor() const { return rig::Seconds(0.33); }

  void SilenceTellAndKeep() {
    const auto [fault, phase] = GetParam();
    if (fault == Fault::kOperatorKilled) return LoseTheOperator(phase);
    std::optional<SmallDisk> disk;
    if (fault == Fault::kDiskFull && !disk.emplace().Refused().empty()) {
      GTEST_SKIP() << disk->Refused();
    }
    ASSERT_TRUE(Reach(phase));
    Cause(fault, this->bench_, disk ? &*disk : nullptr);
    // A full disk is no reason to end a test, nor to hold up its STOP with a box; but the operator
    // hears at once that the record is no longer kept.
    if (fault == Fault::kDiskFull) {
      if (KeepsRecordWhileRunning()) {
        ExpectToldAtOnceOfALostRecord();
        ExpectStillToldOfALostRecord();
      }
      PressStop();
    }

    const auto still = [this] { return this->bench_.WaitForStillTable(StillFor(), {}); };
    EXPECT_TRUE(this->WaitFor(still, Seconds(15)))
        << Told() << "\nThe unit heard: " << testing::PrintToString(this->bench_.unit.Commands());
    if (fault == Fault::kUnitSilent) {
      // A table that has not been driven yet is still at once, so the cable stays cut until the
      // screen has ended the run of itself. A run that goes on once the unit is back was unwatched.
      EXPECT_TRUE(this->WaitForEndOfStop()) << Told();
      this->bench_.unit.SetSilent(false);
    }
    ASSERT_TRUE(this->WaitForEndOfStop());
    // A unit that was out of reach is cut when it answers again.
    EXPECT_TRUE(this->WaitFor([this] { return !this->bench_.unit.DriveConnected(); }));
    const std::regex why(std::string(WhyOf(fault, Words())));
    EXPECT_TRUE(this->WaitFor([&] { return std::regex_search(Told(), why); }, Seconds(30)))
        << "Not told " << WhyOf(fault, Words()) << ":\n"
        << Told();
    ReportTold(boxes_.Text(), Shown(), why);

    const std::string log = this->Log();
    Choose(this->driver_, "LogRecallBut", {"Last Test"});
    if (boxes_.Text().find("not found") != std::string::npos) {
      // Only a disk that filled before anything was kept leaves nothing to read.
      EXPECT_EQ(fault, Fault::kDiskFull) << boxes_.Text();
      EXPECT_FALSE(std::filesystem::exists(LastTestLog()));
    } else if (fault == Fault::kDiskFull) {
      ExpectKeptBefore(this->Log(), log);
    } else {
      EXPECT_EQ(Unindented(this->Log()), Unindented(log));
    }
  }

  std::string Told() const { return boxes_.Text() + Shown(); }

  /// While the test runs, and without a box.
  void ExpectToldAtOnceOfALostRecord() {
    WriteALogLine();
    EXPECT_TRUE(this->WaitFor([this] { return Shown().find(kNotKeptLine) != std::string::npos; }))
        << Told();
    EXPECT_EQ(boxes_.Text(), "") << "A box in the way of STOP.";
  }

  /// No operator program survives to say why; the next one reads what the lost one kept.
  void LoseTheOperator(Phase phase) {
    if (OperatorProcess::IsThisOne()) {
      OperatorProcess::TakeTheBench();
      ASSERT_TRUE(Reach(phase));
      return OperatorProcess::Ready();
    }
    OperatorProcess lost;
    ASSERT_TRUE(lost.KillWhenReady());
    const auto still = [this] { return this->bench_.WaitForStillTable(StillFor(), {}); };
    // Its engine ends of itself; the unit's own watch is the last resort.
    EXPECT_TRUE(this->WaitFor(still, Seconds(15)));
    EXPECT_TRUE(this->WaitFor([this] { return !this->bench_.unit.DriveConnected(); }));
    ASSERT_TRUE(this->WaitFor([this] { return !this->bench_.Playing(); }));

    namespace fs = std::filesystem;
    const fs::path kept = host::PathOf(host::Folder::kLastTest);
    fs::remove_all(kept);
    fs::create_directories(kept.parent_path());
    fs::copy(lost.Folder() / kept.filename(), kept, fs::copy_options::recursive);
    ASSERT_TRUE(Enter());
    const std::string log = this->Log();
    Choose(this->driver_, "LogRecallBut", {"Last Test"});
    if (boxes_.Text().find("not found") != std::string::npos) {
      // A kind that keeps the last test only once it is over has nothing of this one.
      EXPECT_FALSE(fs::exists(LastTestLog())) << boxes_.Text();
    } else {
      EXPECT_NE(Unindented(this->Log()), Unindented(log)) << "Nothing of the lost test was read.";
    }
  }

  BoxesSeen boxes_{this->driver_};

 private:
  using Seconds = std::chrono::seconds;
};

}  // namespace quorvel
