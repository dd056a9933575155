/*
 * Times the forward transform of a block of noise and the making of random drive frames, each
 * called directly in the benchmark's own process. Inputs are prepared ahead of the timed loops,
 * and DoNotOptimize keeps the results from being discarded as unused.
 */
#include <benchmark/benchmark.h>

#include <ctime>

#include "engine/dsp/fft.h"
#include "engine/dsp/random_numbers.h"
#include "engine/dsp/random_synthesizer.h"

namespace dravek {
namespace {

void FftOfPoints(benchmark::State& state) {
  RandomNumbers random(1);
  std::vector<Complex> noise(state.range(0));
  for (Complex& point : noise) point = {random.UniformNonZero(-1, 1), random.UniformNonZero(-1, 1)};

  // Declared outside the loop so that its storage is reused: the timing includes a copy for each
  // pass, but not a fresh allocation.
  std::vector<Complex> points;
  for (auto _ : state) {
    points = noise;  // Transformed again and again, they would overflow.
    Fft(points, Direction::kForward);
    benchmark::DoNotOptimize(points.data());
  }
}
BENCHMARK(FftOfPoints)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);

void RandomFrame(benchmark::State& state) {
  std::vector<Frame> frame(state.range(0));
  const RandomDriveSettings settings{.KurtTarget = static_cast<float>(state.range(1)),
                                     .KurtFreq = 1900};
  RandomSynthesizer synthesizer(frame.size(), 1);
  LineTable table;
  table.fill(100);
  synthesizer.SetDriveTable(table);

  const std::clock_t start = std::clock();
  for (auto _ : state) {
    synthesizer.SynthRandomFrame(frame, settings);
    benchmark::DoNotOptimize(frame.data());
  }
  const double making = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  // The seconds of output that all the frames would fill. At 100 % a frame would take as much
  // processor time to make as it lasts.
  const double playing = static_cast<double>(state.iterations()) * frame.size() / kRandomRate;
  state.counters["%_of_play_time"] = 100 * making / playing;
}
BENCHMARK(RandomFrame)
    ->ArgNames({"samples", "kurtosis"})
    ->ArgsProduct({{4096, 16384}, {3, 5}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dravek
