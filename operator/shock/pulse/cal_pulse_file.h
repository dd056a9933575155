#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The calibration pulse that an installation may supply in place of the built-in one: a text file,
// one sample of the pulse frame to a line, "target, drive", at 44.1 samples per ms. No header. The
// program never writes it.

namespace quorvel {

/// `QVUtil/TPCalPulse.dat` in the application folder.
std::filesystem::path CalPulseFile();

/// A load sets this many samples of each series: the file's records, then zeros.
inline constexpr size_t kCalPulseSpan = 65536;
/// Records after these are not read.
inline constexpr size_t kCalPulseRecords = kCalPulseSpan - 1;

/// The two columns, as they stand in the file.
struct CalPulse {
  std::vector<float> target;
  std::vector<float> drive;
};

/// Why a file cannot serve: a sentence for the operator.
struct CalPulseFault {
  std::string reason;
};

/// Takes the whole text or nothing. Each line holds two numbers and a comma between them, and ends
/// with a line end; blanks around them and blank lines at the end are allowed.
std::variant<CalPulse, CalPulseFault> ParseCalPulse(std::string_view contents);

std::variant<CalPulse, CalPulseFault> ReadCalPulse(const std::filesystem::path& file);

/// Lays the pulse over the two series, multiplying the target by `target_scale` and the drive by
/// `drive_scale`, and zeroes the rest of their first `kCalPulseSpan` samples. The series are the
/// caller's and hold at least that many; nothing after that is touched.
void LoadCalPulse(const CalPulse& pulse, float target_scale, float drive_scale,
                  std::span<float> target, std::span<float> drive);

}  // namespace quorvel
