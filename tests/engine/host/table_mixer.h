/*
 * Keeps a mixer as a map from control id to value, which tests read and edit directly. The
 * engine's writes go through Set, which logs them in writes; a user's change goes through
 * UserSets, which queues the control for TakeChanges instead. Control n starts at 1000 + n, so
 * Changed needs no copy of the start.
 */
#pragma once

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/sound/mixer.h"

namespace dravek {

using Values = std::map<sound::ControlId, uint32_t>;

/// A mixer described by its lines. Every control starts at a value that the engine never sets.
class TableMixer : public sound::Mixer {
 public:
  explicit TableMixer(std::vector<sound::Line> destinations)
      : destinations_(std::move(destinations)) {
    for (const sound::Line& line : destinations_) AddControls(line);
  }

  static uint32_t UsersValue(sound::ControlId control) { return 1000 + control; }

  const std::vector<sound::Line>& Destinations() const override { return destinations_; }
  int ChangeDescriptor() const override { return -1; }
  // Hands the queue over and empties it, so a change is told once.
  std::vector<sound::ControlId> TakeChanges() override { return std::exchange(changes_, {}); }
  // No card stands behind these controls.
  sound::CardState CardAsFound() override { return {}; }
  void AssumeFound(const sound::CardState&) override {}

  std::optional<uint32_t> Get(sound::ControlId control) override {
    // The check comes first because indexing the map would create an unknown control.
    return values.contains(control) ? std::optional(values[control]) : std::nullopt;
  }

  bool Set(sound::ControlId control, uint32_t value) override {
    // A refused write leaves no trace in values or writes; a broken control can still be read, and
    // changed by UserSets.
    if (!values.contains(control) || broken.contains(control)) return false;
    values[control] = value;
    writes.emplace_back(control, value);
    return true;
  }

  void UserSets(sound::ControlId control, uint32_t value) {
    values[control] = value;
    changes_.push_back(control);
  }

  /// The controls that are not as they were at the start.
  Values Changed() const {
    Values changed = values;
    // A control that was written and then put back counts as unchanged.
    std::erase_if(changed, [](const auto& item) { return item.second == UsersValue(item.first); });
    return changed;
  }

  Values values;
  std::set<sound::ControlId> broken;
  std::vector<std::pair<sound::ControlId, uint32_t>> writes;

 private:
  // Descends into the sources. Ids must be unique across the whole mixer, since equal ones would
  // share an entry.
  void AddControls(const sound::Line& line) {
    for (const sound::Control& control : line.controls) values[control.id] = UsersValue(control.id);
    for (const sound::Line& source : line.sources) AddControls(source);
  }

  std::vector<sound::Line> destinations_;
  std::vector<sound::ControlId> changes_;
};

// The ids count up from 1, so kLineInLevel is 6.
enum : sound::ControlId { kMaster = 1, kMasterMute, kBassTone, kTrebleTone, kWave, kLineInLevel };

/// The layout that the sound layer gives every card.
inline std::vector<sound::Line> PlainCard() {
  using enum sound::ControlType;
  using enum sound::LineType;
  return {{"Speakers",
           kSpeakers,
           sound::kFirstDestinationId,
           {{kMaster, kVolume}, {kMasterMute, kMute}, {kBassTone, kBass}, {kTrebleTone, kTreble}},
           {{"Wave", kWaveOut, 0, {{kWave, kVolume}}},
            {"Line In", kLineIn, 1, {{kLineInLevel, kVolume}}}}}};
}

}  // namespace dravek
