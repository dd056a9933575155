/*
 * Gives the engine its side of the shared memory and of the request channel. Requests come in
 * through TakeRequest, and results go out through the update functions, which copy into a view as
 * much as fits. Status and acknowledgement are stored in an order that the operator program can
 * rely on.
 */
#include "library/engine_side.h"

#include <algorithm>
#include <cstring>

#include "library/memory.h"
#include "platform/host/channel.h"

namespace brantle {
namespace {

// 64 bits wide, so that a count of elements cannot overflow when turned into bytes: 600 million
// elements are 2.4 billion bytes, too many for an int32_t.
constexpr int64_t kElementBytes = sizeof(float);

host::Channel& Requests() {
  static host::Channel channel =
      MemoryIsInherited() ? host::Channel::Adopt(kInheritedChannel) : host::Channel();
  return channel;
}

int32_t BytesThatFit(View view, int64_t bytes) {
  const auto room = static_cast<int64_t>(Elements(view).size_bytes());
  // A shock view has 131072 * 4 = 524288 bytes, so 600000 becomes 524288 and -4 becomes 0. Without
  // shared memory the room is 0.
  return static_cast<int32_t>(std::clamp<int64_t>(bytes, 0, room));
}

int32_t CopyOut(View view, void* destination, int64_t bytes) {
  const int32_t count = BytesThatFit(view, bytes);
  // memcpy must not be given a null pointer even for 0 bytes, and a missing view may have one.
  if (count > 0) std::memcpy(destination, Elements(view).data(), count);
  return count;
}

int32_t CopyIn(View view, const void* source, int64_t bytes) {
  const int32_t count = BytesThatFit(view, bytes);
  if (count > 0) std::memcpy(Elements(view).data(), source, count);
  return count;
}

}  // namespace

bool LaunchedByOperator() { return RequestDescriptor() >= 0; }

int RequestDescriptor() { return Requests().DescriptorNumber(); }

std::optional<EngineRequest> TakeRequest() {
  const std::optional<uint32_t> code = Requests().Take();
  // Checked after the take, so that a request is also dropped if the operator program ended just
  // before it was taken.
  if (!code || OperatorGone()) return std::nullopt;
  return static_cast<EngineRequest>(*code);
}

bool OperatorGone() { return Requests().PeerGone(); }

void ReportReady() {
  // The flag goes first: once AckDone can be seen, a crash is sure to be reported.
  Status().engine_was_ready = true;
  Stats(EngAck) = AckDone;
}

// The destination needs room for kStatsWords floats. Each word is copied atomically, but the set
// as a whole is not.
void getStats(float* destination) { CopyWords(Status().Stats, {destination, kStatsWords}); }

void updateStats(const float* source) { CopyWords({source, kStatsWords}, Status().Stats); }

int32_t updateEngineStatus(int32_t status) {
  Status().EngineStatus = status;
  // Stored after the status, so whoever sees AckEngineGone finds the status already 0.
  if (status == 0) Stats(EngAck) = AckEngineGone;
  return status;
}

void updateInputSpectrum(const float* source, int32_t elements) {
  CopyIn(View::map_dllInputSpectrum, source, elements * kElementBytes);
}

void getAdjBuffer(float* destination, int32_t elements) {
  CopyOut(View::map_dllMultTable, destination, elements * kElementBytes);
}

int32_t getTargetShockPulseTimeSeries(void* destination, int32_t bytes) {
  return CopyOut(View::map_dllTgtTs, destination, bytes);
}

int32_t updateTargetShockPulseTimeSeries(const void* source, int32_t bytes) {
  return CopyIn(View::map_dllTgtTs, source, bytes);
}

int32_t getTargetShockPulseSpectrum(void* destination, int32_t bytes) {
  return CopyOut(View::map_dllTgtSp, destination, bytes);
}

int32_t updateTargetShockPulseSpectrum(const void* source, int32_t bytes) {
  return CopyIn(View::map_dllTgtSp, source, bytes);
}

int32_t getReceivedShockPulseTimeSeries1(void* destination, int32_t bytes) {
  return CopyOut(View::map_dllRcvTs1, destination, bytes);
}

int32_t getReceivedShockPulseTimeSeries2(void* destination, int32_t bytes) {
  return CopyOut(View::map_dllRcvTs2, destination, bytes);
}

int32_t updateReceivedShockPulseTimeSeries(const void* channel1, const void* channel2,
                                           int32_t bytes) {
  CopyIn(View::map_dllRcvTs1, channel1, bytes);
  // Both views are equally long, so this count holds for the first channel too.
  return CopyIn(View::map_dllRcvTs2, channel2, bytes);
}

int32_t updateReceivedShockPulseSpectrum1(const void* source, int32_t bytes) {
  return CopyIn(View::map_dllRcvSp1, source, bytes);
}

int32_t updateReceivedShockPulseSpectrum2(const void* source, int32_t bytes) {
  return CopyIn(View::map_dllRcvSp2, source, bytes);
}

int32_t getOutputShockPulseTimeSeries(void* destination, int32_t bytes) {
  return CopyOut(View::map_dllOutTs, destination, bytes);
}

int32_t updateOutputShockPulseTimeSeries(const void* source, int32_t bytes) {
  return CopyIn(View::map_dllOutTs, source, bytes);
}

int32_t getOutputShockPulseSpectrum(void* destination, int32_t bytes) {
  return CopyOut(View::map_dllOutSp, destination, bytes);
}

int32_t updateOutputShockPulseSpectrum(const void* source, int32_t bytes) {
  return CopyIn(View::map_dllOutSp, source, bytes);
}

int32_t getEqSpectrum(void* destination, int32_t bytes) {
  return CopyOut(View::map_dllEq, destination, bytes);
}

int32_t updateEqSpectrum(const void* source, int32_t bytes) {
  // A short source replaces just the front of the view: 4096 bytes overwrite 1024 floats and leave
  // the other 130048 as they were.
  return CopyIn(View::map_dllEq, source, bytes);
}

}  // namespace brantle
