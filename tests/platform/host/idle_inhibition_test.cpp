/*
 * Runs a private message bus and plays the screen saver on it, to see when the program asks to
 * keep the desktop awake and when it claims success. The fixture's service has no thread of its
 * own: it answers only while the test processes its bus connection. That is why the tests ask and
 * process in turns until a condition holds. A request lives as long as the connection that made
 * it, so the fixture notes the callers' bus names and checks whether they still exist.
 */
#include "platform/host/idle_inhibition.h"

#include <gmock/gmock.h>
#include <systemd/sd-bus.h>

#include "platform/host/process.h"
#include "tests/support/eventually.h"
#include "tests/support/sandbox.h"

namespace {

using support::Eventually;

constexpr char kService[] = "org.freedesktop.ScreenSaver";

/// A session bus of the test's own, with a screen saver on it.
class IdleInhibition : public testing::Test {
 protected:
  void SetUp() override {
    // Set in the environment before anything connects, so that the fixture's own connection goes
    // to this daemon and not to the desktop's bus.
    const std::string address = "unix:path=" + (support::Sandbox() / "bus").string();
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    daemon =
        host::ChildProcess::Start("/usr/bin/dbus-daemon", {"--session", "--address=" + address});
    ASSERT_TRUE(daemon);
    // The daemon needs a moment before it listens, so connecting is tried again until it works.
    ASSERT_TRUE(Eventually([&] { return ::sd_bus_open_user(&bus) >= 0; }));
    ASSERT_GE(::sd_bus_add_object(bus, nullptr, "/org/freedesktop/ScreenSaver", OnCall, this), 0);
    ASSERT_GE(::sd_bus_request_name(bus, kService, 0), 0);
  }

  void TearDown() override {
    // The request is held outside the fixture and would otherwise carry over into the next test.
    host::InhibitIdle(false);
    ::sd_bus_close_unref(bus);
    // TearDown also runs when SetUp stopped early, and then there may be no daemon.
    if (daemon) daemon->Kill();
  }

  static int OnCall(sd_bus_message* call, void* fixture, sd_bus_error*) {
    auto& self = *static_cast<IdleInhibition*>(fixture);
    if (!::sd_bus_message_is_method_call(call, kService, "Inhibit") ||
        !::sd_bus_message_has_signature(call, "ss")) {
      // Zero tells sd-bus that the message was not handled here.
      return 0;
    }
    self.callers.emplace_back(::sd_bus_message_get_sender(call));
    return self.refuse ? ::sd_bus_reply_method_errorf(call, SD_BUS_ERROR_ACCESS_DENIED, "No")
                       : ::sd_bus_reply_method_return(call, "u", 1);
  }

  // Asks again in each round, then lets the service take a step, since a reply needs both sides to
  // move.
  bool KeepAskingUntil(const std::function<bool()>& condition) {
    return Eventually([&] {
      host::InhibitIdle(true);
      ::sd_bus_process(bus, nullptr);
      return condition();
    });
  }

  // A connection's unique name has an owner until the connection closes, so a failed lookup means
  // the caller has gone.
  bool IsConnected(const std::string& caller) {
    return ::sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                "org.freedesktop.DBus", "GetNameOwner", nullptr, nullptr, "s",
                                caller.c_str()) >= 0;
  }

  std::unique_ptr<host::ChildProcess> daemon;
  sd_bus* bus = nullptr;
  std::vector<std::string> callers;
  bool refuse = false;
};

TEST_F(IdleInhibition, IsAskedForOnceAndHeldUntilReleased) {
  ASSERT_TRUE(KeepAskingUntil(host::IdleIsInhibited));
  host::InhibitIdle(true);
  // The loop asked several times and once more followed, yet one call reached the service.
  ASSERT_EQ(callers.size(), 1u);
  EXPECT_TRUE(IsConnected(callers[0]));

  host::InhibitIdle(false);
  EXPECT_FALSE(host::IdleIsInhibited());
  EXPECT_TRUE(Eventually([&] { return !IsConnected(callers[0]); }));
}

TEST_F(IdleInhibition, IsNotClaimedAfterARefusalOrOnceTheDesktopIsGone) {
  refuse = true;
  // A second call shows that a refusal is not final: asking again reaches the service again.
  ASSERT_TRUE(KeepAskingUntil([&] { return callers.size() >= 2; }));
  EXPECT_FALSE(host::IdleIsInhibited());

  refuse = false;
  ASSERT_TRUE(KeepAskingUntil(host::IdleIsInhibited));
  daemon->Kill();
  EXPECT_TRUE(Eventually([] { return !host::IdleIsInhibited(); }));
}

}  // namespace
