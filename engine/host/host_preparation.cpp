#include "engine/host/host_preparation.h"

#include <utility>

#include "engine/host/store.h"

namespace dravek {
namespace {

using host::Settings;

const std::string kStateKey = MachineKey(R"(Software\Tolvane, Inc.\systemState)");
const std::string kAnimationsKey = UserKey(R"(Control Panel\Desktop\Animations)");

/// One value for each share, named after it. Its data is the share's record: a text that begins
/// with the share's type and a comma.
const std::string kSharesKey = MachineKey("Shares");
/// Where removed shares wait, so that not even a crash loses one.
const std::string kRemovedSharesKey = kStateKey + R"(\Shares)";
/// The card's own controls as the user had them. The mixer's levels cannot express those exactly.
const std::string kCardKey = kStateKey + R"(\Card)";
constexpr std::string_view kDiskShareType = "0,";

/// By slot.
constexpr std::array<const char*, kEventSounds> kEvents = {
    R"(.Default\.Default)",
    R"(.Default\AppGPFault)",
    R"(.Default\CCSelect)",
    R"(.Default\Close)",
    R"(.Default\MailBeep)",
    R"(.Default\Maximize)",
    R"(.Default\MenuCommand)",
    R"(.Default\MenuPopup)",
    R"(.Default\Minimize)",
    R"(.Default\Open)",
    R"(.Default\RestoreDown)",
    R"(.Default\RestoreUp)",
    R"(.Default\RingIn)",
    R"(.Default\Ringout)",
    R"(.Default\ShowBand)",
    R"(.Default\SystemAsterisk)",
    R"(.Default\SystemDefault)",
    R"(.Default\SystemExclamation)",
    R"(.Default\SystemExit)",
    R"(.Default\SystemHand)",
    R"(.Default\SystemQuestion)",
    R"(.Default\SystemStart)",
    R"(Explorer\ActivatingDocument)",
    R"(Explorer\EmptyRecycleBin)",
    R"(Explorer\MoveMenuItem)",
    R"(Explorer\Navigating)",
    R"(MPlayer\Close)",
    R"(MPlayer\Open)",
    R"(.Default\DeviceConnect)",
    R"(.Default\DeviceDisconnect)",
};
constexpr size_t kDefaultSoundSlots[] = {16, 0};

std::string SoundKey(size_t slot) {
  return UserKey(R"(AppEvents\Schemes\Apps\)") + kEvents[slot] + R"(\.Current)";
}

void SaveAndSilenceSound(Settings& store, size_t slot, HostState& users) {
  const std::string file = store.Text(SoundKey(slot), "").value_or("");
  // A sound that would not fit its slot could not be given back.
  if (file.empty() || file.size() > kLongestEventSound) return;
  users.sounds[slot] = file;
  store.Set(SoundKey(slot), "", "");
}

void RestoreSound(Settings& store, size_t slot, const HostState& users) {
  if (users.sounds[slot].empty() || !store.HasKey(SoundKey(slot))) return;
  store.Set(SoundKey(slot), "", users.sounds[slot]);
}

void SilenceEventSounds(Settings& store, HostState& users) {
  for (size_t slot = 0; slot < kEventSounds; ++slot) SaveAndSilenceSound(store, slot, users);
}

void RestoreEventSounds(Settings& store, const HostState& users) {
  for (size_t slot = 0; slot < kEventSounds; ++slot) RestoreSound(store, slot, users);
}

void AnimationsOff(Settings& store) {
  for (const char* animation : {"Menu", "ComboBox", "MinimizeRestore", "ListBoxSmoothScrolling"}) {
    store.Set(kAnimationsKey, animation, 0u);
  }
}

void RemoveDiskShares(Settings& store) {
  for (const auto& [name, record] : store.Values(kSharesKey)) {
    const bool is_disk = store.Text(kSharesKey, name).value_or("").starts_with(kDiskShareType);
    if (!is_disk || name == "print$") continue;
    store.Set(kRemovedSharesKey, name, record);
    store.Remove(kSharesKey, name);
  }
}

void RestoreDiskShares(Settings& store) {
  for (const auto& [name, record] : store.Values(kRemovedSharesKey)) {
    if (!store.Values(kSharesKey).contains(name)) store.Set(kSharesKey, name, record);
    store.Remove(kRemovedSharesKey, name);
  }
}

bool IsSet(const Settings& store, const char* flag) {
  return store.Number(kStateKey, flag).value_or(0) != 0;
}

/// After an engine that did not end cleanly, what can be found now is what that one left behind.
std::optional<HostState> StateBeforeUncleanRun(const Settings& store) {
  if (!IsSet(store, "running")) return std::nullopt;
  return DecodeHostState(store.Binary(kStateKey, "systemState").value_or(host::Bytes()));
}

void SaveHostState(Settings& store, const HostState& users) {
  store.Set(kStateKey, "systemState", EncodeHostState(users));
}

sound::CardState StoredCardState(const Settings& store) {
  sound::CardState state;
  for (const auto& [name, value] : store.Values(kCardKey)) {
    state[name] = store.Text(kCardKey, name).value_or("");
  }
  return state;
}

/// Whatever is still stored is from a run that never gave its card back.
void RecordCardState(Settings& store, sound::Mixer& mixer) {
  mixer.AssumeFound(StoredCardState(store));
  for (const auto& [name, found] : mixer.CardAsFound()) store.Set(kCardKey, name, found);
}

void ForgetCardState(Settings& store) {
  for (const auto& [name, found] : store.Values(kCardKey)) store.Remove(kCardKey, name);
}

}  // namespace

HostPreparation::HostPreparation(MixerControl& mixer, Reporter report)
    : mixer_(mixer), report_(std::move(report)) {}

HostPreparation::~HostPreparation() { Restore(); }

bool HostPreparation::Prepare() {
  const bool master_is_silent = mixer_.PrepareMixer();
  users_ = {.mixer = mixer_.Found()};

  // One change for all of it: the record is stored if and only if something was taken away.
  store_prepared_ = ChangeStore("prepare the workstation", report_, [this](Settings& store) {
    ignore_mixer_changes_ = IsSet(store, "ignoreMixerChanges");
    users_ = StateBeforeUncleanRun(store).value_or(users_);
    store.Set(kStateKey, "running", 1u);
    RecordCardState(store, mixer_.Device());
    AnimationsOff(store);
    SilenceEventSounds(store, users_);
    RemoveDiskShares(store);
    SaveHostState(store, users_);
  });
  return master_is_silent;
}

void HostPreparation::Restore() {
  mixer_.RestoreMixer(users_.mixer);
  // Otherwise the running flag is not this engine's to clear: it may stand for an earlier crash.
  if (!std::exchange(store_prepared_, false)) return;
  ChangeStore("restore the workstation", report_, [this](Settings& store) {
    RestoreEventSounds(store, users_);
    RestoreDiskShares(store);
    ForgetCardState(store);
    store.Set(kStateKey, "running", 0u);
  });
}

bool HostPreparation::EnableDefaultSounds() {
  if (replaced_master_) return true;
  ChangeStore("give the default sounds back", report_, [this](Settings& store) {
    for (const size_t slot : kDefaultSoundSlots) RestoreSound(store, slot, users_);
  });
  replaced_master_ = mixer_.MasterVolume();
  return mixer_.SetMasterVolume(users_.mixer.master);
}

bool HostPreparation::DisableDefaultSounds() {
  if (!replaced_master_) return true;
  ChangeStore("silence the default sounds", report_, [this](Settings& store) {
    for (const size_t slot : kDefaultSoundSlots) SaveAndSilenceSound(store, slot, users_);
    SaveHostState(store, users_);
  });
  return mixer_.SetMasterVolume(*std::exchange(replaced_master_, std::nullopt));
}

}  // namespace dravek
