#include "engine/host/mixer_control.h"

#include <algorithm>
#include <array>
#include <utility>

#include "library/stats.h"

namespace dravek {
namespace {

using sound::ControlId;

struct SavedRole {
  std::optional<ControlId> MixerPlan::*control;
  uint32_t SavedMixer::*value;
};

constexpr std::array<SavedRole, 6> kSavedRoles{{
    {&MixerPlan::line_in, &SavedMixer::line_in},
    {&MixerPlan::master, &SavedMixer::master},
    {&MixerPlan::wave, &SavedMixer::wave},
    {&MixerPlan::bass, &SavedMixer::bass},
    {&MixerPlan::treble, &SavedMixer::treble},
    {&MixerPlan::master_mute, &SavedMixer::muted},
}};

/// The integer part of a word, kept within the mixer's range. Not a number gives 0.
uint32_t ToLevel(float word) {
  return word > 0 ? static_cast<uint32_t>(std::min<float>(word, sound::kFullLevel)) : 0;
}

uint32_t ValueOf(const std::map<ControlId, uint32_t>& values, std::optional<ControlId> control) {
  return control && values.contains(*control) ? values.at(*control) : 0;
}

}  // namespace

MixerControl::MixerControl(sound::Mixer& mixer, const CardFamily& card, const HostSystem& system,
                           Reporter report)
    : mixer_(mixer),
      plan_(PlanMixer(mixer.Destinations(), card, system)),
      wave_is_adjustable_(system.layer.empty()),
      report_(std::move(report)) {}

bool MixerControl::PrepareMixer() {
  const auto note = [this](ControlId control) {
    if (const auto value = mixer_.Get(control)) found_.try_emplace(control, *value);
  };
  for (const MixerSetting& setting : plan_.settings) note(setting.control);
  for (const ControlId control : plan_.guarded) note(control);
  held_ = found_;

  // The master first, so that nothing set below can be heard.
  if (!HoldMaster(0)) return false;
  for (const auto& [control, value] : plan_.settings) Hold(control, value);
  return true;
}

bool MixerControl::SetMixer() {
  using namespace brantle;
  // The flags first: the operator program writes them last.
  const float flags_word = Stats(MixerFlags);
  const uint32_t flags = ToLevel(flags_word);

  const uint32_t master = ToLevel(Stats(MasterVol));
  if ((flags & MASTER_VOL) && master != MasterVolume() && !HoldMaster(master)) return false;
  if (plan_.fixed_controls) return true;

  uint32_t applied = MASTER_VOL;
  if ((flags & LINE_IN_1) && ApplyLevel(plan_.line_in, Stats(LineIn1))) applied |= LINE_IN_1;
  if ((flags & LINE_IN_2) && ApplyLevel(plan_.line_in, Stats(LineIn2))) applied |= LINE_IN_2;
  if ((flags & WAVE_VOL) && wave_is_adjustable_ && ApplyLevel(plan_.wave, Stats(WaveVol))) {
    applied |= WAVE_VOL;
  }
  if (flags & TREBLE) ApplyLevel(plan_.treble, Stats(TrebleLevel));
  if (flags & BASS) ApplyLevel(plan_.bass, Stats(BassLevel));
  if (flags & (OUT_GAIN_R | INPUT_GAIN_L | INPUT_GAIN_R)) {
    report_("The mixer's gain settings are not implemented");
  }

  // Flags that the operator program has rewritten meanwhile belong to its next request.
  Stats(MixerFlags).CompareExchange(flags_word, static_cast<float>(flags & ~applied));
  return true;
}

bool MixerControl::SetMasterVolume(uint32_t level) {
  return HoldMaster(plan_.fixed_controls ? 0 : level);
}

uint32_t MixerControl::MasterVolume() const { return ValueOf(held_, plan_.master); }

MixerControl::Change MixerControl::RepairMixer(bool ignore) {
  const std::vector<ControlId> changed = mixer_.TakeChanges();
  if (ignore || changed.empty() || held_.empty()) return Change::kNone;

  Change result = Change::kRepaired;
  for (const ControlId control : changed) {
    if (!Repair(control) && control == plan_.master) result = Change::kMasterFailed;
  }
  return result;
}

bool MixerControl::Repair(ControlId control) {
  if (std::ranges::count(plan_.guarded, control) == 0 || !held_.contains(control)) return true;
  const std::optional<uint32_t> theirs = mixer_.Get(control);
  if (theirs == held_.at(control)) return true;
  // The user's latest choice of what to record is the one to give back.
  if (theirs && std::ranges::count(plan_.record_sources, control) != 0) found_[control] = *theirs;
  return control == plan_.master ? HoldMaster(MasterVolume()) : Write(control, held_.at(control));
}

SavedMixer MixerControl::Found() const {
  SavedMixer saved;
  for (const auto& [control, value] : kSavedRoles) saved.*value = ValueOf(found_, plan_.*control);
  return saved;
}

void MixerControl::RestoreMixer(const SavedMixer& saved) {
  std::map<ControlId, uint32_t> users = std::exchange(found_, {});
  held_.clear();
  for (const auto& [role, value] : kSavedRoles) {
    const std::optional<ControlId> control = plan_.*role;
    if (control && users.contains(*control)) users[*control] = saved.*value;
  }

  // The master last, so that nothing can be heard on the way.
  const auto master = plan_.master ? users.extract(*plan_.master) : decltype(users)::node_type();
  for (const auto& [control, value] : users) Write(control, value);
  if (master) Write(master.key(), master.mapped());
}

std::string MixerControl::MasterFailureText() const {
  // The mixer tells no more than that it failed, which is its result 1.
  return "Failed to set Master volume to " + std::to_string(failed_master_level_) + " mmr=1!";
}

bool MixerControl::Write(ControlId control, uint32_t value) {
  if (mixer_.Set(control, value)) return true;
  report_("Could not set mixer control " + std::to_string(control) + " to " +
          std::to_string(value));
  return false;
}

bool MixerControl::Hold(ControlId control, uint32_t value) {
  if (!Write(control, value)) return false;
  held_[control] = value;
  return true;
}

bool MixerControl::HoldMaster(uint32_t level) {
  if (plan_.master && Hold(*plan_.master, level)) return true;
  failed_master_level_ = level;
  return false;
}

bool MixerControl::ApplyLevel(std::optional<ControlId> control, float level) {
  if (!control) return false;
  const auto held = held_.find(*control);
  if (held != held_.end() && held->second == ToLevel(level)) return false;
  return Hold(*control, ToLevel(level));
}

}  // namespace dravek
