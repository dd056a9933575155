/*
 * Runs the device chooser against made-up ALSA listings and checks what it picks, what it reports
 * and what it leaves in the settings store. The devices present go in as arguments, but the stored
 * names reach ChooseDevices through the store, so WriteDeviceNames has to come before it.
 * ChooseDevices also writes there: it remembers a detected card and records the devices that stand
 * in for an absent one. The order of calls within a test is therefore part of what is tested.
 */
#include "engine/device/device_choice.h"

#include <gtest/gtest.h>

#include "engine/host/card_family.h"
#include "library/device_store.h"
#include "platform/host/settings.h"

namespace dravek {
namespace {

using sound::Device;

// The cards as ALSA describes them, and their devices as ALSA lists them.
const std::string kHda = "HDA-Intel: HDA Intel PCH at 0xf7f10000 irq 32; Realtek ALC892";
const std::string kHdmi = "HDA-Intel: HDA NVidia at 0xf7080000 irq 17; Nvidia GPU 0a HDMI/DP";
const std::string kUsb = "USB-Audio: USB Audio CODEC at usb-0000:00:14.0-2, full speed; USB Mixer";

const Device kServer{.name = "default", .shared = true};
const Device kPulse{.name = "pulse", .shared = true};
// Has kServer's name but not its shared flag, so a choice that went by the name "default" would
// wrongly take it for a sound server.
const Device kPlainDefault{.name = "default"};
const Device kHdaPlug{.name = "plughw:CARD=PCH,DEV=0", .card = kHda, .direct = true};
const Device kHdaHw{.name = "hw:CARD=PCH,DEV=0", .card = kHda, .direct = true};
const Device kHdaMixing{.name = "dmix:CARD=PCH,DEV=0", .card = kHda, .shared = true};
// Stands in lists of outputs but in no list of inputs: a card that plays and cannot capture,
// though its description starts with "HDA-Intel" like kHda's.
const Device kHdmiPlug{.name = "plughw:CARD=NVidia,DEV=3", .card = kHdmi, .direct = true};
const Device kUsbPlug{.name = "plughw:CARD=CODEC,DEV=0", .card = kUsb, .direct = true};

TEST(DeviceChoice, TakesTheStoredDevicesElseTheDirectDeviceOfACardThatPlaysAndCaptures) {
  const std::string wordy = "plughw:CARD=" + std::string(70, 'x');
  const Device long_named{.name = wordy, .card = kUsb, .direct = true};
  // Outputs come first, then inputs. The raw hw device stands ahead of plughw in both lists, so
  // choosing by list order would fail the first case.
  const DeviceLists desktop = {{kServer, kPulse, kHdaHw, kHdaMixing, kHdaPlug, kHdmiPlug},
                               {kServer, kPulse, kHdaHw, kHdaPlug}};
  const struct {
    const char* name;
    DeviceLists present;
    // The order is output, mixer, input, whereas the choice has output, input, mixer; the stored
    // mixer case tells them apart. An empty mixer name follows the input: with USB for output and
    // "default" for input, the mixer is "default".
    DeviceNames stored;
    // After the names come the input card's description, whether the chosen output is a shared
    // device, and whether a stored device had to be replaced.
    DeviceChoice choice;
    bool reported = false;
  } cases[] = {
      {"a desktop's card, not its sound server",
       desktop,
       {},
       {kHdaPlug.name, kHdaPlug.name, kHdaPlug.name, kHda}},
      {"a card of a known family before another",
       {{kServer, kUsbPlug, kHdaPlug}, {kServer, kUsbPlug, kHdaPlug}},
       {},
       {kHdaPlug.name, kHdaPlug.name, kHdaPlug.name, kHda}},
      {"any card that plays and captures",
       {{kServer, kHdmiPlug, kUsbPlug}, {kServer, kUsbPlug}},
       {},
       {kUsbPlug.name, kUsbPlug.name, kUsbPlug.name, kUsb}},
      {"the card's own device even where only its raw one is listed",
       {{kHdaMixing, kHdaHw}, {kHdaHw}},
       {},
       {kHdaHw.name, kHdaHw.name, kHdaHw.name, kHda}},
      {"only a sound server",
       {{kServer, kHdmiPlug}, {kServer}},
       {},
       {"default", "default", "default", "", true}},
      {"no card and no server",
       {{kPlainDefault}, {kPlainDefault}},
       {},
       {"default", "default", "default"}},
      {"stored, even the sound server",
       desktop,
       {"default", "", "default"},
       {"default", "default", "default", "", true}},
      {"stored mixer",
       desktop,
       {kHdaPlug.name, kHdaHw.name, kHdaPlug.name},
       {kHdaPlug.name, kHdaPlug.name, kHdaHw.name, kHda}},
      {"a name too long to store",
       {{long_named}, {long_named}},
       {wordy, "", wordy},
       {wordy, wordy, wordy, kUsb}},
      {"case counts",
       desktop,
       {"PLUGHW:CARD=PCH,DEV=0", "", "PLUGHW:CARD=PCH,DEV=0"},
       {kHdaPlug.name, kHdaPlug.name, kHdaPlug.name, kHda, false, true},
       true},
      {"input unplugged",
       {{kUsbPlug, kServer}, {kServer}},
       {kUsbPlug.name, "", kUsbPlug.name},
       {kUsbPlug.name, "default", "default", "", false, true},
       true},
      {"output unplugged",
       {{kServer}, {kUsbPlug, kServer}},
       {kUsbPlug.name, "", kUsbPlug.name},
       {"default", "default", "default", "", true, true},
       true},
      {"unplugged, with another card there",
       desktop,
       {kUsbPlug.name, "", kUsbPlug.name},
       {kHdaPlug.name, kHdaPlug.name, kHdaPlug.name, kHda, false, true},
       true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    bool reported = false;
    const Reporter report = [&](const std::string&) { reported = true; };
    // Overwrites what the case before stored or had remembered. The reporter is the one
    // ChooseDevices gets, so a complaint about the write would count as well.
    ASSERT_TRUE(WriteDeviceNames(test.stored, report));
    EXPECT_EQ(ChooseDevices(test.present, report), test.choice);
    EXPECT_EQ(reported, test.reported);
  }
}

// True takes a shared device and no card that is direct in both lists. A dmix device belongs to a
// card yet counts as shared; with neither kind present the answer is false.
TEST(DeviceChoice, SaysWhenOnlyASoundServerCanReachTheShaker) {
  const struct {
    const char* name;
    DeviceLists present;
    bool only_server;
  } cases[] = {
      {"a desktop", {{kServer, kHdaPlug}, {kServer, kHdaPlug}}, false},
      {"a server, and a card that cannot capture", {{kServer, kHdmiPlug}, {kServer}}, true},
      {"a server with no card", {{kServer, kPulse}, {kServer, kPulse}}, true},
      {"only ALSA's mixing of a card", {{kHdaMixing}, {kHdaMixing}}, true},
      {"no server", {{kPlainDefault}, {kPlainDefault}}, false},
  };
  for (const auto& [name, present, only_server] : cases) {
    EXPECT_EQ(OnlyThroughServer(present), only_server) << name;
  }
}

TEST(DeviceChoice, RemembersADetectedCardAndAChoiceThatIsUnpluggedForNow) {
  const Reporter ignore = [](const std::string&) {};
  // Nothing is written beforehand, so this call itself has to store the USB card, and the next
  // one, which sees just the server, must not replace it.
  ChooseDevices({{kServer, kUsbPlug}, {kServer, kUsbPlug}}, ignore);
  ChooseDevices({{kServer}, {kServer}}, ignore);
  // With nothing remembered, kHda's card would win here, because its family is a known one.
  const DeviceLists both = {{kServer, kHdaPlug, kUsbPlug}, {kServer, kHdaPlug, kUsbPlug}};
  EXPECT_EQ(ChooseDevices(both, ignore),
            (DeviceChoice{kUsbPlug.name, kUsbPlug.name, kUsbPlug.name, kUsb}));
}

// The drive goes to whatever the other card is wired to, so the operator program is told which
// devices stand in; and the card is used again when it is back.
TEST(DeviceChoice, AChosenCardThatIsGoneKeepsItsPlaceWhileAnotherStandsIn) {
  const Reporter ignore = [](const std::string&) {};
  const DeviceLists with_usb = {{kServer, kHdaPlug, kUsbPlug}, {kServer, kHdaPlug, kUsbPlug}};
  const DeviceLists without = {{kServer, kHdaPlug}, {kServer, kHdaPlug}};
  const DeviceChoice usb{kUsbPlug.name, kUsbPlug.name, kUsbPlug.name, kUsb};
  ASSERT_TRUE(
      WriteDeviceNames({kUsbPlug.name, kUsbPlug.name, kUsbPlug.name, kUsbPlug.name}, ignore));
  const auto stand_ins = [] {
    const host::Settings store = host::ReadSettings();
    return std::pair{store.Text(brantle::kDeviceKey, brantle::kOutputStandInValue),
                     store.Text(brantle::kDeviceKey, brantle::kInputStandInValue)};
  };

  EXPECT_EQ(ChooseDevices(with_usb, ignore), usb);
  EXPECT_EQ(stand_ins(), std::pair(std::optional<std::string>(), std::optional<std::string>()));

  EXPECT_EQ(ChooseDevices(without, ignore),
            (DeviceChoice{kHdaPlug.name, kHdaPlug.name, kHdaPlug.name, kHda, false, true}));
  // The chosen names must survive the substitution, or the USB card would not be taken again when
  // it is back.
  EXPECT_EQ(ReadDeviceNames().OutputDevice, kUsbPlug.name);
  EXPECT_EQ(ReadDeviceNames().InputDevice, kUsbPlug.name);
  EXPECT_EQ(stand_ins(), std::pair(std::optional(kHdaPlug.name), std::optional(kHdaPlug.name)));

  EXPECT_EQ(ChooseDevices(with_usb, ignore), usb);
  EXPECT_EQ(stand_ins(), std::pair(std::optional<std::string>(), std::optional<std::string>()));
}

TEST(DeviceChoice, TheChosenCardsOwnWordsGiveItsFamily) {
  const Reporter ignore = [](const std::string&) {};
  // The family is read from ALSA's description of the input card, "HDA-Intel: ...", and not from
  // the device name.
  const DeviceChoice choice = ChooseDevices({{kServer, kHdaPlug}, {kServer, kHdaPlug}}, ignore);
  const CardFamily family = CardFamilyOf(choice.input_card);
  EXPECT_TRUE(family.HdAudioCard);
  EXPECT_TRUE(family.HdAudio());
}

}  // namespace
}  // namespace dravek
