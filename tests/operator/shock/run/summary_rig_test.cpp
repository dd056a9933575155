#include <cmath>
#include <iostream>
#include <regex>
#include <string>

#include "operator/common/test_state.h"
#include "platform/host/clock.h"
#include "platform/host/files.h"
#include "platform/host/paths.h"
#include "platform/text/numbers.h"
#include "platform/text/times.h"
#include "tests/operator/shock/run/run_fixture.h"

// A test's summary holds its own pulses and times only, however it ends and whatever test came
// before it: the screen's and the one kept as the last test.

namespace quorvel {
namespace {

using testing::HasSubstr;

/// What a summary says of its test.
struct Summary {
  std::string start;  ///< "m/d/yy h:mm:ss", or "--".
  std::string end;
  std::string pulses;
  std::string average_ch1;  ///< "-29.6 g", or "--".

  /// Seconds of the day of a time as the summary shows it; -1 for none.
  static int SecondsOfDay(const std::string& time) {
    std::smatch parts;
    if (!std::regex_search(time, parts, std::regex(R"((\d+):(\d\d):(\d\d)$)"))) return -1;
    return std::stoi(parts[1]) * 3600 + std::stoi(parts[2]) * 60 + std::stoi(parts[3]);
  }
};

Summary SummaryOf(const std::string& text) {
  const auto line = [&text](const std::string& label) {
    std::smatch found;
    if (!std::regex_search(text, found, std::regex("   " + label + ": ([^\r\n]*)"))) {
      return std::string("?");
    }
    return found[1].str();
  };
  return {line("Test Start Time"), line("Test End Time"), line("Full Test Pulses"),
          line("Avg\\. Ch1 pk Accel")};
}

/// The summary that the last test keeps on the disk.
Summary StoredSummary() {
  const std::optional<std::string> stored =
      host::ReadFile(host::PathOf(host::Folder::kLastTest) / "LastShok.pdt");
  return SummaryOf(stored.value_or(""));
}

using ShockSummary = ShockRig;

// The shipped program, with its shaker abort, in polarity B on the inverting path, run to the end.
// Then the drive path is wired the other way round, and the next test's first pulse comes out
// upside down: the test ends on it.
TEST_F(ShockSummary, ATestThatEndsOnItsFirstPulseIsSummarisedByThatPulseAlone) {
  ASSERT_NO_FATAL_FAILURE(OpenAsShipped([] { Pulse.polarity_a = false; }));
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(RunToCompletion(Seconds(200))) << Log();
  const Summary first = SummaryOf(Log());
  ASSERT_LT(text::LeadingNumber(first.average_ch1), -25) << Log();
  ASSERT_NE(first.end, "--");

  rig::Shaker turned = bench_.GetShaker();
  turned.drive_counts_per_g = -turned.drive_counts_per_g;
  bench_.SetShaker(turned);
  // The second test starts in a later second than the first ended.
  ASSERT_TRUE(WaitFor([&first] {
    return Summary::SecondsOfDay(text::FormatTime(host::WallNow(), "m/d/yy h:mm:ss")) !=
           Summary::SecondsOfDay(first.end);
  }));
  ASSERT_TRUE(WaitForRunButton(" Au&to Run"));
  const int shutdowns = TimesLogged(", System Shutdown");
  const rig::Instant started = std::chrono::steady_clock::now();
  driver_.Click("ShokRunBut");
  ASSERT_TRUE(WaitForLog(", System Shutdown", shutdowns + 1, Seconds(60))) << Log();
  ASSERT_TRUE(WaitForEndOfStop());
  const std::vector<double> felt = PulsePeaks(bench_.Since(started), 15);
  ASSERT_EQ(felt.size(), 1U) << Log();
  ASSERT_GT(felt[0], 0);

  std::cout << "[ measured ] table " << felt[0] << " g; summary " << SummaryOf(Log()).average_ch1
            << ", " << SummaryOf(Log()).start << " to " << SummaryOf(Log()).end << std::endl;
  for (const Summary& second : {SummaryOf(Log()), StoredSummary()}) {
    EXPECT_EQ(second.pulses, "1") << Log();
    // The table's pulse, as the meters show it: with its sign, within a channel's calibration.
    EXPECT_NEAR(text::LeadingNumber(second.average_ch1), felt[0], 0.05 * std::abs(felt[0]))
        << second.average_ch1;
    EXPECT_NE(second.start, first.start);
    EXPECT_GE(Summary::SecondsOfDay(second.end), Summary::SecondsOfDay(second.start))
        << second.start << " to " << second.end;
  }
}

}  // namespace
}  // namespace quorvel
