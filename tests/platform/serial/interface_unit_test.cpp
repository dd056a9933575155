/*
 * Checks the simulated interface unit through a serial port: commands go in as one or two letters,
 * and state comes back as an S, seven state letters and a return. The tests follow single letters
 * of that frame while commands, the emergency stop and the command watch connect or cut the drive.
 */
#include <atomic>

#include "line_fixture.h"

namespace {

using namespace std::chrono_literals;
using support::Eventually;
using InterfaceUnit = Line;

TEST_F(InterfaceUnit, AnswersEachCommandWithItsStateAfterIt) {
  // Static because the unit belongs to the fixture and outlives this body. Both start as true, the
  // opposite of what the first step expects, so the callbacks must really have run.
  static std::atomic<bool> drive = true, filter_h = true;
  Connect({.on_drive_connected = [](bool on) { drive = on; },
           .on_filter_h = [](bool on) { filter_h = on; },
           .relay_time = 0ms});
  const struct {
    const char* command;
    std::string status;
  } steps[] = {{"VL", "SLLLLHHH"}, {"FH", "SLLHLHHH"}, {"PH", "SLHHLHHL"},
               {"AH", "SHHHLHHL"}, {"FW", "SHHWLHHL"}, {"AL", "SLHWLHHL"},
               {"PL", "SLLWLHHH"}, {"FL", "SLLLLHHH"}, {"VO", "SLLLLHHH"}};
  for (const auto& [command, status] : steps) {
    SCOPED_TRACE(command);
    EXPECT_EQ(Ask(command), status + '\r');
    EXPECT_EQ(filter_h, status[3] == 'H');
    EXPECT_EQ(drive, status[7] == 'L');
  }
  unit->SetExternalRun(true);
  EXPECT_EQ(Ask("S"), "SLLLLLHH\r");
}

TEST_F(InterfaceUnit, FindsCommandsInAnUnbrokenStreamAndAnswersAtLinePace) {
  Connect({.identification = "Unit 7"});
  const auto start = std::chrono::steady_clock::now();
  port.Write("?PSMA");
  // The unknown ? is skipped, and P is dropped because S does not complete it. S brings 9
  // characters and M brings 8, 17 in all. The A stays pending until the H below makes it AH.
  EXPECT_EQ(Receive(17), "SLLLLHHH\rMUnit 7\r");
  // A character takes 10 bits with its start and stop bit, so 8.33 ms at 1200 baud.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 17 * 8.33ms);
  EXPECT_EQ(Ask("H"), "SHLLLHHH\r");
}

TEST_F(InterfaceUnit, EmergencyStopCutsTheDriveUntilItIsEnabledAgain) {
  Connect();
  EXPECT_EQ(Ask("PH"), "SLHLLHHH\r");
  ASSERT_TRUE(Eventually([&] { return unit->DriveConnected(); }));

  unit->SetEmergencyStop(true);
  EXPECT_FALSE(unit->DriveConnected());
  Ask("PH");
  EXPECT_EQ(Ask("S"), "SLHLLHLH\r");
  unit->SetEmergencyStop(false);
  Ask("S");
  // The third letter is still H from the earlier PH, yet the drive stays off: releasing the stop
  // does not reconnect it. The extra poll before this gives a wrong reconnection time to show.
  EXPECT_EQ(Ask("S"), "SLHLLHHH\r");

  Ask("PH");
  EXPECT_TRUE(Eventually([&] { return unit->DriveConnected(); }));
}

TEST_F(InterfaceUnit, PcWatchCutsTheDriveWhenCommandsStopUnlessItIsOff) {
  Connect({.relay_time = 0ms, .pc_watch_time = 40ms});
  port.Write("VLPHVO");
  Receive(27);
  // Receiving 27 characters takes about 225 ms, far beyond the 40 ms watch, so the drive is still
  // on because VO ended the watch.
  EXPECT_EQ(unit->Status(), "SLHLLHHL");

  port.Write("VL");
  Receive(9);
  EXPECT_TRUE(Eventually([&] { return unit->Status() == "SLLLHHHH"; }));
  // The fifth letter stays H after the watch has tripped, and PH alone does not bring the drive
  // back. VL clears that letter, but even then the drive stays off.
  EXPECT_EQ(Ask("PH"), "SLHLHHHH\r");
  EXPECT_EQ(Ask("VL"), "SLHLLHHH\r");
}

}  // namespace
