#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// A benchmark leaves the developer's own files alone, and needs no display.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  std::string home = std::filesystem::temp_directory_path() / "quorvel-benchmark-XXXXXX";
  if (!::mkdtemp(home.data())) return 1;
  ::setenv("QUORVEL_HOME", home.c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

  benchmark::RunSpecifiedBenchmarks();
  // An engine that is still closing may yet write a file there; what it leaves is in /tmp.
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
}
