#include "operator/shock/analysis/noise_floor.h"

#include <gmock/gmock.h>

#include <vector>

namespace quorvel {
namespace {

constexpr int32_t kBins = 64;

void SetBin(std::vector<float>& spectrum, int32_t bin, float re, float im = 0) {
  spectrum[2 * bin] = re;
  spectrum[2 * bin + 1] = im;
}

TEST(ShockNoiseFloor, TheBandSitsAroundTheFirstLargestBinOfTheReference) {
  std::vector<float> target(2 * kBins);
  // A silent reference still gives a band, at the first bin searched.
  EXPECT_EQ(TargetPeakBin(target, kBins - 1), 1);
  EXPECT_EQ(NoiseBandAround(1).low, 0);
  EXPECT_EQ(NoiseBandAround(1).high, 1);

  SetBin(target, 10, 3, 4);  // magnitude 5
  SetBin(target, 20, 0, -5);
  SetBin(target, 40, 9);  // beyond the bins searched
  EXPECT_EQ(TargetPeakBin(target, 30), 10);
  const NoiseBand band = NoiseBandAround(10);
  EXPECT_EQ(band.low, 7);
  EXPECT_EQ(band.high, 15);

  // The long frame's search reaches bin 32768, which no 16-bit index holds.
  std::vector<float> wide(2 * 32769);
  SetBin(wide, 32768, 1);
  EXPECT_EQ(TargetPeakBin(wide, PeakSearchEnd(65536)), 32768);
  EXPECT_EQ(NoiseBandAround(32768).low, 22937);
  EXPECT_EQ(NoiseBandAround(32768).high, 49152);
}

TEST(ShockNoiseFloor, TheControlNoiseFollowsTheControlMode) {
  std::vector<float> one(2 * kBins);
  std::vector<float> two(2 * kBins);
  for (int32_t bin = 0; bin < kBins; ++bin) {
    SetBin(one, bin, 0, 2);  // channel 1 reads 2 counts in every bin, channel 2 reads 6
    SetBin(two, bin, 6);
  }
  const NoiseBand band{4, 7};  // four bins
  constexpr double kG = 0.00386 / 32768;
  struct Case {
    ControlMode control;
    double per_bin;
  };
  for (const Case& c : {Case{ControlMode::kChannel1, 2}, Case{ControlMode::kChannel2, 6},
                        Case{ControlMode::kAverage, 4}, Case{ControlMode::kExtremal, 6}}) {
    EXPECT_NEAR(ControlNoiseSum(one, two, c.control, band), 4 * c.per_bin * kG, 1e-15)
        << static_cast<int>(c.control);
  }
  // A span that ends inside the band counts as silent beyond it.
  EXPECT_NEAR(ControlNoiseSum(std::span(one).first(12), two, ControlMode::kChannel1, band),
              2 * 2 * kG, 1e-15);
}

TEST(ShockNoiseFloor, TheReferenceMustStandTwentyTimesAboveTheFloor) {
  std::vector<float> target(2 * kBins);
  SetBin(target, 3, 32768 * 3);
  SetBin(target, 4, 0, 32768 * 6);
  EXPECT_DOUBLE_EQ(TargetBandLevel(target, {3, 4}), 3);

  // A silent input is raised to the least floor, which a faint reference still clears.
  EXPECT_DOUBLE_EQ(NoiseFloorOf(0, 0), kLeastNoiseFloor);
  EXPECT_TRUE(QuietEnough(2e-6, NoiseFloorOf(0, 0)));
  EXPECT_FALSE(QuietEnough(1.9e-6, NoiseFloorOf(0, 0)));
  EXPECT_DOUBLE_EQ(NoiseFloorOf(0.1, 0.3), 0.2);
  EXPECT_TRUE(QuietEnough(4, 0.2));
  EXPECT_FALSE(QuietEnough(3.99, 0.2));
}

}  // namespace
}  // namespace quorvel
