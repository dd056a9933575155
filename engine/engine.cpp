#include "engine/engine.h"

#include <utility>

#include "engine/report.h"
#include "library/engine_side.h"
#include "platform/host/termination.h"

namespace dravek {
namespace {

using brantle::EngineRequest;

constexpr double kWatchdogOffUpToMs = 0.1;

std::string CodeOf(EngineRequest request) { return std::to_string(static_cast<unsigned>(request)); }

bool NobodyWaits() { return brantle::OperatorGone() || host::TerminationRequested(); }

}  // namespace

Engine::Engine(const EngineMode& mode, const HostSystem& system) : mode_(mode), system_(system) {
  if (mode.kind == EngineMode::Kind::kShock) transforms_.emplace(mode.fft_size);
  if (mode.HasDevices()) station_.emplace(mode, system, state_);
}

std::vector<std::string> Engine::EngineStartup() {
  Stats(brantle::HdAudio) = station_ && station_->Card().HdAudio() ? 1 : 0;
  Stats(brantle::SharedDrive) = station_ && station_->Devices().shared_drive ? 1 : 0;
  if (station_) station_->Prepare(NobodyWaits);
  if (NobodyWaits()) throw DeviceError("Start-up was called off.");

  WatchdogMs_ = Stats(brantle::WatchdogMs);
  last_activity_ = host::Now();
  state_.Set("fft_size = %zu", mode_.fft_size);
  brantle::ReportReady();
  if (!station_) return {};
  return AccelerationFix(system_, station_->Card(), EngineReport);
}

void Engine::ServeRequests() {
  while (!ended_) {
    const std::optional<EngineRequest> request = brantle::TakeRequest();
    if (!request) break;
    EndOnDeviceError([&] { RequestDispatch(*request); });
  }
  if (!ended_ && brantle::OperatorGone()) {
    End();
    EngineReport("The operator program is gone.");
  }
}

void Engine::Check() {
  ServeRequests();  // A heartbeat that is waiting has not been missed.
  if (ended_) return;
  if (WatchdogExpired()) {
    End();
    EngineReport("The operator program has stopped sending requests.");
  } else if (station_) {
    EndOnDeviceError([&] { station_->CheckDevices(); });
  }
}

bool Engine::RepairMixer() {
  bool repaired = false;
  EndOnDeviceError([&] { repaired = station_->RepairMixer(); });
  return repaired;
}

void Engine::End() {
  if (std::exchange(ended_, true)) return;
  handshake_.Abandon();
  if (station_) station_->Silence();
  brantle::updateEngineStatus(0);
}

void Engine::RequestDispatch(EngineRequest request) {
  using enum EngineRequest;
  WatchdogMs_ = Stats(brantle::WatchdogMs);
  if (handshake_.RequestBusy() && request != StopOutput && request != CloseEngine) {
    if (request != Heartbeat) {
      EngineReport("Request " + CodeOf(request) + " dropped during " + CodeOf(CurrentRequest_));
    }
    return;
  }

  if (request != Heartbeat) {
    CurrentRequest_ = request;
    const Reply reply = handshake_.Begin();
    if (request == TransmitShockPulse || request == TransmitFirstPulse) {
      Transmit(request == TransmitFirstPulse, reply);
    } else {
      if (!Serve(request)) EngineReport("Request " + CodeOf(request) + " has no meaning here.");
      reply.Send(brantle::AckDone);
    }
  }
  last_activity_ = host::Now();
  if (request == CloseEngine) End();
}

bool Engine::Serve(EngineRequest request) {
  using enum EngineRequest;
  if (request == CloseEngine || (transforms_ && transforms_->Serve(request))) return true;
  if (!station_) return true;  // A demonstration has no device or mixer to act on.

  switch (request) {
    case StartOutput:
      station_->StartOutput();
      state_.Set("Running");
      return true;
    case StopOutput:
      station_->StopOutput();
      state_.Set("Idle");
      return true;
    case Measure: station_->CurrentMode().Measure(); return true;
    case NewDrive: station_->CurrentMode().NewDrive(); return true;
    case SetMixer: station_->SetMixer(); return true;
    case StuffSine: station_->StuffOutput(); return true;
    case resetCaptureDevice: station_->ResetCapture(); return true;
    case DisableSystemDefaultSound: station_->DisableDefaultSounds(); return true;
    case EnableSystemDefaultSound: station_->EnableDefaultSounds(); return true;
    default: return false;
  }
}

void Engine::Transmit(bool first_pulse, Reply reply) {
  if (!station_) return reply.Send(brantle::AckMisfire);
  station_->CurrentMode().Transmit(first_pulse, reply);
}

bool Engine::WatchdogExpired() const {
  return WatchdogMs_ > kWatchdogOffUpToMs &&
         1000 * host::SecondsSince(last_activity_) > WatchdogMs_;
}

void Engine::EndOnDeviceError(const std::function<void()>& work) {
  try {
    work();
  } catch (const MasterVolumeError& error) {
    master_failure_ = error.what();
    End();
    EngineReport(error.what());
  } catch (const DeviceError& error) {
    End();
    EngineReport(error.what());
  }
}

}  // namespace dravek
