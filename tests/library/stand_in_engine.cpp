// An engine with nothing behind the library. It leaves its mode word in the equalisation view and
// lists the requests it gets in the input spectrum.

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "library/engine_side.h"
#include "library/operator_side.h"

namespace {

using namespace brantle;

void WaitForEvent() {
  pollfd watch{RequestDescriptor(), POLLIN};
  ::poll(&watch, 1, -1);
}

void Serve() {
  std::vector<float> requests;
  for (; !OperatorGone(); WaitForEvent()) {
    const auto request = TakeRequest();
    if (!request) continue;
    requests.push_back(static_cast<float>(*request));
    updateInputSpectrum(requests.data(), static_cast<int32_t>(requests.size()));
    Stats(EngAck) = AckDone;
    if (request == EngineRequest::CloseEngine) {
      updateEngineStatus(0);
      return;
    }
  }
}

/// Plays an operator program that is killed just after asking for output.
void LaunchAndDie() {
  loadEngine("stand_in_engine Orphan");
  callEngine(EngineRequest::StartOutput);
  std::raise(SIGKILL);
}

void OutliveOperator() {
  while (LaunchedByOperator() && !OperatorGone()) WaitForEvent();
  const bool sound = OperatorGone() && !TakeRequest();
  std::ofstream(std::getenv("QUORVEL_HOME")) << (sound ? "noticed" : "played on");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  updateEqSpectrum(mode.c_str(), static_cast<int32_t>(mode.size() + 1));

  if (mode == "Operator") {
    LaunchAndDie();
  } else if (mode == "Orphan") {
    OutliveOperator();
  } else if (mode != "NoDevice") {
    ReportReady();
    if (mode == "Hung") ::sleep(60);
    Serve();
  }
}
