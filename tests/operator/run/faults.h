#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/forms/driver/driver.h"
#include "tests/rig/bench.h"

// What can go wrong on a real bench while a test runs, for the tests that every test kind survives
// it. CI takes each fault once per kind, in start-up or at full level by turns; all of them in both
// phases (some 25 min for the three kinds) with
//   QUORVEL_FAULT_MATRIX=1 ctest --preset release -R Faults

namespace quorvel {

enum class Phase { kStartUp, kFullLevel };

enum class Fault {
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
void ReportTold(const std::string& boxes, const std::string& status);

/// A log recalled after the disk filled holds what was kept before: lines of the log on the screen,
/// and at least its heading.
void ExpectKeptBefore(const std::string& recalled, const std::string& shown);

}  // namespace quorvel
