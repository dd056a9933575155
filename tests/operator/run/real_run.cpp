/*
 * Follows a drive already at full level through the rig's recordings, one stretch after another,
 * and gathers the results in a single set of figures. Gaps and underruns are counted twice, once
 * over everything and once over only what no stall of the machine touched. The final check judges
 * the calm counts and the level; the other figures are only printed.
 */
#include "tests/operator/run/real_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "platform/forms/forms.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

/// Short enough to stay well inside the rig's 90 s of memory, long enough to judge a level by.
constexpr auto kStretch = 20s;
/// A random drive may hit 0 now and then, and a tone may cross it on a sample, but no more.
constexpr int kLongestSilenceInDrive = 2;

/// The longest run of exact zeros in `samples`.
std::size_t LongestSilence(std::span<const double> samples) {
  // The longest run is updated at each sample, so one that reaches the end counts too: 0, 0, 1, 0
  // gives 2.
  std::size_t longest = 0, run = 0;
  for (double sample : samples) {
    run = sample == 0 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

}  // namespace

int RealMinutes() {
  const char* minutes = std::getenv("QUORVEL_REAL_MINUTES");
  // Text that does not begin with a number also gives 0.
  return minutes ? std::atoi(minutes) : 0;
}

DriveFigures WatchRealRun(const rig::Rig& rig, std::chrono::minutes length, double wanted,
                          const std::function<double(const rig::Recording&)>& level,
                          const std::function<bool()>& at_full) {
  const rig::FreezeWatch machine;
  DriveFigures figures{.lowest_db = 1e9, .highest_db = -1e9};
  const int underruns_before = rig.Underruns();
  rig::Instant from = std::chrono::steady_clock::now();
  const rig::Instant end = from + length;
  while (from < end) {
    forms::Wait(kStretch);
    const int underruns = rig.Underruns();
    const rig::Recording stretch = rig.Since(from);
    if (stretch.left.empty()) {
      ADD_FAILURE() << "the rig recorded nothing";
      break;
    }
    const double seconds = static_cast<double>(stretch.left.size()) / stretch.rate;

    const auto calm = machine.CalmStretches(stretch.left, stretch.rate, from);
    std::size_t calm_samples = 0;
    for (const auto part : calm) {
      calm_samples += part.size();
      // Each calm part is searched alone, so zeros on either side of a stall do not join into one
      // gap.
      const int silence = static_cast<int>(LongestSilence(part));
      figures.longest_calm_gap_samples = std::max(figures.longest_calm_gap_samples, silence);
      figures.longest_calm_gap =
          std::max(figures.longest_calm_gap, static_cast<double>(silence) / stretch.rate);
    }
    // Untouched means one calm part as long as the stretch. A stall of 0.5 s in the middle of 20 s
    // leaves two parts of 19.5 s together, and adds 0.5 s to `frozen`.
    const bool touched = calm.size() != 1 || calm_samples != stretch.left.size();
    // The rig's count is a running total: with 3 before the run, 5 now and 1 already counted, 1 is
    // new.
    const int new_underruns = underruns - underruns_before - figures.underruns;
    figures.underruns += new_underruns;
    // Only the stretch of an underrun is known, not its moment, so a stall anywhere in the stretch
    // excuses it.
    if (!touched) figures.calm_underruns += new_underruns;
    figures.frozen += touched ? seconds - static_cast<double>(calm_samples) / stretch.rate : 0;
    figures.longest_gap = std::max(
        figures.longest_gap, static_cast<double>(LongestSilence(stretch.left)) / stretch.rate);

    // Half the wanted level reads as -6.02 dB.
    const double db = 20 * std::log10(level(stretch) / wanted);
    figures.lowest_db = std::min(figures.lowest_db, db);
    figures.highest_db = std::max(figures.highest_db, db);
    figures.minutes += seconds / 60;
    if (!at_full()) {
      ADD_FAILURE() << "left full level after " << figures.minutes << " min";
      break;
    }
    // Advances by what was recorded, not by the clock, so the next stretch begins where this one
    // ended.
    from += std::chrono::duration_cast<rig::Instant::duration>(rig::Seconds(seconds));
    std::cout << "[ real run ] " << figures.minutes << " min, " << db << " dB, underruns "
              << figures.underruns << ", longest gap " << figures.longest_gap << " s" << std::endl;
  }
  return figures;
}

void ExpectNoGap(const DriveFigures& figures, double db) {
  std::cout << "[ measured ] " << figures.minutes << " min at full level: underruns "
            << figures.underruns << " (" << figures.calm_underruns << " with the machine calm)"
            << ", longest gap in the drive " << figures.longest_gap * 1000 << " ms ("
            << figures.longest_calm_gap * 1000 << " ms with the machine calm), machine stood still "
            << figures.frozen << " s, level from " << figures.lowest_db << " to "
            << figures.highest_db << " dB" << std::endl;
  EXPECT_EQ(figures.calm_underruns, 0);
  EXPECT_LE(figures.longest_calm_gap_samples, kLongestSilenceInDrive);
  EXPECT_GT(figures.lowest_db, -db);
  EXPECT_LT(figures.highest_db, db);
}

}  // namespace quorvel
