#include <gmock/gmock.h>

#include <cstdlib>

#include "tests/support/sandbox.h"

namespace {

class SandboxPerTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { support::OpenSandbox(); }
  void OnTestEnd(const testing::TestInfo&) override { support::CloseSandbox(); }
};

}  // namespace

int main(int argc, char** argv) {
  // Neither the tests nor the programs they start may touch the developer's desktop or hardware.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
  ::setenv("QUORVEL_COM1", "/nonexistent/com1", 1);
  ::setenv("QUORVEL_COM2", "/nonexistent/com2", 1);

  testing::InitGoogleMock(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new SandboxPerTest);
  return RUN_ALL_TESTS();
}
