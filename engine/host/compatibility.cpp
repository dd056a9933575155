#include "engine/host/compatibility.h"

#include "engine/host/store.h"
#include "platform/host/paths.h"

namespace dravek {
namespace {

constexpr int kFirstVersionNeedingLayer = 6;
constexpr int kFirstVersionWithAcceleration = 5;
constexpr uint32_t kFullAcceleration = 15;
constexpr uint32_t kDriverPresent = 1;

const std::string kLayersKey =
    UserKey(R"(Software\Microsoft\Windows NT\CurrentVersion\AppCompatFlags\Layers)");
const std::string kDevicesKey = MachineKey(
    R"(SYSTEM\CurrentControlSet\Hardware Profiles\Current\System\CurrentControlSet\Enum\PCI)");

std::string EnginePath() { return host::ProgramFolder() / "Dravek"; }

std::string ReadLayer() { return host::ReadSettings().Text(kLayersKey, EnginePath()).value_or(""); }

bool WriteLayer(const Reporter& report) {
  return ChangeStore("record the compatibility layer", report, [](host::Settings& store) {
    store.Set(kLayersKey, EnginePath(), "WINXPSP3");
  });
}

void FixInstance(host::Settings& store, const std::string& instance, const Reporter& report,
                 std::vector<std::string>& warnings) {
  const std::string defaults = instance + R"(\DirectSound\Mixer Defaults)";
  if (store.HasKey(defaults)) {
    const auto acceleration = store.Number(defaults, "Acceleration");
    if (!acceleration) {
      warnings.push_back("Could not find the Hardware Acceleration key 'Acceleration' at " +
                         defaults);
    }
    if (acceleration != kFullAcceleration) {
      report("Turning full acceleration on at " + defaults);
      store.Set(defaults, "Acceleration", kFullAcceleration);
    }
  }

  const std::string presence = instance + R"(\DirectSound\Device Presence)";
  for (const char* driver : {"VxD", "WDM"}) {
    if (store.Number(presence, driver)) store.Set(presence, driver, kDriverPresent);
  }
}

}  // namespace

std::optional<HostSystem> CheckHostSystem(const Reporter& report, int major_version) {
  if (major_version < kFirstVersionNeedingLayer) return HostSystem{major_version, ReadLayer()};
  if (WriteLayer(report)) report("Compatibility mode has been set; start the engine again");
  return std::nullopt;
}

std::vector<std::string> AccelerationFix(const HostSystem& system, const CardFamily& card,
                                         const Reporter& report) {
  if (!system.layer.empty() || system.major_version < kFirstVersionWithAcceleration ||
      card.RealtekCard || card.RealtekHdCard) {
    return {};
  }
  std::vector<std::string> warnings;
  ChangeStore("set the hardware acceleration", report, [&](host::Settings& store) {
    for (const std::string& name : store.Subkeys(kDevicesKey)) {
      if (!name.starts_with("VEN_1102&DEV_0002") && !name.starts_with("VEN_1102&DEV_0004"))
        continue;
      const std::string device = kDevicesKey + '\\' + name + '\\';
      for (const std::string& instance : store.Subkeys(kDevicesKey + '\\' + name)) {
        FixInstance(store, device + instance, report, warnings);
      }
    }
  });
  return warnings;
}

}  // namespace dravek
