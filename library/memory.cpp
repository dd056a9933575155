#include "library/memory.h"

#include <algorithm>
#include <memory>

#include "library/arrays.h"
#include "library/message_box.h"
#include "platform/host/shared_memory.h"

namespace brantle {
namespace {

constexpr size_t kShockViews = static_cast<size_t>(View::map_dllEq) + 1;

struct Layout {
  StatusSection status;
  std::array<std::array<float, kShockViewElements>, kShockViews> shock;
  std::array<float, kInputSpectrumElements> input_spectrum;
  std::array<float, kMultTableElements> mult_table;
};

struct Mapping {
  Mapping() {
    memory = host::SharedMemory::Adopt(kInheritedMemory, sizeof(Layout));
    inherited = memory != nullptr;
    if (!memory) memory = host::SharedMemory::Create(sizeof(Layout));
    if (memory) layout = static_cast<Layout*>(memory->Address());
  }

  std::unique_ptr<host::SharedMemory> memory;
  Layout* layout = nullptr;
  bool inherited = false;
  std::atomic<bool> failure_shown = false;
};

const Mapping& TheMapping() {
  // Never unmapped: attached arrays and audio threads may outlast this library's destructors.
  static Mapping& mapping = *new Mapping;
  // Not in the constructor, because timers run while a box is open and would come back in here.
  if (!mapping.layout && !mapping.failure_shown.exchange(true)) ShowMessage("dllMultTable==NULL\n");
  return mapping;
}

}  // namespace

StatusSection& Status() {
  static StatusSection unshared;
  Layout* layout = TheMapping().layout;
  return layout ? layout->status : unshared;
}

std::span<float> Elements(View view) {
  Layout* layout = TheMapping().layout;
  if (!layout) return {};
  switch (view) {
    case View::map_dllInputSpectrum: return layout->input_spectrum;
    case View::map_dllMultTable: return layout->mult_table;
    default: return layout->shock[static_cast<size_t>(view)];
  }
}

int MemoryDescriptor() {
  const auto& memory = TheMapping().memory;
  return memory ? memory->DescriptorNumber() : -1;
}

bool MemoryIsInherited() { return TheMapping().inherited; }

void CopyWords(std::span<const float> from, std::span<float> to) {
  for (size_t i = 0; i < std::min(from.size(), to.size()); ++i) {
    // An atomic reference wants something writable even to read it.
    WordRef{to[i]} = WordRef{const_cast<float&>(from[i])};
  }
}

WordRef Stats(Word word) { return WordRef(Status().Stats[word]); }

StatsCopy FetchStats() {
  StatsCopy copy;
  CopyWords(Status().Stats, copy);
  return copy;
}

}  // namespace brantle
