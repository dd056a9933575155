/*
 * Checks the serial port from the program's side: line mode, refusals to open, closing, receive
 * events and loss of the device. Open returns an error code, so false means that it opened. The
 * port's event descriptor can be had before the first opening and must stay usable across later
 * ones, since an event loop keeps watching the same number.
 */
#include <fcntl.h>
#include <termios.h>

#include "line_fixture.h"
#include "platform/host/files.h"
#include "tests/support/sandbox.h"

namespace {

using support::Eventually;
using support::Readable;
using SerialPort = Line;

TEST_F(SerialPort, OpensARawLineAt1200Baud8N1) {
  Connect();
  // The line mode belongs to the device and not to a descriptor, so a second one can read what the
  // port has set.
  const host::Descriptor same_line(::open(unit->Path().c_str(), O_RDONLY | O_NOCTTY));
  termios mode{};
  ASSERT_EQ(::tcgetattr(same_line.Get(), &mode), 0);
  EXPECT_EQ(::cfgetospeed(&mode), speed_t{B1200});
  EXPECT_EQ(mode.c_cflag & (CSIZE | PARENB | CSTOPB | CRTSCTS), tcflag_t{CS8});

  // An echo would send the frame's "S" back as a poll, and a cooked line would lose the return.
  EXPECT_EQ(Ask("S"), "SLLLLHHH\r");
  EXPECT_EQ(Ask("AH"), "SHLLLHHH\r");
  EXPECT_THAT(unit->Commands(), testing::ElementsAre("S", "AH"));
}

TEST_F(SerialPort, WhatIsNoFreePortDoesNotOpen) {
  Connect();
  serial::Port other;
  EXPECT_EQ(other.Open(2), std::errc::device_or_resource_busy);
  EXPECT_EQ(other.Open(1), std::errc::no_such_file_or_directory);
  EXPECT_TRUE(other.Open(3));

  const auto file = support::Sandbox() / "file";
  // A complete status frame, so a port that took the file for a line would have something to read
  // below.
  ASSERT_FALSE(host::ReplaceFile(file, "SLLLLHHH\r"));
  ::setenv("QUORVEL_COM1", file.c_str(), 1);
  EXPECT_TRUE(other.Open(1));
  EXPECT_FALSE(other.IsOpen());
  EXPECT_FALSE(other.Write("S"));
  EXPECT_EQ(other.Read(), "");

  port.Close();
  // Closing gives the line free again for the port that found it busy above.
  EXPECT_FALSE(other.Open(2));
}

TEST_F(SerialPort, TheLastCommandBeforeClosingStillCutsTheDrive) {
  Connect();
  Ask("PH");
  ASSERT_TRUE(Eventually([&] { return unit->DriveConnected(); }));
  // At 1200 baud the two characters need about 17 ms. Closing at once must not throw away what is
  // still waiting to be sent, or the drive would stay connected.
  port.Write("PL");
  port.Close();
  EXPECT_TRUE(Eventually([&] { return !unit->DriveConnected(); }));
}

TEST_F(SerialPort, EventsFollowArrivalsAndStaleInputIsGoneAfterReopening) {
  const int descriptor = port.EventDescriptor();
  Connect({.identification = ""});
  EXPECT_FALSE(Readable(descriptor));

  port.Write("M");
  std::string text;
  ASSERT_TRUE(Eventually([&] {
    // The event is taken before the read, so characters that arrive in between raise a new one and
    // are not missed.
    if (Readable(descriptor) && port.TakeReceiveEvent()) text += port.Read();
    return text == "M\r";
  }));

  // A screen that only polls leaves the input unread; its event loop must still go back to sleep.
  port.Write("M");
  ASSERT_TRUE(Eventually([&] { return port.TakeReceiveEvent(); }));
  // Silence stops further arrivals; what was already on its way may still raise an event, which
  // the loop below takes.
  unit->SetSilent(true);
  EXPECT_TRUE(Eventually([&] { return !port.TakeReceiveEvent() && !Readable(descriptor); }));

  // Opening a port that is already open starts it afresh and drops the answer left unread above.
  ASSERT_FALSE(port.Open(2));
  EXPECT_EQ(port.Read(), "");
  unit->SetSilent(false);
  port.Write("S");
  EXPECT_TRUE(Eventually([&] { return Readable(descriptor); }));
}

TEST_F(SerialPort, UnpluggedItIsASilentLine) {
  Connect();
  unit.reset();
  EXPECT_TRUE(Eventually([&] { return !port.Write("S"); }));
  EXPECT_FALSE(port.TakeReceiveEvent());
  EXPECT_EQ(port.Read(), "");
  // A lost device often keeps its descriptor readable, which would keep an event loop spinning.
  EXPECT_FALSE(Readable(port.EventDescriptor()));

  // The same port opens again without having been closed by the test.
  Connect();
  EXPECT_EQ(Ask("S"), "SLLLLHHH\r");
}

}  // namespace
