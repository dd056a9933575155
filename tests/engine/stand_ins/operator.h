#pragma once

#include <filesystem>
#include <string>

#include "library/operator_side.h"
#include "tests/rig/rig.h"

namespace dravek {

std::filesystem::path EngineProgramFile();

/// Works the real engine as a run screen does. It starts with a status block of neutral settings,
/// and closes the engine when it goes.
class Operator {
 public:
  Operator();
  ~Operator();

  /// Starts the engine without waiting for it.
  [[nodiscard]] bool Load(const std::string& mode,
                          const std::filesystem::path& program = EngineProgramFile());

  /// Starts the engine, waits until it is ready, and sets the output and the input to unity.
  [[nodiscard]] bool Launch(const std::string& mode,
                            const std::filesystem::path& program = EngineProgramFile());

  /// Posts a request and returns its answer: `AckPending` when none came.
  brantle::EngAckState Ask(brantle::EngineRequest request);
  brantle::EngAckState Ask(int32_t (*request)());
  brantle::EngAckState AwaitAnswer();

  [[nodiscard]] bool SetMaster(float level);

  /// With the write-ahead that the sine screen uses.
  [[nodiscard]] bool StartSine(float hz, float counts);

  /// Hands over a drive table of `magnitude` on lines 1 to 1000.
  [[nodiscard]] bool SetRandomDrive(float magnitude);

  [[nodiscard]] bool WaitForEngineExit(rig::Seconds patience = support::kPatience);
};

/// One of the shared views, attached for as long as it exists.
class View : public brantle::SharedArray {
 public:
  explicit View(brantle::ViewCode attach) : SharedArray(brantle::kShockViewElements) {
    callEngine(attach, *this);
  }
};

}  // namespace dravek
