/*
 * Holds an idle inhibition by keeping a bus connection open on a thread of its own. Creating the
 * object starts the thread, which sends the request and serves the bus; the reply sets an atomic
 * state that the caller reads without waiting. Destroying it signals an eventfd, joins the thread
 * and so closes the connection.
 */
#include "platform/host/idle_inhibition.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>

#include <atomic>
#include <optional>
#include <thread>

#include "platform/host/descriptor.h"

namespace host {
namespace {

constexpr char kService[] = "org.freedesktop.ScreenSaver";
constexpr char kObject[] = "/org/freedesktop/ScreenSaver";

/// A connection to the session bus with one Inhibit call on it. The desktop drops an inhibition
/// when the connection that asked for it closes.
class Inhibition {
 public:
  Inhibition() : thread_(&Inhibition::Run, this) {}
  ~Inhibition() {
    ::eventfd_write(stop_.Get(), 1);
    thread_.join();
  }

  bool Held() const { return state_ == State::kHeld; }
  bool Over() const { return state_ == State::kOver; }

 private:
  enum class State { kAsking, kHeld, kOver };

  // Runs on the bus thread from within sd_bus_process. A refusal sets kOver, which also ends the
  // loop in Run.
  static int OnReply(sd_bus_message* reply, void* self, sd_bus_error*) {
    const bool refused = ::sd_bus_message_is_method_error(reply, nullptr) != 0;
    static_cast<Inhibition*>(self)->state_ = refused ? State::kOver : State::kHeld;
    return 0;
  }

  void Run() {
    sd_bus* bus = nullptr;
    if (stop_ && ::sd_bus_open_user(&bus) >= 0 &&
        ::sd_bus_call_method_async(bus, nullptr, kService, kObject, kService, "Inhibit", OnReply,
                                   this, "ss", "Quorvel", "A vibration test is running") >= 0) {
      while (!Over() && Serve(bus)) {
      }
    }
    ::sd_bus_close_unref(bus);
    // Reached on each way out, including a failed connection, so that InhibitIdle knows it may ask
    // again.
    state_ = State::kOver;
  }

  /// False once the connection is lost or no longer wanted.
  bool Serve(sd_bus* bus) const {
    // A positive result means that more may already be queued, so process again before sleeping in
    // poll. A negative one means failure.
    if (const int work = ::sd_bus_process(bus, nullptr); work != 0) return work > 0;
    pollfd watched[] = {{stop_.Get(), POLLIN},
                        {::sd_bus_get_fd(bus), static_cast<short>(::sd_bus_get_events(bus))}};
    ::poll(watched, std::size(watched), -1);
    return watched[0].revents == 0;
  }

  const Descriptor stop_{::eventfd(0, EFD_CLOEXEC)};
  std::atomic<State> state_ = State::kAsking;
  // Declared last: members are initialised in order, and the thread uses the other two from its
  // start.
  std::thread thread_;
};

std::optional<Inhibition> inhibition;

}  // namespace

void InhibitIdle(bool inhibit) {
  if (!inhibit) {
    inhibition.reset();
  } else if (!inhibition || inhibition->Over()) {
    // Replacing an attempt that is over first destroys it, which joins its thread.
    inhibition.emplace();
  }
}

bool IdleIsInhibited() { return inhibition && inhibition->Held(); }

}  // namespace host
