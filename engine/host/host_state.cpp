#include "engine/host/host_state.h"

#include <algorithm>

namespace dravek {
namespace {

constexpr size_t kMixerBytes = 72;
constexpr size_t kSlotBytes = kLongestEventSound + 1;
constexpr size_t kRecordBytes = kMixerBytes + kEventSounds * kSlotBytes;

/// Little-endian words. The bytes between them are reserved, and 0.
constexpr struct {
  size_t offset;
  uint32_t SavedMixer::*value;
} kMixerWords[] = {
    {0, &SavedMixer::line_in}, {8, &SavedMixer::master},  {16, &SavedMixer::wave},
    {56, &SavedMixer::bass},   {60, &SavedMixer::treble}, {68, &SavedMixer::muted},
};

size_t SlotOffset(size_t slot) { return kMixerBytes + slot * kSlotBytes; }

}  // namespace

host::Bytes EncodeHostState(const HostState& state) {
  host::Bytes record(kRecordBytes);
  for (const auto& [offset, value] : kMixerWords) {
    for (size_t i = 0; i < sizeof(uint32_t); ++i)
      record[offset + i] = state.mixer.*value >> (8 * i);
  }
  for (size_t slot = 0; slot < kEventSounds; ++slot) {
    std::ranges::copy(state.sounds[slot].substr(0, kLongestEventSound),
                      record.begin() + SlotOffset(slot));
  }
  return record;
}

std::optional<HostState> DecodeHostState(const host::Bytes& record) {
  if (record.size() != kRecordBytes) return std::nullopt;
  HostState state;
  for (const auto& [offset, value] : kMixerWords) {
    for (size_t i = 0; i < sizeof(uint32_t); ++i) {
      state.mixer.*value |= uint32_t{record[offset + i]} << (8 * i);
    }
  }
  for (size_t slot = 0; slot < kEventSounds; ++slot) {
    const auto text = record.begin() + SlotOffset(slot);
    state.sounds[slot].assign(text, std::find(text, text + kLongestEventSound, 0));
  }
  return state;
}

}  // namespace dravek
