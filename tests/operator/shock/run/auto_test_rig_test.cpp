#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <regex>

#include "operator/common/test_state.h"
#include "tests/operator/shock/run/run_fixture.h"
#include "tests/support/loop_cases.h"

// An automatic test fires every pulse it is asked for, at its repetition or, where the engine
// cannot keep that, as fast as it can and says so in the log. The pulses are counted where the
// table felt them.
//
// CI plays a row of each; the whole table runs with
//   QUORVEL_LOOP_MATRIX=1 build/tests/shock_auto_test_rig_test

namespace quorvel {
namespace {

using namespace std::chrono_literals;

/// The table's pulses beyond a level, in the order they came, collected from the rig's recording
/// while the test runs: the rig keeps only the last 90 s, and a long test lasts longer.
class TablePulses {
 public:
  TablePulses(const rig::Bench& bench, double floor)
      : bench_(bench), floor_(floor), from_(std::chrono::steady_clock::now()) {}

  /// Takes what the table did since the last look, at most every 20 s unless `now` is asked.
  void Look(bool now = false) {
    const rig::Instant at = std::chrono::steady_clock::now();
    if (!now && at - from_ < 20s) return;
    const rig::Recording record = bench_.Since(from_);
    const std::vector<double>& g = record.g[0];
    for (size_t i = 0; i < g.size(); ++i) {
      if (std::abs(g[i]) <= floor_) continue;
      const double t = Seconds(from_) + static_cast<double>(i) / record.rate;
      if (times_.empty() || t - times_.back() > kSamePulse) {
        times_.push_back(t);
        peaks_.push_back(g[i]);
      } else if (std::abs(g[i]) > std::abs(peaks_.back())) {
        peaks_.back() = g[i];
      }
    }
    // The looks overlap, so that a pulse at the end of one is seen whole in the next.
    from_ = at - 1s;
  }

  const std::vector<double>& Peaks() const { return peaks_; }
  /// Seconds from each pulse to the next.
  std::vector<double> Gaps() const {
    std::vector<double> gaps;
    for (size_t i = 1; i < times_.size(); ++i) gaps.push_back(times_[i] - times_[i - 1]);
    return gaps;
  }

 private:
  static constexpr double kSamePulse = 0.3;
  double Seconds(rig::Instant at) const {
    return std::chrono::duration<double>(at - start_).count();
  }

  const rig::Bench& bench_;
  double floor_;
  rig::Instant start_ = std::chrono::steady_clock::now();
  rig::Instant from_;
  std::vector<double> times_, peaks_;
};

struct AutoCase {
  const char* name;
  bool shipped;  ///< The shipped program with "Minimum Displacement"; else the fixture's own.
  int pulses;
  double repetition;  ///< s
  bool ci;
};

std::ostream& operator<<(std::ostream& out, const AutoCase& c) { return out << c.name; }

// The fixture's program felt its full pulses at 30 g, the shipped one with "Minimum
// Displacement" at 24 g (its main pulse rises 30 g from a pre-pulse of -6 g); the ramps stay
// below 21 g and 17 g.
constexpr double kFixtureFloor = 26;
constexpr double kShippedFloor = 20;

const AutoCase kAutoCases[] = {
    // The engine takes about 2.1 s a pulse on the short frame: faster than that, it says so.
    {"AsFastAsTheEngineAllows", false, 30, 1, true},
    {"SixtyAsFastAsTheEngineAllows", false, 60, 1, false},
    {"SixtyOfTheShippedProgramWithMinimumDisplacement", true, 60, 1, false},
    {"AtARepetitionOfThreeSeconds", false, 10, 3, true},
};

std::vector<AutoCase> AutoCases() { return support::LoopCases(kAutoCases, &AutoCase::ci); }

class ShockAutoTest : public ShockRig, public testing::WithParamInterface<AutoCase> {};

/// The repetition that the log says the test is held to, in s; 0 when it says nothing.
double ToldRepetition(const std::string& log) {
  std::smatch match;
  static const std::regex told(R"(Rep\. Rate ([0-9.]+) s, Fastest Possible)");
  return std::regex_search(log, match, told) ? std::stod(match[1].str()) : 0;
}

TEST_P(ShockAutoTest, FiresEveryPulseAtItsRepetitionOrSaysWhyNot) {
  const AutoCase& c = GetParam();
  const auto program = [c] {
    PgmParm.total_pulses = c.pulses;
    PgmParm.repetition_seconds = c.repetition;
  };
  if (c.shipped) {
    ASSERT_NO_FATAL_FAILURE(OpenAsShipped([program] {
      Pulse.pre_post = PrePostOpt::kMinimumDisplacement;
      program();
    }));
  } else {
    ASSERT_NO_FATAL_FAILURE(Open(program));
  }
  ASSERT_TRUE(PressTest());
  TablePulses table(bench_, c.shipped ? kShippedFloor : kFixtureFloor);
  const int before = TimesLogged("Test Complete");
  driver_.Click("ShokRunBut");
  // The ramp takes under a minute; a pulse at most 3.5 s, or its repetition.
  const auto patience = Seconds(60 + static_cast<int>(c.pulses * std::max(3.5, c.repetition + 1)));
  const bool completed = static_cast<bool>(WaitFor(
      [&] {
        table.Look();
        return TimesLogged("Test Complete") > before;
      },
      patience));
  table.Look(true);

  const std::vector<double> gaps = table.Gaps();
  std::cout << "[ measured ] " << table.Peaks().size() << " full pulses of " << c.pulses
            << "; gaps between them, s:";
  for (const double gap : gaps) std::cout << ' ' << gap;
  std::cout << std::endl;
  EXPECT_TRUE(completed) << Log();
  EXPECT_EQ(static_cast<int>(table.Peaks().size()), c.pulses) << Log();

  // Where the engine holds the pulses further apart, the log says how far, and keeps to it.
  const double told = ToldRepetition(Log());
  const double pace = std::max(told, c.repetition);
  if (told > 0) {
    EXPECT_GT(told, c.repetition + 0.5) << Log();
  }
  for (const double gap : gaps) {
    EXPECT_GT(gap, c.repetition - 0.2);
    EXPECT_LT(gap, pace + 0.6) << Log();
  }
}

INSTANTIATE_TEST_SUITE_P(, ShockAutoTest, testing::ValuesIn(AutoCases()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace quorvel
