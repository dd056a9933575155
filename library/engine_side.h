#pragma once

#include <cstdint>
#include <optional>

#include "library/codes.h"
#include "library/stats.h"

// What the engine calls, from any thread. Nothing here blocks.

namespace brantle {

/// Whether `loadEngine` started this process. One started by hand has memory of its own, gets no
/// requests and has no operator program to lose.
bool LaunchedByOperator();

/// For the event loop: readable while a request waits, and for good once the operator program is
/// gone, so stop watching it then. −1 unless `LaunchedByOperator`.
int RequestDescriptor();

/// The oldest request waiting. Nothing once the operator program is gone: whatever it had still
/// asked for would run with nobody in control.
std::optional<EngineRequest> TakeRequest();

/// Whether the process that launched this one has ended, in whatever way.
bool OperatorGone();

/// Ends start-up with `AckDone`. From here on, any end of this process gives the operator program
/// status 0 and `AckEngineGone`, even a crash.
void ReportReady();

extern "C" {

/// Copies the 49 words out of, or into, `Stats`. `updateStats` undoes whatever the other side wrote
/// since the fetch: to store, use `Stats(word)`.
void getStats(float* destination);
void updateStats(const float* source);

/// Sets `EngineStatus` and returns it. 0 also sets `EngAck` to `AckEngineGone`.
int32_t updateEngineStatus(int32_t status);

// The random mode's views, counted in elements. Like all the copies below, they stop at the view's
// end.
void updateInputSpectrum(const float* source, int32_t elements);
void getAdjBuffer(float* destination, int32_t elements);

// The shock views, counted in bytes. The result is the number of bytes copied.
int32_t getTargetShockPulseTimeSeries(void* destination, int32_t bytes);
int32_t updateTargetShockPulseTimeSeries(const void* source, int32_t bytes);
int32_t getTargetShockPulseSpectrum(void* destination, int32_t bytes);
int32_t updateTargetShockPulseSpectrum(const void* source, int32_t bytes);
int32_t getReceivedShockPulseTimeSeries1(void* destination, int32_t bytes);
int32_t getReceivedShockPulseTimeSeries2(void* destination, int32_t bytes);
int32_t updateReceivedShockPulseTimeSeries(const void* channel1, const void* channel2,
                                           int32_t bytes);
int32_t updateReceivedShockPulseSpectrum1(const void* source, int32_t bytes);
int32_t updateReceivedShockPulseSpectrum2(const void* source, int32_t bytes);
int32_t getOutputShockPulseTimeSeries(void* destination, int32_t bytes);
int32_t updateOutputShockPulseTimeSeries(const void* source, int32_t bytes);
int32_t getOutputShockPulseSpectrum(void* destination, int32_t bytes);
int32_t updateOutputShockPulseSpectrum(const void* source, int32_t bytes);
int32_t getEqSpectrum(void* destination, int32_t bytes);
int32_t updateEqSpectrum(const void* source, int32_t bytes);

}  // extern "C"

}  // namespace brantle
