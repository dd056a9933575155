#pragma once

#include <gmock/gmock.h>

#include <optional>

#include "platform/host/descriptor.h"
#include "tests/engine/stand_ins/operator.h"
#include "tests/rig/rig.h"

namespace dravek {

/// Collects the standard error of this process and of those it starts. It fails the test when a
/// sanitizer has spoken there, since nobody sees the engine's exit code.
class EngineLog {
 public:
  EngineLog();
  ~EngineLog();

  std::string Text() const;

 private:
  host::Descriptor real_stderr_;
};

/// The real engine process on the rig.
class EngineOnRig : public testing::Test {
 protected:
  explicit EngineOnRig(const rig::Shaker& shaker = {}, const rig::Card& card = {})
      : rig_(shaker, card) {}

  /// The engine, in sine mode, audibly drives the shaker.
  [[nodiscard]] bool PlaySine(const std::filesystem::path& program = EngineProgramFile());

  /// The engine has exited, and left the shaker silent and the card and the host as it found them.
  void ExpectAllGivenBack();

  /// The same, and the operator program has been told.
  void ExpectEngineGone();

  EngineLog log_;
  rig::Rig rig_;
  Operator screen_;
};

}  // namespace dravek
