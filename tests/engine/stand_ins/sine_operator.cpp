// An operator program for tests to kill or suspend:  sine_operator FOLDER ENGINE WATCHDOG_MS
//
// It plays a sine and sends heartbeats. In FOLDER it leaves the engine's process id as "engine"
// once the sine has started, and "gone" when it has seen the engine report its end.

#include <thread>

#include "platform/host/files.h"
#include "tests/engine/stand_ins/operator.h"

int main(int argc, char** argv) {
  using namespace brantle;
  if (argc != 4) return 2;
  const std::filesystem::path folder = argv[1];

  dravek::Operator screen;
  if (!screen.Launch("Sine", argv[2])) return 1;
  Stats(WatchdogMs) = std::stof(argv[3]);
  if (!screen.StartSine(100, 1000)) return 1;
  if (host::ReplaceFile(folder / "engine", std::to_string(EngineProcessId()))) return 1;

  while (Stats(EngAck) != AckEngineGone) {
    callEngine(EngineRequest::Heartbeat);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return host::ReplaceFile(folder / "gone", "") ? 1 : 0;
}
