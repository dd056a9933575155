#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "operator/shock/drive/equalisation_file.h"
#include "operator/shock/pulse/cal_pulse_file.h"
#include "operator/shock/records/record.h"
#include "platform/host/files.h"
#include "tests/support/mutations.h"
#include "tests/support/sandbox.h"

// The shock files that a cut transfer, a bad disk or a text editor have damaged: each is refused,
// with what it would replace left as it was, or gives only what the screens and the engine can use.

namespace quorvel {
namespace {

using support::Mutants;

bool AllFinite(std::span<const float> samples) {
  return std::ranges::all_of(samples, [](float sample) { return std::isfinite(sample); });
}

TEST(DamagedEqualisationFiles, AreRefusedAndTheEqualisationInForceStays) {
  // A short frame keeps the cases quick; the reader is the same for every length.
  constexpr int32_t kBins = 48;
  std::vector<float> captured(2 * kBins);
  for (size_t i = 0; i < captured.size(); ++i) captured[i] = 0.5F + 0.01F * float(i);
  const std::filesystem::path file = support::Sandbox() / "Eq";
  const std::string good = EqFileText(captured, kBins);

  for (const auto& [what, contents, cut] : Mutants(good, 60)) {
    SCOPED_TRACE(what);
    ASSERT_FALSE(host::ReplaceFile(file, contents));
    std::vector<float> eq(2 * kBins + 2, 7.0F);
    const std::vector<float> before = eq;
    if (ReadEqFile(file, eq, kBins)) {
      EXPECT_EQ(eq, before);
      continue;
    }
    // Only a cut inside the last number, or after the last bin's line, can still be read.
    if (cut) {
      EXPECT_GE(contents.size(), good.size() - 12);
    }
    EXPECT_TRUE(AllFinite(eq));
    EXPECT_EQ(eq.back(), 7.0F) << "Past the last bin.";
  }
}

TEST(DamagedCalibrationPulseFiles, AreRefusedWithAReasonOrGiveSamplesThatCanBePlayed) {
  std::string good;
  for (int sample = 0; sample < 60; ++sample) {
    good += std::to_string(sample % 7) + ".25, " + std::to_string(-(sample % 5)) + ".5\r\n";
  }
  for (const auto& [what, contents, cut] : Mutants(good, 70)) {
    SCOPED_TRACE(what);
    const auto read = ParseCalPulse(contents);
    if (const auto* fault = std::get_if<CalPulseFault>(&read)) {
      EXPECT_FALSE(fault->reason.empty());
      continue;
    }
    // A cut at a line end leaves a shorter pulse that reads like one; any other cut is refused.
    if (cut) {
      EXPECT_TRUE(contents.empty() || contents.back() == '\n') << "Cut inside a line.";
    }
    const CalPulse& pulse = std::get<CalPulse>(read);
    ASSERT_EQ(pulse.target.size(), pulse.drive.size());
    EXPECT_LE(pulse.target.size(), kCalPulseRecords);
    EXPECT_TRUE(AllFinite(pulse.target));
    EXPECT_TRUE(AllFinite(pulse.drive));
  }
}

TEST(DamagedShockRecords, AreRefusedWholeOrReadWithinTheViews) {
  constexpr size_t kViews = 64;
  const std::vector<float> channel(40, 259.07F), drive(40, -130);
  const std::string series =
      FormatSeriesFile({.TsEnd = 39, .FtPulses = 3, .PulsePol = -1}, {}, {channel, channel, drive});
  for (const auto& [what, contents, cut] : Mutants(series, 80)) {
    SCOPED_TRACE(what);
    const auto read = ParseSeriesFile(contents, kViews);
    if (const auto* fault = std::get_if<SeriesFault>(&read)) {
      EXPECT_FALSE(fault->reason.empty());
      continue;
    }
    EXPECT_FALSE(cut) << "A cut file passed for a whole one.";
    const SeriesFile& file = std::get<SeriesFile>(read);
    for (const std::vector<float>* samples : {&file.channel1, &file.channel2, &file.drive}) {
      EXPECT_LE(samples->size(), kViews);
      EXPECT_TRUE(AllFinite(*samples));
    }
    EXPECT_GE(file.summary.FtPulses, 0);
    EXPECT_GE(file.summary.full_test_time.count(), 0);
    EXPECT_TRUE(file.summary.PulsePol == 1 || file.summary.PulsePol == -1);
  }

  ShockHeader fresh;
  fresh.fill("fresh");
  ShockHeader header = fresh;
  header[1] = " Bracket, rev 2";
  for (const auto& [what, contents, cut] : Mutants(FormatHeaderFile(header, "A note"), 81)) {
    SCOPED_TRACE(what);
    const std::string annotation = ParseHeaderFile(contents, fresh).annotation;
    // A note that lost its end would show a fragment as if the operator had written it.
    if (cut) {
      EXPECT_TRUE(annotation.empty() || annotation == "A note") << annotation;
    }
  }
  for (const auto& [what, contents, cut] : Mutants(FormatLogFile("\r\n  3/7/26, Start"), 82)) {
    SCOPED_TRACE(what);
    // The log's own quotes are stored as apostrophes, so these two are its ends.
    if (std::ranges::count(contents, '"') < 2) {
      EXPECT_EQ(ParseLogFile(contents), std::nullopt);
    }
  }
}

}  // namespace
}  // namespace quorvel
