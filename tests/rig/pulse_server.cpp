/*
 * Runs a PulseAudio daemon as a child process for the life of the object. The scoped members are
 * set up before the constructor's body forks, so the environment and the ALSA configuration
 * already point at the folder by then. The constructor returns once ALSA lists a playback device.
 */
#include "tests/rig/pulse_server.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <utility>

#include "platform/sound/device.h"
#include "tests/support/eventually.h"

namespace rig {

PulseServer::PulseServer(const std::filesystem::path& folder)
    : server_("PULSE_SERVER", "unix:" + (folder / "socket").string()),
      runtime_("PULSE_RUNTIME_PATH", folder / "run"),
      settings_("PULSE_STATE_PATH", folder / "state"),
      cookie_("PULSE_COOKIE", folder / "cookie"),
      alsa_("pcm.default.type pulse\nctl.default.type pulse\n") {
  std::filesystem::create_directories(folder);
  const std::string log = "--log-target=file:" + (folder / "log").string();
  const std::string protocol =
      "--load=module-native-protocol-unix auth-anonymous=1 auth-cookie-enabled=0 socket=" +
      (folder / "socket").string();

  // Both strings are built before the fork, because the child of a threaded process may make only
  // async-signal-safe calls until it execs.
  process_ = ::fork();
  if (process_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Without `norewinds` an idle null sink sleeps for two seconds at a time.
    ::execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--use-pid-file=no",
             "--exit-idle-time=-1", "--disable-shm", "--log-level=error", log.c_str(),
             "--load=module-null-sink rate=44100 format=s16le channels=2 norewinds=1",
             protocol.c_str(), nullptr);
    ::_exit(EXIT_FAILURE);
  }
  if (process_ < 0 ||
      !support::Eventually([] { return !sound::ListDevices(sound::Direction::kPlay).empty(); })) {
    // The destructor does not run when the constructor throws.
    Kill();
    throw std::runtime_error("PulseAudio did not start. Is it installed, with its ALSA plugin?");
  }
}

void PulseServer::Kill() {
  // Clearing the id makes a second call do nothing. An id of 0 or -1 must not reach `kill`, which
  // would signal a whole group of processes.
  const int process = std::exchange(process_, 0);
  if (process <= 0) return;
  ::kill(process, SIGKILL);
  ::waitpid(process, nullptr, 0);
}

}  // namespace rig
