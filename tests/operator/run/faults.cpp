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
#include "platform/host/paths.h"
#include "tests/operator/run/run_screen_fixture.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

constexpr Fault kFaults[] = {Fault::kEngineKilled,  Fault::kEngineSuspended, Fault::kUnitSilent,
                             Fault::kEmergencyStop, Fault::kSensorCut,       Fault::kPlayFailed,
                             Fault::kCaptureFailed, Fault::kDiskFull};

/// Room for what the folder holds at a first start, and for the records of a few tests.
constexpr const char* kDiskSize = "size=16m";

const char* FaultName(Fault fault) {
  switch (fault) {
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

void PrintTo(const FaultCase& c, std::ostream* out) { *out << NameOf(c); }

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

SmallDisk::SmallDisk() : folder_(host::ApplicationFolder()), filler_(folder_ / "filler") {
  // What is there already goes onto the small disk with it.
  const fs::path aside = folder_.parent_path() / "before the small disk";
  fs::create_directories(folder_);
  fs::rename(folder_, aside);
  fs::create_directories(folder_);
  if (::mount("quorvel-test", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, kDiskSize) != 0) {
    refused_ = std::string("a disk cannot be mounted here: ") + std::strerror(errno);
    fs::remove(folder_);
    fs::rename(aside, folder_);
    return;
  }
  mounted_ = true;
  fs::copy(aside, folder_, fs::copy_options::recursive);
  fs::remove_all(aside);
}

SmallDisk::~SmallDisk() {
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

void SmallDisk::Fill() {
  std::ofstream filler(filler_, std::ios::binary);
  const std::string block(4096, 'x');
  while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
  // The last bytes, fewer than a block.
  filler.clear();
  while (filler.put('x') && filler.flush()) {
  }
}

void SmallDisk::Free() { fs::remove(filler_); }

void Cause(Fault fault, rig::Bench& bench, SmallDisk* disk) {
  rig::Shaker shaker = bench.GetShaker();
  switch (fault) {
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

void ReportTold(const std::string& boxes, const std::string& status) {
  std::cout << "[ told     ] " << (boxes.empty() ? "no box\n" : boxes) << "[ status   ] " << status
            << std::endl;
}

void ExpectKeptBefore(const std::string& recalled, const std::string& shown) {
  std::istringstream lines(recalled);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    EXPECT_NE(shown.find(line), std::string::npos) << "recalled, never shown: " << line;
  }
  EXPECT_GT(count, 1) << recalled;
}

}  // namespace quorvel
