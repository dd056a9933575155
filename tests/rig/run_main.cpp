// Runs a command with the card, the shaker and the interface unit plugged in.

#include <getopt.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>

#include "tests/rig/bench.h"

namespace {

constexpr int kUsageStatus = 2;
constexpr int kNotFoundStatus = 127;
// Follows the shell's convention: a command ended by SIGKILL, number 9, gives 137.
constexpr int kSignalStatus = 128;

constexpr char kUsage[] = R"(usage: tests/rig/run [OPTION]... COMMAND [ARGUMENT]...
  --counts-per-g N  output counts that move the table by 1 g (200; the shock rig tests
                    take 130); a negative number turns the drive over on its way
  --resonance HZ    put channel 2 on a resonance
  --droop           give the inputs the droop that the calibration undoes

SIGUSR1 presses the emergency stop, or releases it.
)";

/// Leaves `optind` at the command.
std::optional<rig::Shaker> ReadOptions(int argc, char** argv) {
  const option options[] = {{"counts-per-g", required_argument, nullptr, 'g'},
                            {"resonance", required_argument, nullptr, 'r'},
                            {"droop", no_argument, nullptr, 'd'},
                            {}};
  rig::Shaker shaker;
  // The "+" stops at the first word that is not an option, so in `--droop aplay -q` the `-q` is
  // left to the command.
  for (int letter; (letter = ::getopt_long(argc, argv, "+", options, nullptr)) != -1;) {
    // `atof` gives 0 for text that is not a number, so the conditions below turn it down together
    // with a real 0.
    const double number = optarg ? std::atof(optarg) : 0;
    if (letter == 'g' && number != 0) {
      shaker.drive_counts_per_g = number;
    } else if (letter == 'r' && number > 0) {
      shaker.channels[1].resonance_hz = number;
    } else if (letter == 'd') {
      shaker.input_droop = true;
    } else {
      return std::nullopt;
    }
  }
  if (optind == argc) return std::nullopt;
  return shaker;
}

/// Returns the error number.
int Spawn(pid_t& child, char** command, const sigset_t& blocked) {
  // The signal mask survives exec. Without the caller's earlier mask, the command would start with
  // SIGTERM and SIGINT blocked.
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  ::posix_spawnattr_setsigmask(&attributes, &blocked);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  const int error = ::posix_spawnp(&child, *command, nullptr, &attributes, command, environ);
  ::posix_spawnattr_destroy(&attributes);
  return error;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<rig::Shaker> shaker = ReadOptions(argc, argv);
  if (!shaker) {
    std::cerr << kUsage;
    return kUsageStatus;
  }

  // The rig must outlast the command, so requests to end are passed on instead of obeyed.
  sigset_t awaited, before;
  ::sigemptyset(&awaited);
  // Blocked before the bench exists, so that threads started later inherit the mask and the
  // signals stay pending for `sigwaitinfo`. SIGCHLD is among them so that the end of the command
  // wakes the loop.
  for (int number : {SIGCHLD, SIGUSR1, SIGTERM, SIGINT, SIGHUP}) ::sigaddset(&awaited, number);
  ::pthread_sigmask(SIG_BLOCK, &awaited, &before);

  // Built before the command is spawned, which then finds the card from its first moment.
  rig::Bench bench(*shaker);
  pid_t child = 0;
  if (const int error = Spawn(child, argv + optind, before)) {
    std::cerr << argv[optind] << ": " << std::strerror(error) << '\n';
    return kNotFoundStatus;
  }

  int status = 0;
  // A command that ends between this check and the wait is not missed, since its blocked SIGCHLD
  // stays pending. SIGCHLD also comes when the command is merely stopped; `waitpid` then gives 0
  // and the loop goes on.
  for (bool stop_pressed = false; ::waitpid(child, &status, WNOHANG) == 0;) {
    const int number = ::sigwaitinfo(&awaited, nullptr);
    if (number == SIGUSR1) {
      // Each SIGUSR1 flips the state: the first presses the stop, the second releases it.
      stop_pressed = !stop_pressed;
      bench.unit.SetEmergencyStop(stop_pressed);
    } else if (number > 0 && number != SIGCHLD) {
      ::kill(child, number);
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : kSignalStatus + WTERMSIG(status);
}
