#pragma once

#include <optional>
#include <string>

#include "operator/random/reference/spectrum.h"

namespace quorvel {

/// The run at one moment. As it is made, it is a free slot.
struct DataSet {
  bool stored = false;

  // In g rms.
  float control_level = 0;
  float channel1_level = 0;
  float channel2_level = 0;

  std::string time;
  std::string date;

  LineSpectrum control{};
  LineSpectrum channel1{};
  LineSpectrum channel2{};
  LineSpectrum drive{};  ///< Magnitudes, as the engine takes them.

  bool operator==(const DataSet&) const = default;
};

/// A saved test has column titles where the last test has a row for line 0.
enum class DataSetLayout { kLastTest, kSaved };

/// `spacing` is in Hz per line. Every value reads back exactly.
std::string FormatDataSet(const DataSet& set, float spacing, DataSetLayout layout);

/// Takes either layout. Contents that are cut, or that hold what no run can have measured, give
/// the header and the whole lines before the fault, and the lines after it are left at 0.
/// `damaged`, when given, tells whether anything was lost.
DataSet ParseDataSet(std::string contents, bool* damaged = nullptr);

}  // namespace quorvel
