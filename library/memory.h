#pragma once

#include <atomic>
#include <cstdint>
#include <span>

#include "library/stats.h"
#include "platform/host/process.h"

// Inside the library: the memory that the two processes share.

namespace brantle {

// Where an engine finds what `loadEngine` hands it.
inline constexpr int kInheritedMemory = host::kFirstInheritedDescriptor;
inline constexpr int kInheritedChannel = host::kFirstInheritedDescriptor + 1;

enum class View {
  map_dllTgtTs,
  map_dllTgtSp,
  map_dllRcvTs1,
  map_dllRcvTs2,
  map_dllRcvSp1,
  map_dllRcvSp2,
  map_dllOutTs,
  map_dllOutSp,
  map_dllEq,
  map_dllInputSpectrum,
  map_dllMultTable,
};

struct StatusSection {
  StatsCopy Stats;
  std::atomic<int32_t> EngineStatus;
  std::atomic<bool> engine_was_ready;
};

/// Always there: when no memory can be shared, it is this process's alone.
StatusSection& Status();

/// Empty when no memory can be shared.
std::span<float> Elements(View view);

/// To hand to an engine. −1 when no memory can be shared.
int MemoryDescriptor();

/// Whether the memory came from a launcher, rather than being created here.
bool MemoryIsInherited();

/// Copies as many words as both hold, each atomically.
void CopyWords(std::span<const float> from, std::span<float> to);

}  // namespace brantle
