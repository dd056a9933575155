#include <exception>
#include <string>

#include "engine/engine_program.h"
#include "engine/maintenance.h"
#include "engine/report.h"

namespace dravek {
namespace {

void Run(const EngineMode& mode) {
  if (mode.kind == EngineMode::Kind::kSetup) return RunSetup();

  forms::Application application("Dravek");
  if (mode.kind == EngineMode::Kind::kView) return RunView();

  if (const std::optional<HostSystem> system = CheckHostSystem(EngineReport)) {
    EngineProgram program(mode, *system);
    application.Run();
  }
}

}  // namespace
}  // namespace dravek

// The exit code is always 0: the operator program learns how things went through `EngAck`.
int main(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) tail += (i > 1 ? " " : "") + std::string(argv[i]);
  try {
    dravek::Run(dravek::ParseEngineMode(tail));
  } catch (const std::exception& error) {
    dravek::EngineReport(error.what());
  }
}
