/*
 * Plays the unit's side of a serial line on a pseudo-terminal. One thread, Run, waits for bytes
 * from the PC, for the next thing due, or for the stop event; under the mutex it first does what
 * time has brought and then passes each letter to Hear, which acts on a command and queues the
 * answer. The public methods reach the same state under the same mutex. They can drop a deadline
 * but never add one, so they need not wake the thread.
 */
#include "tests/rig/interface_unit.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace rig {
namespace {

/// A start bit, eight data bits and a stop bit at 1200 baud.
constexpr std::chrono::microseconds kCharacterTime{1'000'000 * 10 / 1200};

void Require(bool worked) {
  if (!worked) throw std::system_error(host::LastError(), "interface unit");
}

void Signal(const std::function<void(bool)>& wire, bool level) {
  if (wire) wire(level);
}

char Letter(bool high) { return high ? 'H' : 'L'; }

}  // namespace

InterfaceUnit::InterfaceUnit(UnitSettings settings)
    : settings_(std::move(settings)),
      unit_end_(::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)),
      stop_(::eventfd(0, EFD_CLOEXEC)) {
  char name[64];
  Require(unit_end_ && stop_ && ::unlockpt(unit_end_.Get()) == 0 &&
          ::ptsname_r(unit_end_.Get(), name, sizeof name) == 0);
  path_ = name;
  pc_end_ = host::Descriptor(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
  Require(static_cast<bool>(pc_end_));

  Signal(settings_.on_drive_connected, false);
  Signal(settings_.on_filter_h, false);
  // Started last: an exception further up leaves no thread to join, and Run finds the descriptors
  // open.
  thread_ = std::thread(&InterfaceUnit::Run, this);
}

InterfaceUnit::~InterfaceUnit() {
  ::eventfd_write(stop_.Get(), 1);
  thread_.join();
}

void InterfaceUnit::PlugInto(int number) const {
  ::setenv(("QUORVEL_COM" + std::to_string(number)).c_str(), path_.c_str(), 1);
}

void InterfaceUnit::SetEmergencyStop(bool pressed) {
  const std::lock_guard lock(mutex_);
  emergency_stop_ = pressed;
  if (pressed) MoveRelay(false);
}

void InterfaceUnit::TripWhileAnswering(std::string command, Interlock interlock) {
  const std::lock_guard lock(mutex_);
  trip_while_answering_.emplace(std::move(command), interlock);
}

void InterfaceUnit::SetExternalRun(bool run) {
  const std::lock_guard lock(mutex_);
  external_run_ = run;
}

void InterfaceUnit::TripPcWatch() {
  const std::lock_guard lock(mutex_);
  Trip();
}

void InterfaceUnit::SetSilent(bool silent) {
  const std::lock_guard lock(mutex_);
  silent_ = silent;
  if (silent) unsent_.clear();
}

std::string InterfaceUnit::Status() const {
  const std::lock_guard lock(mutex_);
  return Frame();
}

bool InterfaceUnit::DriveConnected() const {
  const std::lock_guard lock(mutex_);
  return drive_connected_;
}

std::vector<std::string> InterfaceUnit::Commands() const {
  const std::lock_guard lock(mutex_);
  return commands_;
}

void InterfaceUnit::Run() {
  using std::chrono::milliseconds;
  for (int wait_ms = -1;;) {
    pollfd watched[] = {{stop_.Get(), POLLIN}, {unit_end_.Get(), POLLIN}};
    ::poll(watched, std::size(watched), wait_ms);
    if (watched[0].revents != 0) return;

    const std::lock_guard lock(mutex_);
    PassTime();
    // The descriptor is non-blocking, so the read fails and ends the loop once nothing is left. A
    // silent unit still reads, but drops what it gets.
    for (char letter; ::read(unit_end_.Get(), &letter, 1) == 1;) {
      if (!silent_) Hear(letter);
    }
    const auto deadline = NextDeadline();
    // Rounded up so that poll does not wake just before the deadline and spin, and held at 0
    // because a negative wait would have no end.
    wait_ms = !deadline ? -1
                        : std::max<int>(
                              std::chrono::ceil<milliseconds>(*deadline - Clock::now()).count(), 0);
  }
}

std::optional<InterfaceUnit::Clock::time_point> InterfaceUnit::NextDeadline() const {
  std::optional<Clock::time_point> next = relay_moves_;
  const auto consider = [&next](Clock::time_point time) {
    next = std::min(next.value_or(time), time);
  };
  if (watching_) consider(last_command_ + settings_.pc_watch_time);
  if (!unsent_.empty()) consider(next_character_);
  return next;
}

void InterfaceUnit::PassTime() {
  const auto now = Clock::now();
  if (watching_ && now >= last_command_ + settings_.pc_watch_time) Trip();
  if (relay_moves_ && now >= *relay_moves_) MoveRelay(!drive_connected_);
  // Stepping by the character time, and not from now, keeps the pace after a late wake-up: 8333 µs
  // a character, about 75 ms for a frame and its return.
  for (; !unsent_.empty() && now >= next_character_; next_character_ += kCharacterTime) {
    // A character that the PC has no room for is lost, as on a real line.
    std::ignore = ::write(unit_end_.Get(), unsent_.data(), 1);
    unsent_.erase(0, 1);
  }
}

// The letter is tried together with the one before, then alone. Of "VL", the "V" fits nothing and
// is kept, and the "L" completes it. At the start the first letter is 0, which matches no command.
void InterfaceUnit::Hear(char letter) {
  // Commands have no terminator, so whatever fits no command is taken as the start of the next.
  for (const std::string& command : {std::string{first_letter_, letter}, std::string{letter}}) {
    if (!Obey(command)) continue;
    first_letter_ = 0;
    last_command_ = Clock::now();
    commands_.push_back(command);
    Send((command == "M" ? "M" + settings_.identification : Frame()) + '\r');
    // Comes after Send, so the queued answer still shows the state before the trip. The exchange
    // makes it happen once.
    if (trip_while_answering_ && trip_while_answering_->first == command) {
      Trip(std::exchange(trip_while_answering_, std::nullopt)->second);
    }
    return;
  }
  first_letter_ = letter;
}

bool InterfaceUnit::Obey(const std::string& command) {
  if (command == "VL") {
    // Nothing else clears the trip. The time runs from last_command_, which Hear sets as soon as
    // this returns.
    watch_tripped_ = false;
    watching_ = true;
  } else if (command == "VO") {
    watching_ = false;
  } else if (command == "PH" || command == "PL") {
    output_enabled_ = command == "PH";
    RequestDrive(output_enabled_ && !emergency_stop_ && !watch_tripped_);
  } else if (command == "FL" || command == "FH" || command == "FW") {
    SetFilter(command.back());
  } else if (command == "AH" || command == "AL") {
    alarm_ = command == "AH";
  } else {
    return command == "S" || command == "M";
  }
  return true;
}

void InterfaceUnit::SetFilter(char filter) {
  const bool was_h = std::exchange(filter_, filter) == 'H';
  // The wire tells "H" from the rest, so a change between "L" and "W" signals nothing.
  if (was_h != (filter == 'H')) Signal(settings_.on_filter_h, !was_h);
}

void InterfaceUnit::RequestDrive(bool connected) {
  // Asking for the present position cancels a pending move: "PL" 20 ms after "PH" leaves the relay
  // where it was. Repeating "PH" does not restart the 50 ms.
  if (connected == drive_connected_ || settings_.relay_time.count() == 0) {
    MoveRelay(connected);
  } else if (!relay_moves_) {
    relay_moves_ = Clock::now() + settings_.relay_time;
  }
}

void InterfaceUnit::MoveRelay(bool connected) {
  // A cut thereby also cancels a connection that is still pending.
  relay_moves_.reset();
  if (std::exchange(drive_connected_, connected) != connected) {
    Signal(settings_.on_drive_connected, connected);
  }
}

void InterfaceUnit::Trip() {
  watch_tripped_ = true;
  // Its deadline has passed, so a watch left on would trip again on each pass of Run.
  watching_ = false;
  output_enabled_ = false;
  MoveRelay(false);
}

void InterfaceUnit::Trip(Interlock interlock) {
  switch (interlock) {
    case Interlock::kEmergencyStop:
      emergency_stop_ = true;
      MoveRelay(false);
      break;
    case Interlock::kPcWatch: Trip(); break;
  }
}

void InterfaceUnit::Send(const std::string& text) {
  if (unsent_.empty()) next_character_ = Clock::now() + kCharacterTime;
  unsent_ += text;
}

// The last three letters are "L" when their condition holds. From the starting state "PH" is
// answered with "SLHLLHHH", as the relay has yet to move; 50 ms later the frame is "SLHLLHHL".
std::string InterfaceUnit::Frame() const {
  return {'S',
          Letter(alarm_),
          Letter(output_enabled_),
          filter_,
          Letter(watch_tripped_),
          Letter(!external_run_),
          Letter(!emergency_stop_),
          Letter(!drive_connected_)};
}

}  // namespace rig
