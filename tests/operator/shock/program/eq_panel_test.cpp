#include <filesystem>
#include <string>

#include "operator/common/calibration.h"
#include "operator/shock/program/shock_test.h"
#include "platform/host/files.h"
#include "platform/host/paths.h"
#include "platform/text/strings.h"
#include "tests/operator/shock/run/run_fixture.h"

namespace quorvel {
namespace {

using testing::HasSubstr;

std::string CaptureStatus(const forms::Driver& driver) {
  return text::ReplaceAll(driver.Text("EqCapStatLite"), "\r\n", " / ");
}

TEST_F(ShockRig, TheEqualisationIsCapturedOnlyFromAReceivedPulseAndIsSavedForItsFrame) {
  const std::filesystem::path eq08 = host::PathOf(host::Folder::kQVUtil) / "Eq08";
  const std::filesystem::path eq15 = host::PathOf(host::Folder::kQVUtil) / "Eq15";
  const std::filesystem::path cal_info = host::PathOf(host::Folder::kQVUtil) / "CalInfo";
  ASSERT_NO_FATAL_FAILURE(Open());
  const auto long_frame_before = host::ReadFile(eq15);
  // A random factor beyond the random panel's bar is for the random run to refuse: the shock panel
  // neither refuses the file nor saves nominal factors over it.
  ASSERT_FALSE(host::ReplaceFile(cal_info, "130,100,400,\"r\",\"C\",100,100,\"s\",\"\"\r\n"));
  ASSERT_TRUE(PressTest());

  driver_.Click("ShokRunBut", {.modifiers = forms::kCtrl});
  ASSERT_TRUE(driver_.Find("EqPanel").Visible());
  EXPECT_EQ(RunButton(), "Cal Ini&t");
  EXPECT_EQ(CaptureStatus(driver_), "Eq Cleared / 750 ms Frame");

  // No volts, then volts but no pulse yet: neither captures anything.
  driver_.ExpectBox("Enter the externally Observed peak");
  driver_.Click("EqCapBut");
  driver_.TypeInto("EqRecPk", "2");
  driver_.Click("EqCapBut");
  EXPECT_EQ(CaptureStatus(driver_), "Eq Capture / Bad");
  EXPECT_EQ(driver_.Text("EqRecPk"), "");

  driver_.Click("ShokRunBut");
  ASSERT_TRUE(WaitForRunButton("Calibration Pu&lse", Seconds(90)));
  // The unit loops the marker back as the wiring prescribes: the status says that all is well.
  const forms::Color well = forms::Bgr(0xC0FFC0);
  EXPECT_EQ(driver_.Find("ShokSysStatus").BackColor(), well);
  driver_.Click("ShokRunBut");
  ASSERT_TRUE(
      WaitFor([this] { return driver_.Find("OutputLite").BackColor() == forms::Bgr(0x00FF00); }));
  EXPECT_EQ(driver_.Find("ShokSysStatus").BackColor(), well);
  driver_.TypeInto("EqRecPk", "2");
  driver_.Click("EqCapBut");
  ASSERT_EQ(CaptureStatus(driver_), "Eq Good / OK to Save");
  ASSERT_TRUE(Works("EqSaveBut"));

  // A file that cannot be written is told, and the capture stays on the panel to be saved again.
  ASSERT_TRUE(std::filesystem::remove(eq08));
  ASSERT_TRUE(std::filesystem::create_directory(eq08));
  driver_.ExpectBox("File write problem for");
  driver_.Click("EqSaveBut");
  EXPECT_TRUE(driver_.Find("EqPanel").Visible());
  EXPECT_TRUE(Works("EqSaveBut"));
  EXPECT_EQ(CaptureStatus(driver_), "Eq Good / OK to Save");
  ASSERT_TRUE(std::filesystem::remove(eq08));

  driver_.Click("EqSaveBut");
  ASSERT_TRUE(WaitFor([this] { return driver_.Text("ShokTestBut") == "&Test"; }, Seconds(60)));
  const auto saved = host::ReadFile(eq08);
  ASSERT_TRUE(saved);
  EXPECT_FALSE(saved->starts_with(" 1.00001, 0\r\n")) << saved->substr(0, 80);
  EXPECT_TRUE(host::ReadFile(eq15) == long_frame_before) << "The other frame's file was changed";
  const std::string calibration = host::ReadFile(cal_info).value_or("");
  EXPECT_THAT(calibration, HasSubstr("\"2\""));
  EXPECT_TRUE(calibration.starts_with("130,100,400,")) << calibration;
}

TEST_F(ShockRig, AMarkerThatComesBackTheOtherWayShowsTheCalibrationStatusRed) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(PressTest());
  // As a loop that turns channel 1 over: the marker comes back the other way.
  bench_.InvertMarker();
  driver_.Click("ShokRunBut", {.modifiers = forms::kCtrl});
  driver_.Click("ShokRunBut");
  ASSERT_TRUE(WaitForRunButton("Calibration Pu&lse", Seconds(90)));
  const forms::Color fault = forms::Bgr(0xC0C0FF);
  EXPECT_EQ(driver_.Find("ShokSysStatus").BackColor(), fault);
  driver_.Click("ShokRunBut");
  ASSERT_TRUE(
      WaitFor([this] { return driver_.Find("OutputLite").BackColor() == forms::Bgr(0x00FF00); }));
  EXPECT_EQ(driver_.Find("ShokSysStatus").BackColor(), fault);
}

TEST_F(ShockRig, AnInstalledPulseFileThatWentBadIsToldAndTheBuiltInPulseIsSentAndJudged) {
  std::string good;
  for (int sample = 0; sample < 6000; ++sample) good += "-8, -1.25\r\n";
  const std::filesystem::path file = host::PathOf(host::Folder::kQVUtil) / "TPCalPulse.dat";
  ASSERT_NO_FATAL_FAILURE(Open([&] { ASSERT_FALSE(host::ReplaceFile(file, good)); }));
  ASSERT_TRUE(CalPulseOk);
  ASSERT_TRUE(PressTest());
  driver_.Click("ShokRunBut", {.modifiers = forms::kCtrl});
  driver_.Click("ShokRunBut");
  ASSERT_TRUE(WaitForRunButton("Calibration Pu&lse", Seconds(90)));

  // Cut inside its last number, as a copy that broke off leaves it.
  ASSERT_FALSE(host::ReplaceFile(file, good.substr(0, good.size() - 3)));
  driver_.ExpectBox("TPCalPulse.dat cannot be used: line 6000 is cut short");
  driver_.Click("ShokRunBut");
  ASSERT_TRUE(
      WaitFor([this] { return driver_.Find("OutputLite").BackColor() == forms::Bgr(0x00FF00); }));

  // Judged where the file's pulse would stand, the built-in one would never capture.
  driver_.TypeInto("EqRecPk", "2");
  driver_.Click("EqCapBut");
  EXPECT_EQ(CaptureStatus(driver_), "Eq Good / OK to Save");
}

TEST_F(ShockRig, LeavingTheCalibrationAsksFirstAndThenPutsTheTestScreenBack) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(PressTest());
  driver_.Click("ShokRunBut", {.modifiers = forms::kCtrl});
  ASSERT_TRUE(driver_.Find("EqPanel").Visible());
  EXPECT_FALSE(PgmParm.alarms_on);

  // Reset goes through the panel's own question; No keeps the calibration as it is.
  driver_.ExpectBox("restore old Eq and exit?", "No");
  driver_.Click("ShokResetBut");
  EXPECT_TRUE(driver_.Find("EqPanel").Visible());
  EXPECT_TRUE(ShokCalRun);
  EXPECT_EQ(RunButton(), "Cal Ini&t");

  driver_.ExpectBox("restore old Eq and exit?", "Yes");
  driver_.Click("EqCancelBut");
  EXPECT_FALSE(driver_.Find("EqPanel").Visible());
  EXPECT_TRUE(driver_.Find("LogPanel").Visible());
  EXPECT_FALSE(ShokCalRun);
  EXPECT_TRUE(WaitForRunButton("S&tart"));
  EXPECT_EQ(TimesLogged(", Calibration Start"), 0);
}

}  // namespace
}  // namespace quorvel
