#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "library/arrays.h"
#include "library/codes.h"
#include "library/stats.h"

// What the operator program calls, all from its one thread.
//
// A request is only queued, and its call returns nonzero when it was. Clear `EngAck`, post one
// request, and wait for `EngAck` to leave `AckPending` before posting the next or touching a view.

namespace brantle {

extern "C" {

/// Starts the engine: its path, which may hold blanks, then optionally a blank and the mode word.
/// A relative path is taken from the running program's folder, so "Dravek Sine" will do.
///
/// An engine still there from an earlier call is closed first, which can block for a few seconds;
/// `EngAck` is then `AckPending`. On success the result and `EngineStatus` are 1, and
/// `EngAck` becomes `AckDone` once the engine is ready. An engine that fails before that reports
/// nothing; any later end of it gives status 0 and `AckEngineGone`. When no process can be started,
/// a message box says so and the result is 0.
int32_t loadEngine(const char* command_line);

/// Posts a request or acts on an array, by the low 16 bits of `code`; the last four arguments are
/// ignored. While `EngineStatus` is 0 every request but CloseEngine is dropped. An attach or detach
/// returns the view's count of attaches less detaches. Each view remembers only its latest attach,
/// and detaching acts on that array: requests and detaches need none.
int32_t callEngine(int32_t code, ArrayDescriptor* array, int32_t = 0, int32_t = 0, int32_t = 0,
                   int32_t = 0);

// These post whatever `EngineStatus` is.
int32_t GetTargetShockPulseSpectrum();
int32_t TransmitShockPulse();
int32_t TransmitFirstPulse();
int32_t ComputeOutputShockPulseTimeSeries();
int32_t ComputeOutputShockPulseSpectrum();
int32_t ComputeReceivedShockPulseSpectrum1();
int32_t ComputeReceivedShockPulseSpectrum2();
int32_t StuffSine();
int32_t resetCaptureDevice();
int32_t DisableSystemDefaultSound();
int32_t EnableSystemDefaultSound();

}  // extern "C"

inline int32_t callEngine(EngineRequest request) {
  return callEngine(static_cast<int32_t>(request), nullptr);
}

inline int32_t callEngine(ViewCode code, ArrayDescriptor& array) {
  return callEngine(static_cast<int32_t>(code), &array);
}

/// What `ReadEngineStatus` stores: 1 from a launch until CloseEngine is posted or the engine is
/// gone.
int32_t EngineStatus();

/// Whether the engine's window is there, which it is for as long as its process lives.
bool EngineWindowExists();

/// The process of the latest launch, 0 when there is none.
int EngineProcessId();

/// Tells the library how to show a message box with an OK button. Until then, and with an empty
/// function, its messages go to standard error.
using MessageBox = std::function<void(const std::string& text, const std::string& caption)>;
void SetMessageBox(MessageBox show);

}  // namespace brantle
