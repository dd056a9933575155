#include "library/operator_side.h"

#include <filesystem>
#include <optional>
#include <string_view>

#include "library/attachments.h"
#include "library/engine_side.h"
#include "library/memory.h"
#include "library/message_box.h"
#include "platform/host/channel.h"
#include "platform/host/paths.h"
#include "platform/host/process.h"

namespace brantle {
namespace {

using namespace std::chrono_literals;

/// Long enough for an engine to give the mixer back, even one that is still starting.
constexpr auto kTimeToClose = 3s;
/// A killed engine holds the sound device until the system has cleared it away.
constexpr auto kTimeToDie = 2s;
constexpr int32_t kCodeBits = 0xFFFF;

/// The engine of the latest launch. When this program ends, so does its end of `requests`, and the
/// engine closes on seeing that.
struct Engine {
  std::unique_ptr<host::ChildProcess> process;
  host::Channel requests;
} engine;

struct Command {
  std::filesystem::path program;
  std::vector<std::string> arguments;
};

/// The program is the longest run of words that names one, and what follows is one argument. The
/// folder is never cut short at a blank: with the engine missing, that could start something else.
std::optional<Command> ParseCommand(std::string_view line) {
  for (size_t end = line.size(); end != 0 && end != line.npos; end = line.rfind(' ', end - 1)) {
    if (line.find('/', end) != line.npos) break;
    Command command{host::ProgramFolder() / line.substr(0, end)};
    if (!host::IsProgram(command.program)) continue;
    if (const size_t tail = line.find_first_not_of(' ', end); tail != line.npos) {
      command.arguments.emplace_back(line.substr(tail));
    }
    return command;
  }
  return std::nullopt;
}

int32_t Post(EngineRequest request) { return engine.requests.Post(static_cast<uint32_t>(request)); }

/// Left alone, the old engine would go on playing, hold the sound device, and answer in its
/// successor's place.
void RetireEngine() {
  if (!engine.process) return;
  Post(EngineRequest::CloseEngine);
  if (!engine.process->WaitForEnd(kTimeToClose)) {
    engine.process->Kill();
    engine.process->WaitForEnd(kTimeToDie);
  }
  engine = {};
  Status().EngineStatus = 0;
  // Not what the caller had put there: the old engine may have answered just before this call.
  Stats(EngAck) = AckPending;
}

void OnEngineEnd() {
  if (Status().engine_was_ready) updateEngineStatus(0);
}

bool Launch(const Command& command) {
  auto ends = host::Channel::Create();
  if (!ends) return false;
  auto& [ours, theirs] = *ends;

  // Both before the start, or they could overwrite what a quick engine has already reported.
  Status().engine_was_ready = false;
  Status().EngineStatus = 1;
  engine.process =
      host::ChildProcess::Start(command.program, command.arguments,
                                {MemoryDescriptor(), theirs.DescriptorNumber()}, OnEngineEnd);
  if (!engine.process) {
    Status().EngineStatus = 0;
    return false;
  }
  engine.requests = std::move(ours);
  return true;
}

}  // namespace

int32_t loadEngine(const char* command_line) {
  const std::string line = command_line ? command_line : "";
  RetireEngine();
  if (const auto command = ParseCommand(line); command && Launch(*command)) return 1;
  ShowMessage("Failed to launch app (" + line + ")");
  return 0;
}

int32_t callEngine(int32_t code, ArrayDescriptor* array, int32_t, int32_t, int32_t, int32_t) {
  code &= kCodeBits;
  switch (const auto request = static_cast<EngineRequest>(code)) {
    case EngineRequest::StartOutput:
    case EngineRequest::StopOutput:
    case EngineRequest::Measure:
    case EngineRequest::NewDrive:
    case EngineRequest::Heartbeat:
    case EngineRequest::SetMixer: return EngineStatus() != 0 ? Post(request) : 0;
    case EngineRequest::CloseEngine: Status().EngineStatus = 0; return Post(request);
    default: return ActOnArray(static_cast<ViewCode>(code), array);
  }
}

int32_t GetTargetShockPulseSpectrum() { return Post(EngineRequest::GetTargetShockPulseSpectrum); }
int32_t TransmitShockPulse() { return Post(EngineRequest::TransmitShockPulse); }
int32_t TransmitFirstPulse() { return Post(EngineRequest::TransmitFirstPulse); }
int32_t ComputeOutputShockPulseTimeSeries() {
  return Post(EngineRequest::ComputeOutputShockPulseTimeSeries);
}
int32_t ComputeOutputShockPulseSpectrum() {
  return Post(EngineRequest::ComputeOutputShockPulseSpectrum);
}
int32_t ComputeReceivedShockPulseSpectrum1() {
  return Post(EngineRequest::ComputeReceivedShockPulseSpectrum1);
}
int32_t ComputeReceivedShockPulseSpectrum2() {
  return Post(EngineRequest::ComputeReceivedShockPulseSpectrum2);
}
int32_t StuffSine() { return Post(EngineRequest::StuffSine); }
int32_t resetCaptureDevice() { return Post(EngineRequest::resetCaptureDevice); }
int32_t DisableSystemDefaultSound() { return Post(EngineRequest::DisableSystemDefaultSound); }
int32_t EnableSystemDefaultSound() { return Post(EngineRequest::EnableSystemDefaultSound); }

int32_t EngineStatus() { return Status().EngineStatus; }

bool EngineWindowExists() { return engine.process && engine.process->Running(); }

int EngineProcessId() { return engine.process ? engine.process->Id() : 0; }

}  // namespace brantle
