#include "engine/device/device_choice.h"

#include <gtest/gtest.h>

namespace dravek {
namespace {

TEST(DeviceChoice, PrefersTheStoredDevicesThenAKnownCardThenTheDefault) {
  const std::string hd = "High Definition Audio";
  const std::string speakers = "Speakers (" + hd + ")";
  const std::string wordy = std::string(70, 'x');
  const std::vector<std::string> cards = {"usb", "Audigy 2", "Realtek", wordy, "default"};
  const struct {
    const char* name;
    DeviceLists present;
    DeviceNames stored;
    DeviceChoice choice;
    bool reported = false;
  } cases[] = {
      {"no known card",
       {{"usb", "default"}, {"usb", "default"}},
       {},
       {"default", "default", "default"}},
      {"first known card", {cards, cards}, {}, {"Audigy 2", "Audigy 2", "Audigy 2"}},
      {"stored, no mixer", {cards, cards}, {"usb", "", "Realtek"}, {"Realtek", "usb", "usb"}},
      {"stored mixer", {cards, cards}, {"usb", "Realtek", "usb"}, {"usb", "usb", "Realtek"}},
      {"a name too long to store", {cards, cards}, {wordy, "", wordy}, {wordy, wordy, wordy}},
      {"case counts", {cards, cards}, {"USB", "", "usb"}, {"Audigy 2", "Audigy 2", "Audigy 2"}},
      {"HD audio plays on its speakers", {{hd, speakers}, {hd}}, {}, {speakers, hd, hd}},
      {"input unplugged",
       {{"usb"}, {"default"}},
       {"usb", "", "usb"},
       {"usb", "default", "default"},
       true},
      {"output unplugged",
       {{"default"}, {"usb"}},
       {"usb", "", "usb"},
       {"default", "default", "default"},
       true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    bool reported = false;
    const Reporter report = [&](const std::string&) { reported = true; };
    ASSERT_TRUE(WriteDeviceNames(test.stored, report));
    EXPECT_EQ(ChooseDevices(test.present, report), test.choice);
    EXPECT_EQ(reported, test.reported);
  }
}

TEST(DeviceChoice, RemembersADetectedCardAndAChoiceThatIsUnpluggedForNow) {
  const Reporter ignore = [](const std::string&) {};
  ChooseDevices({{"Realtek"}, {"Realtek"}}, ignore);
  ChooseDevices({{"default"}, {"default"}}, ignore);
  const std::vector<std::string> both = {"Audigy", "Realtek"};
  EXPECT_EQ(ChooseDevices({both, both}, ignore), (DeviceChoice{"Realtek", "Realtek", "Realtek"}));
}

}  // namespace
}  // namespace dravek
