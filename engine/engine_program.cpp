#include "engine/engine_program.h"

#include <cstdlib>
#include <utility>

#include "library/engine_side.h"
#include "platform/host/termination.h"

namespace dravek {
namespace {

Engine* running_engine = nullptr;

// When the display is lost, the window toolkit calls exit() and no destructor of ours would run.
void EndAtExit() {
  if (!running_engine) return;
  running_engine->End();
  running_engine->EngineShutdown();
}

}  // namespace

EngineProgram::EngineProgram(const EngineMode& mode, const HostSystem& system)
    : termination_descriptor_(host::CatchTerminationSignals()),
      engine_(mode, system),
      window_(mode, engine_.Devices()) {
  window_.OnConfirmedClose = [this] {
    engine_.End();
    CloseIfEnded();
  };
  if (brantle::LaunchedByOperator()) {
    window_.ShowMinimized();
  } else {
    window_.Show();
  }

  const std::vector<std::string> warnings = engine_.EngineStartup();
  running_engine = &engine_;
  std::atexit(EndAtExit);

  window_.ShowState(engine_.StateText());
  request_watch_.Start(brantle::RequestDescriptor(), [this] { OnRequest(); });
  mixer_watch_.Start(engine_.MixerDescriptor(), [this] { OnMixerChange(); });
  termination_watch_.Start(termination_descriptor_, [this] { OnTermination(); });
  check_timer_.OnTimer = [this] { OnCheck(); };
  check_timer_.SetEnabled(true);
  state_timer_.OnTimer = [this] { window_.ShowState(engine_.StateText()); };
  state_timer_.SetEnabled(true);

  for (const std::string& warning : warnings) forms::MsgBox({.text = warning});
}

EngineProgram::~EngineProgram() { running_engine = nullptr; }

void EngineProgram::OnRequest() {
  engine_.ServeRequests();
  CloseIfEnded();
}

void EngineProgram::OnCheck() {
  engine_.Check();
  CloseIfEnded();
}

void EngineProgram::OnMixerChange() {
  const bool repaired = engine_.RepairMixer();
  CloseIfEnded();
  if (!repaired || std::exchange(mixer_warning_open_, true)) return;
  forms::MsgBox({.text = "Do not adjust the mixer while Quorvel is operating.",
                 .icon = forms::Icon::kWarning});
  mixer_warning_open_ = false;
}

void EngineProgram::OnTermination() {
  termination_watch_.Stop();
  engine_.End();
  CloseIfEnded();
  forms::Quit();  // Also when only the last message was left.
}

// Everything is given back here and now, without waiting for open boxes to unwind.
void EngineProgram::CloseIfEnded() {
  if (!engine_.Ended() || !check_timer_.Enabled()) return;
  check_timer_.SetEnabled(false);
  request_watch_.Stop();
  mixer_watch_.Stop();
  engine_.EngineShutdown();
  if (engine_.MasterFailure()) ShowMasterFailure(*engine_.MasterFailure());
  forms::Quit();
}

// The box stays until it is answered, or until the operator program is done with this engine.
void EngineProgram::ShowMasterFailure(const std::string& text) {
  request_watch_.Start(brantle::RequestDescriptor(), [this] {
    if (brantle::TakeRequest() == brantle::EngineRequest::CloseEngine || brantle::OperatorGone()) {
      request_watch_.Stop();
      forms::Quit();
    }
  });
  forms::MsgBox({.text = text, .icon = forms::Icon::kCritical});
}

}  // namespace dravek
