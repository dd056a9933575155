#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "operator/common/test_state.h"
#include "platform/text/strings.h"
#include "tests/operator/shock/run/run_fixture.h"
#include "tests/support/loop_cases.h"

// A channel that watches with its alarm and abort is judged from the first full-level pulse on,
// even when it reads out of its band on every pulse: the control's pulse in band arms it, not its
// own. Channel 2's sensor reads other than the program's sensitivity says, so it sees a pulse
// that the table never felt; the table itself is held at the reference by channel 1.
//
// CI plays both rows; QUORVEL_LOOP_MATRIX=1 plays the same.

namespace quorvel {
namespace {

struct WatchCase {
  const char* name;
  double mv_per_g;      ///< Of channel 2's sensor on the rig; the program takes 100.
  const char* verdict;  ///< What the log says of channel 2 after the first full pulse.
  int full_pulses;      ///< That the table feels before the test ends.
  bool in_ci;
};

std::ostream& operator<<(std::ostream& out, const WatchCase& c) { return out << c.name; }

// With bands of 10 % and 20 % of 30 g: half the pulse lies far under the abort band, and 15 % over
// lies between the alarm band and the abort band. The table feels only the first full pulse of an
// abort, and both of the test's two with an alarm, which the unit hears once.
const WatchCase kWatchCases[] = {
    {"ReadsHalfAborts", 50, "Ch 2 Abort", 1, true},
    {"ReadsFifteenPerCentOverAlarms", 115, "Ch 2 Alarm", 2, true},
};

std::vector<WatchCase> WatchCases() { return support::LoopCases(kWatchCases, &WatchCase::in_ci); }

rig::Shaker ShakerFor(const WatchCase& c) {
  rig::Shaker shaker = kShockShaker;
  shaker.channels[1].mv_per_g = c.mv_per_g;
  return shaker;
}

class ShockChannelWatch : public ShockRig, public testing::WithParamInterface<WatchCase> {
 protected:
  ShockChannelWatch() : ShockRig(ShakerFor(GetParam())) {}
};

/// The first line of the log that speaks of channel 2, and the full-test pulses counted by then:
/// 0 before the full test. Nothing when no line does.
struct ChannelStatus {
  std::string status;
  int pulses = 0;
};
std::optional<ChannelStatus> FirstChannel2Status(const std::string& log) {
  const std::string counted = "Tot. F.T. Pulses: ";
  const std::string channel = "Ch 2 ";
  int pulses = 0;
  std::istringstream lines(text::ReplaceAll(log, "\r\n", "\n"));
  for (std::string line; std::getline(lines, line);) {
    if (const size_t at = line.find(counted); at != std::string::npos) {
      pulses = std::stoi(line.substr(at + counted.size()));
    }
    if (const size_t at = line.find(channel); at != std::string::npos) {
      return ChannelStatus{line.substr(at), pulses};
    }
  }
  return std::nullopt;
}

TEST_P(ShockChannelWatch, ChannelOutOfItsBandIsJudgedOnTheFirstFullPulse) {
  const WatchCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(OpenAsShipped([] {
    CtlChan = ControlMode::kChannel1;
    ChanTbl[1] = {.sensitivity = 100};
    ChanTbl[2] = {.sensitivity = 100, .alarm = true, .abort = true};
    PgmParm.alarms_on = true;
    PgmTbl.alarm_offset = 10;
    PgmTbl.abort_offset = 20;
    // 4 % of the 41.8 ms reference is 74 samples. Channel 2 lies outside its band for about twice
    // that on a full pulse; on the ramp's last pulses, at -3 dB, only its peak passes the reference
    // and the alarm band, for about half of it.
    PgmTbl.detect_time = 4;
    PgmTbl.detect_in_percent = true;
    PgmParm.total_pulses = 2;
  }));
  const double level = Pulse.peak;
  ASSERT_TRUE(PressTest());
  const rig::Instant started = std::chrono::steady_clock::now();
  driver_.Click("ShokRunBut");
  // An abort ends the test at once; an alarm lets it go on to its end.
  ASSERT_TRUE(
      WaitFor([this] { return TimesLogged("Ch 2 Abort") > 0 || TimesLogged("Test Complete") > 0; },
              Seconds(200)))
      << Log();
  ASSERT_TRUE(WaitForStillTable());
  const std::vector<double> full = PulsePeaks(bench_.Since(started), 0.85 * level);
  const std::optional<ChannelStatus> first = FirstChannel2Status(Log());
  ASSERT_TRUE(first) << Log();
  std::cout << "[ measured ] " << c.name << ": channel 2 reads " << Reading("DetCh2Acc") << " g; "
            << full.size() << " full pulses; first \"" << first->status << "\" after "
            << first->pulses << std::endl;

  // On the first full pulse, and not on any of the ramp's, which stand under the full reference.
  EXPECT_EQ(first->status, c.verdict) << Log();
  EXPECT_EQ(first->pulses, 1) << Log();
  EXPECT_EQ(static_cast<int>(full.size()), c.full_pulses) << Log();
  if (first->status == "Ch 2 Alarm") {
    EXPECT_EQ(TimesSent("AH"), 1) << Log();
  }
}

INSTANTIATE_TEST_SUITE_P(, ShockChannelWatch, testing::ValuesIn(WatchCases()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace quorvel
