// The table's tones, counted from samples that come in pieces.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/operator/sine/run/tones.h"

namespace quorvel {
namespace {

TEST(SineTones, ComeOutTheSameHoweverTheSamplesArriveInPieces) {
  // A still start, then a tone swept from 15 to 25 Hz whose level swings, as the table's does near
  // a mode: a piece may end anywhere, between the samples that a rise through zero lies between
  // or inside a tone not yet ended.
  constexpr int kRate = 44100;
  rig::Recording whole{.rate = kRate};
  std::vector<double>& g = whole.g[0];
  g.assign(kRate / 10, 0);
  for (int i = 0; i < 3 * kRate; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double phase = 2 * std::numbers::pi * (15 * t + 10 * t * t / 6);
    g.push_back((1 + 0.3 * std::sin(2 * std::numbers::pi * 0.7 * t)) * std::sin(phase));
  }
  const std::vector<Tone> expected = TonesOf(whole, 1);
  ASSERT_GT(expected.size(), 30u);

  ToneCounter counter(kRate);
  const size_t pieces[] = {1, 2, 3, 997, 4410, 30011};
  for (size_t from = 0, piece = 0; from < g.size(); from += pieces[piece++ % std::size(pieces)]) {
    counter.Add(std::span(g).subspan(from).first(
        std::min(pieces[piece % std::size(pieces)], g.size() - from)));
  }
  ASSERT_EQ(counter.Tones().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(counter.Tones()[i].seconds, expected[i].seconds) << i;
    EXPECT_EQ(counter.Tones()[i].hz, expected[i].hz) << i;
    EXPECT_EQ(counter.Tones()[i].g, expected[i].g) << i;
  }
}

}  // namespace
}  // namespace quorvel
