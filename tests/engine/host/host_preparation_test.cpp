/*
 * Runs the host preparation on a settings store and a table mixer, and checks what is silenced
 * during a run and what comes back after a clean end, crashes, a damaged record or a full disk.
 * SetUp stores what the user had, an Engine prepares the host as it is constructed, and Restore or
 * the end of the Engine gives things back. The last three tests need no Engine and look at the
 * settings alone.
 */
#include "engine/host/host_preparation.h"

#include <gmock/gmock.h>

#include "engine/host/compatibility.h"
#include "engine/host/workstation_setup.h"
#include "table_mixer.h"
#include "tests/support/sandbox.h"

namespace dravek {
namespace {

using host::ReadSettings;
using host::Settings;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Key;

const std::string kState = R"(HKEY_LOCAL_MACHINE\Software\Tolvane, Inc.\systemState)";
const std::string kShares = R"(HKEY_LOCAL_MACHINE\Shares)";
// Fills a 64-byte slot of the record and leaves no byte for the terminating zero, so a sound with
// this name has to be left alone.
const std::string kLongFile(64, 'x');

std::string SoundKey(const std::string& event) {
  return R"(HKEY_CURRENT_USER\AppEvents\Schemes\Apps\.Default\)" + event + R"(\.Current)";
}

void Store(const std::function<void(Settings&)>& change) {
  ASSERT_FALSE(host::ChangeSettings(change));
}

class Host : public testing::Test {
 protected:
  struct Engine {
    explicit Engine(Host& test)
        : control(test.mixer, {}, {}, test.report), host(control, test.report) {
      EXPECT_TRUE(host.Prepare());
    }
    MixerControl control;
    HostPreparation host;
  };

  void SetUp() override {
    Store([](Settings& store) {
      store.Set(SoundKey(".Default"), "", "ding.wav");
      store.Set(SoundKey("SystemDefault"), "", "chord.wav");
      store.Set(SoundKey("DeviceDisconnect"), "", "gone.wav");
      store.Set(SoundKey("Close"), "", kLongFile);
      store.Set(kShares, "Data", "0,/srv/data");
      store.Set(kShares, "print$", "0,/srv/drivers");
      store.Set(kShares, "Laser", "1,laser");
    });
  }

  // Each sound ends in a semicolon, so three silenced ones read as ";;;" and a gap shows which is
  // silent. A missing value would throw: silencing has to store an empty text, not remove the
  // value.
  static std::string Sounds() {
    const Settings store = ReadSettings();
    std::string sounds;
    for (const char* event : {".Default", "SystemDefault", "DeviceDisconnect"}) {
      sounds += store.Text(SoundKey(event), "").value() + ";";
    }
    return sounds;
  }

  void ExpectAllGivenBack() {
    EXPECT_EQ(Sounds(), "ding.wav;chord.wav;gone.wav;");
    EXPECT_EQ(ReadSettings().Text(kShares, "Data"), "0,/srv/data");
    EXPECT_EQ(ReadSettings().Number(kState, "running"), 0u);
    EXPECT_THAT(mixer.Changed(), IsEmpty());
  }

  /// Runs an engine, and puts the store and the mixer back to how they were in the middle of it.
  void Crash() {
    Settings store;
    Values values;
    {
      const Engine engine(*this);
      store = ReadSettings();
      values = mixer.values;
    }
    // The end of the Engine has given everything back, so the copies from the middle of the run
    // are written over that. The next Engine then finds the running flag still set.
    Store([&](Settings& current) { current = store; });
    mixer.values = values;
  }

  TableMixer mixer{PlainCard()};
  std::vector<std::string> reports;
  Reporter report = [this](const std::string& text) { reports.push_back(text); };
};

TEST_F(Host, IsQuietDuringARunAndAsItWasAfterwards) {
  Engine engine(*this);
  const Settings during = ReadSettings();
  EXPECT_EQ(Sounds(), ";;;");
  EXPECT_EQ(during.Text(SoundKey("Close"), ""), kLongFile) << "It could not have been given back";
  EXPECT_THAT(during.Values(kShares), ElementsAre(Key("Laser"), Key("print$")));
  EXPECT_EQ(during.Number(kState, "running"), 1u);
  EXPECT_FALSE(engine.host.IgnoreMixerChanges());

  const host::Bytes record = during.Binary(kState, "systemState").value();
  // 72 bytes and 30 slots of 64 make 1992, so the slot read below, number 29 from zero, is the
  // last.
  ASSERT_EQ(record.size(), 1992u);
  // Low byte first: the user's master value 1001 is stored as 233 and 3, and 233 + 256 * 3 = 1001.
  EXPECT_EQ(record[8] + 256u * record[9], TableMixer::UsersValue(kMaster));
  EXPECT_STREQ(reinterpret_cast<const char*>(&record[72 + 64 * 29]), "gone.wav");

  engine.host.Restore();
  ExpectAllGivenBack();
  EXPECT_THAT(reports, IsEmpty());
}

TEST_F(Host, TheRunAfterCrashesGivesTheUsersSettingsBackEvenIfNoneEverEndedCleanly) {
  Crash();
  // The second run starts with the sounds already empty and the master at 0. It must not record
  // those as the user's own, or the last Restore would give back silence.
  Crash();
  ASSERT_EQ(Sounds(), ";;;");
  Engine(*this).host.Restore();
  ExpectAllGivenBack();

  // After a clean end it is what the user has set since that counts, not the record.
  mixer.values[kMaster] = 77;
  Engine(*this).host.Restore();
  EXPECT_EQ(mixer.values[kMaster], 77u);
}

TEST_F(Host, ADamagedRecordIsNotRestored) {
  Store([](Settings& store) {
    store.Set(kState, "running", 1u);
    // This is 100 bytes instead of 1992. The running flag alone must not get them written to the
    // mixer and the sounds.
    store.Set(kState, "systemState", host::Bytes(100, 0xFF));
    store.Set(kState, "ignoreMixerChanges", 1u);
  });
  // The temporary Engine ends with this statement, and that alone has to give everything back.
  EXPECT_TRUE(Engine(*this).host.IgnoreMixerChanges());
  ExpectAllGivenBack();
}

TEST_F(Host, AFullDiskIsReportedAndTakesNothingAway) {
  const support::FullDisk full;
  Engine engine(*this);
  EXPECT_EQ(reports.size(), 1u);
  // The mixer is taken over even though no record could be stored, while the sounds stay; Restore
  // below still brings the mixer back.
  EXPECT_EQ(mixer.values[kMaster], 0u);
  EXPECT_EQ(Sounds(), "ding.wav;chord.wav;gone.wav;");
  engine.host.Restore();
  EXPECT_THAT(mixer.Changed(), IsEmpty());
}

TEST_F(Host, TheDefaultSoundsComeBackAtTheUsersVolumeAndGoAgainAtTheRuns) {
  Engine engine(*this);
  ASSERT_TRUE(engine.control.SetMasterVolume(65535));
  // The second pass checks that a repeated call does not save the wrong level: if enabling again
  // took 1001 for the run's level, disabling would return to 1001 and not to 65535.
  for (int twice = 0; twice < 2; ++twice) {
    EXPECT_TRUE(engine.host.EnableDefaultSounds());
    EXPECT_EQ(Sounds(), "ding.wav;chord.wav;;");
    EXPECT_EQ(mixer.values[kMaster], TableMixer::UsersValue(kMaster));
  }
  for (int twice = 0; twice < 2; ++twice) {
    EXPECT_TRUE(engine.host.DisableDefaultSounds());
    EXPECT_EQ(Sounds(), ";;;");
    EXPECT_EQ(mixer.values[kMaster], 65535u);
  }
  engine.host.Restore();
  ExpectAllGivenBack();
}

TEST_F(Host, ANewerSystemRecordsALayerThatTheNextStartFinds) {
  EXPECT_EQ(CheckHostSystem(report).value().layer, "");
  EXPECT_FALSE(CheckHostSystem(report, 6));
  EXPECT_EQ(CheckHostSystem(report).value().layer, "WINXPSP3");
}

TEST_F(Host, AccelerationIsFixedOnTheCardsThatNeedItAndNoOther) {
  const auto key = [](const std::string& instance, const char* name = "Mixer Defaults") {
    return R"(HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Hardware Profiles\Current\System\CurrentControlSet\Enum\PCI\)" +
           instance + R"(\DirectSound\)" + name;
  };
  const std::string slow = R"(VEN_1102&DEV_0002&REV_07\1)", unset = R"(VEN_1102&DEV_0004\1)",
                    other = R"(VEN_1102&DEV_0008\1)";
  Store([&](Settings& store) {
    store.Set(key(slow), "Acceleration", 8u);
    store.Set(key(slow, "Device Presence"), "WDM", 0u);
    store.CreateKey(key(unset));
    store.Set(key(other), "Acceleration", 8u);
  });
  Settings expected = ReadSettings();

  AccelerationFix({}, {.RealtekCard = true}, report);
  AccelerationFix({.layer = "WINXPSP3"}, {}, report);
  EXPECT_EQ(ReadSettings(), expected);

  // The missing value is reported and set to 15 all the same. Comparing the whole store below also
  // proves that the third card keeps its 8.
  EXPECT_THAT(
      AccelerationFix({}, {}, report),
      ElementsAre("Could not find the Hardware Acceleration key 'Acceleration' at " + key(unset)));
  expected.Set(key(slow), "Acceleration", 15u);
  expected.Set(key(slow, "Device Presence"), "WDM", 1u);
  expected.Set(key(unset), "Acceleration", 15u);
  EXPECT_EQ(ReadSettings(), expected);
}

TEST_F(Host, SetupWritesOnlyUnderKeysThatExist) {
  const std::string desktop = R"(HKEY_USERS\.DEFAULT\Control Panel\Desktop)";
  // Creating WindowMetrics makes its parent Desktop exist too; Subkeys below shows that the setup
  // added no other key beside it.
  Store([&](Settings& store) { store.CreateKey(desktop + R"(\WindowMetrics)"); });
  SetupWorkstation(report);

  const Settings store = ReadSettings();
  EXPECT_EQ(store.Text(R"(Control.ini\don't load)", "themes.cpl"), "no");
  EXPECT_EQ(store.Text(desktop, "ScreenSaveActive"), "0");
  EXPECT_THAT(store.Subkeys(R"(HKEY_USERS\.DEFAULT\Control Panel)"), ElementsAre("Desktop"));

  const host::Bytes font = store.Binary(desktop + R"(\WindowMetrics)", "CaptionFont").value();
  ASSERT_EQ(font.size(), 50u);
  EXPECT_THAT(std::vector(font.begin(), font.begin() + 10),
              ElementsAre(9, 0, 0, 0, 0, 0, 0, 0, 0xBC, 2));
  EXPECT_STREQ(reinterpret_cast<const char*>(&font[18]), "MS Sans Serif");
}

}  // namespace
}  // namespace dravek
