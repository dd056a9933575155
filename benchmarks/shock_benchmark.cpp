#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "operator/shock/analysis/response_spectrum.h"

namespace quorvel {
namespace {

// The 1/12-octave spectrum of a one-second record: the longest a graph asks for at once.
void ResponseSpectrumOfOneSecond(benchmark::State& state) {
  std::vector<double> record(44100);
  for (size_t i = 0; i < record.size(); ++i) {
    const double t = static_cast<double>(i) / 44100;
    record[i] = 10 * std::sin(2 * std::numbers::pi * 90 * t) * std::exp(-3 * t);
  }
  const SpectrumBands bands = BandsOf(ShockDomain::kTwelfthOctaveQ10);
  for (auto _ : state) {
    const ResponseSpectrum spectrum = ResponseSpectrumOf(record, bands);
    benchmark::DoNotOptimize(spectrum.peaks.data());
  }
}
BENCHMARK(ResponseSpectrumOfOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
