#include "engine/host/workstation_setup.h"

#include <algorithm>
#include <string_view>

#include "engine/host/store.h"

namespace dravek {
namespace {

constexpr uint16_t kRegular = 400;
constexpr uint16_t kBold = 700;

/// A font description: five little-endian 16-bit numbers, eight option bytes and the face name.
host::Bytes Font(uint8_t height, uint16_t weight) {
  constexpr size_t kSize = 50;
  constexpr size_t kWeightAt = 8;
  constexpr size_t kFaceAt = 18;
  host::Bytes font(kSize);
  font[0] = height;
  font[kWeightAt] = weight % 256;
  font[kWeightAt + 1] = weight / 256;
  std::ranges::copy(std::string_view("MS Sans Serif"), font.begin() + kFaceAt);
  return font;
}

host::Bytes AlwaysOnPowerPolicy() {
  return {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x00, 0x00, 0x00, 0x00, 0x2C, 0x01, 0x00, 0x00, 0x32, 0x32, 0x00, 0x00, 0x04, 0x00,
          0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x00, 0x00, 0x00, 0x00, 0x78, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xB4, 0x00,
          0x00, 0x00, 0x00, 0x01, 0x64, 0x64, 0x64, 0x64, 0x00, 0x00};
}

struct KeySetup {
  std::string key;
  std::vector<std::pair<std::string, host::SettingValue>> values;
};

std::vector<KeySetup> WorkstationKeys() {
  const std::string shell = UserKey(R"(Software\Microsoft\Windows\CurrentVersion\)");
  const std::string panel = R"(HKEY_USERS\.DEFAULT\Control Panel\)";
  const std::string display = MachineKey(R"(Config\0001\Display\)");
  return {
      {shell + R"(Policies\System)", {{"NoDispCPL", 1u}}},
      {shell + R"(Policies\Explorer)",
       {{"NoSetTaskbar", 1u}, {"NoActiveDesktop", host::Bytes{1, 0, 0, 0}}}},
      {shell + "Run", {{"Taskbar Display Controls", ""}}},
      {panel + "Desktop",
       {{"Wallpaper", "C:\\Windows\\Logo.bmp"}, {"TileWallpaper", "0"}, {"ScreenSaveActive", "0"}}},
      {panel + "PowerCfg", {{"CurrentPowerPolicy", "3"}}},
      {panel + R"(PowerCfg\PowerPolicies\3)", {{"Policies", AlwaysOnPowerPolicy()}}},
      {panel + "Colors",
       {{"ActiveBorder", "192 192 192"},
        {"ActiveTitle", "0 0 128"},
        {"AppWorkspace", "128 128 128"},
        {"Background", "128 128 128"},
        {"ButtonAlternateFace", "184 180 184"},
        {"ButtonDkShadow", "0 0 0"},
        {"ButtonFace", "192 192 192"},
        {"ButtonHilight", "255 255 255"},
        {"ButtonLight", "192 192 192"},
        {"ButtonShadow", "128 128 128"},
        {"ButtonText", "0 0 0"},
        {"GradientActiveTile", "0 0 128"},
        {"GradientActiveTitle", "0 0 128"},
        {"GradientInactiveTile", "128 128 128"},
        {"GradientInactiveTitle", "128 128 128"},
        {"GrayText", "128 128 128"},
        {"Hilight", "0 0 128"},
        {"HilightText", "255 255 255"},
        {"HotTrackingColor", "0 0 255"},
        {"InactiveBorder", "192 192 192"},
        {"InactiveTitle", "128 128 128"},
        {"InactiveTitleText", "192 192 192"},
        {"InfoText", "0 0 0"},
        {"InfoWindow", "255 255 255"},
        {"Menu", "192 192 192"},
        {"MenuText", "0 0 0"},
        {"Scrollbar", "192 192 192"},
        {"TitleText", "255 255 255"},
        {"Window", "255 255 255"},
        {"WindowFrame", "0 0 0"},
        {"WindowText", "0 0 0"}}},
      {panel + R"(Desktop\WindowMetrics)",
       {{"BorderWidth", "-15"},
        {"CaptionFont", Font(9, kBold)},
        {"CaptionHeight", "-270"},
        {"CaptionWidth", "-270"},
        {"IconFont", Font(6, kRegular)},
        {"IconSpacing", "-1125"},
        {"IconSpacingFactor", "100"},
        {"IconTitleWrap", "1"},
        {"IconVerticalSpacing", "-1125"},
        {"MenuFont", Font(9, kRegular)},
        {"MenuHeight", "-270"},
        {"MenuWidth", "-270"},
        {"MessageFont", Font(9, kRegular)},
        {"MinAnimate", "0"},
        {"ScrollHeight", "-195"},
        {"ScrollWidth", "-195"},
        {"Shell Icon BPP", "4"},
        {"Shell Icon Size", "32"},
        {"SmCaptionFont", Font(6, kBold)},
        {"SmCaptionHeight", "-270"},
        {"SmCaptionWidth", "-270"},
        {"StatusFont", Font(9, kRegular)}}},
      {display + "Settings",
       {{"AttachToDesktop", "1"},
        {"BitsPerPixel", "16"},
        {"DesktopPos", "0,0"},
        {"DPILogicalX", "96"},
        {"DPILogicalY", "96"},
        {"DPIPhysicalX", "96"},
        {"DPIPhysicalY", "96"},
        {"fixedfon.fon", "vgafix.fon"},
        {"fonts.fon", "vgasys.fon"},
        {"oemfonts.fon", "vgaoem.fon"},
        {"Resolution", "1024,768"}}},
      {display + "Fonts",
       {{"Courier 10,12,15 (VGA res)", "coure.fon"},
        {"MS Sans Serif 8,10,12,14,18,24 (VGA res)", "sserife.fon"},
        {"MS Serif 8,10,12,14,18,24 (VGA res)", "serife.fon"},
        {"Small Fonts (VGA res)", "smalle.fon"},
        {"Symbol 8,10,12,14,18,24 (VGA res)", "symbole.fon"}}},
  };
}

}  // namespace

void SetupWorkstation(const Reporter& report) {
  ChangeStore("set the workstation up", report, [](host::Settings& store) {
    store.Set(R"(Control.ini\don't load)", "themes.cpl", "no");
    for (const auto& [key, values] : WorkstationKeys()) {
      if (!store.HasKey(key)) continue;
      for (const auto& [name, value] : values) store.Set(key, name, value);
    }
  });
}

}  // namespace dravek
