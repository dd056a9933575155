#pragma once

#include <array>
#include <chrono>
#include <string>

#include "operator/sine/records/plot_store.h"

namespace quorvel {

/// The run at one moment. As it is made, it is a free slot.
struct SineDataSet {
  float frequency = 0;  ///< Hz
  float channel1 = 0;   ///< g peak
  float channel2 = 0;
  float control = 0;

  std::string date;
  std::string time;
  bool gain_up = false;
  float sweep_cycles = 0;
  std::chrono::seconds full_test_time{0};

  /// Numbered like those of the plot; point 0 stays empty.
  std::array<SinePoint, kLastPlotPoint + 1> points{};

  bool IsFree() const { return frequency == 0; }

  void TakePoints(const SinePlot& plot);
  /// A point that holds nothing leaves the plot's frequency there.
  void GivePoints(SinePlot& plot) const;
};

/// A saved test has column titles where the last test has a row for point 0. A free slot of the
/// last test is a column of zeros.
enum class SineSetLayout { kLastTest, kSaved };

std::string FormatSineDataSet(const SineDataSet& set, SineSetLayout layout);

/// Takes any layout. Contents that are cut give the rows before the cut; a value that no run can
/// have measured reads as 0. `damaged`, when given, tells whether the header, a row or a value was
/// lost.
SineDataSet ParseSineDataSet(std::string contents, bool* damaged = nullptr);

}  // namespace quorvel
