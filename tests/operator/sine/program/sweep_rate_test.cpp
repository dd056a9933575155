/*
 * Checks how a typed sweep rate becomes the stored one, and which rates are offered for a profile.
 * The first test passes text through EnterRate, then LimitRate, and reads the result back with
 * RateText; the second compares the lists of RateChoices. Both take their profile from Band and
 * walk a table of cases.
 */
#include "operator/sine/program/sweep_rate.h"

#include <gmock/gmock.h>

#include "platform/text/strings.h"

namespace quorvel {
namespace {

using enum SwpMode;
using enum SwpRateUnit;
using enum RateFault;

// A start of 0 stands for a profile without break points. Equal ends still give two points, but a
// band of zero width, in which no sweep cycle exists.
std::vector<BreakPoint> Band(float from, float to) {
  if (from == 0) return {};
  return {{from, 0, 1}, {to, 0, 1}};
}

// The stored rate is in octaves per minute for kLog, in Hz per second for kLinear and in seconds
// of dwell for the step modes. A cycle goes up and back: 20 to 80 Hz is 2 octaves, so 2 cycles a
// minute are 2 * 2 * 2 = 8. On the linear sweep, 2 * 60 Hz in 4 minutes are 0.5 Hz per second.
TEST(SineSweepRate, AnEntryIsConvertedAndLimited) {
  struct Case {
    SwpMode mode;
    SwpRateUnit unit;
    float from, to;
    const char* typed;
    double stored;
    const char* shown;
    std::optional<RateFault> fault;
  };
  // The rate is 1 beforehand.
  const Case cases[] = {
      {kLog, kInverseRate, 20, 2000, "0.5", 2, ".500"},
      {kLog, kInverseRate, 20, 2000, "0.05", 10, ".100", kTooFast},
      {kLog, kInverseRate, 20, 2000, "  0.1 <", 10, ".100"},
      {kLog, kCyclesPerMinute, 20, 80, "2", 8, "2.0000"},
      {kLog, kCyclesPerMinute, 20, 20, "2", 1, "Inf.", kNoCycle},
      {kLog, kMinutesPerCycle, 0, 0, "2", 1, "0.000", kNoCycle},
      {kLog, kRate, 20, 2000, "Inf.", 1, "1.000", kTooSlow},
      {kLinear, kRate, 10, 100, "1.15", 1.15, "1.150"},
      {kLinear, kRate, 10, 100, "1.2", 1.1, "1.100", kTooFast},
      {kLinear, kRate, 0, 0, "3", 3, "3.000"},
      {kLinear, kInverseRate, 10, 100, "4", 0.25, "4.000"},
      {kLinear, kMinutesPerCycle, 20, 80, "4", 0.5, "4.000"},
      {kLinear, kCyclesPerMinute, 20, 80, "0.25", 0.5, "0.2500"},
      {kStepBreakPoint, kSeconds, 5, 100, "1", 2, "2.000", kDwellTooShort},
      {kStepBreakPoint, kSeconds, 20, 100, "0.8", 1, "1.000", kDwellTooShort},
      {kStepBreakPoint, kSeconds, 0, 0, "5000", 999, "999"},
      {kStep1Hz, kMinutes, 20, 100, "0.5", 30, "0.50"},
      {kCalibrate, kSeconds, 20, 100, "0.5", 1, "1.00"},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(&entry - cases);
    ProgramSettings settings{
        .sweep_mode = entry.mode, .sweep_rate = 1, .sweep_rate_unit = entry.unit};
    const std::vector<BreakPoint> band = Band(entry.from, entry.to);
    const std::optional<RateFault> refused = EnterRate(settings, entry.typed, band);
    // LimitRate runs here only if EnterRate refused nothing. The last check of the loop calls it
    // once more, because a rate that has been limited must then need no further change.
    EXPECT_EQ(refused ? refused : LimitRate(settings, band), entry.fault);
    EXPECT_NEAR(settings.sweep_rate, entry.stored, 1e-6);
    EXPECT_EQ(RateText(settings, band), entry.shown);
    EXPECT_EQ(LimitRate(settings, band), std::nullopt);
  }
}

TEST(SineSweepRate, TheListsEndAtWhatTheProfileAllows) {
  // From 20 to 2000 Hz and back is 13.29 octaves. At the limit of 10 octaves a minute that takes
  // 1.33 minutes, which ends the first list, or gives 0.753 cycles a minute, which begins the
  // second.
  const std::tuple<SwpMode, SwpRateUnit, float, const char*> cases[] = {
      {kLog, kMinutesPerCycle, 20, "100.0|50.0|20.0|10.0|5.0|2.0|1.3289 <|"},
      {kLog, kCyclesPerMinute, 20, "0.753 >|0.50|0.20|0.10|0.05|0.02|0.01|"},
      {kLog, kCyclesPerMinute, 2000, ""},
      {kLinear, kRate, 20, "2.200 >|2.00|1.00|0.50|0.20|0.10|0.05|0.02|"},
      {kLinear, kInverseRate, 20, "50.00|20.00|10.00|5.00|2.00|1.00|0.50|0.45 <|"},
      {kLinear, kInverseRate, 0, "50.00|20.00|10.00|5.00|"},
      {kLinear, kMinutesPerCycle, 20, "100.00|50.00|30.000 <|"},
      {kLinear, kCyclesPerMinute, 20, "0.033 >|0.02|0.01|"},
      {kStepBreakPoint, kSeconds, 8, "500.0|200.0|100.0|50.0|20.0|10.0|5.0|2.0|"},
  };
  for (const auto& [mode, unit, from, expected] : cases) {
    std::string list;
    for (const std::string& choice :
         RateChoices({.sweep_mode = mode, .sweep_rate_unit = unit}, Band(from, 2000))) {
      list.append(text::Trim(choice)).append("|");
    }
    EXPECT_EQ(list, expected);
  }
}

}  // namespace
}  // namespace quorvel
