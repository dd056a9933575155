#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

// The equalisation of the measurement path, one file per analysis frame in QVUtil: the received
// spectra are divided by it bin by bin. A file holds one line per bin, "re, im" in the plain
// number text of a single, each line ending in CR LF. Unity is " 1.00001, 0" in every line.

namespace quorvel {

/// A bin of unity equalisation: very nearly 1, so that a file of it is told apart from a capture.
inline constexpr float kUnityEqualisation = 1.00001F;

/// The file of the 750 ms frame (32768 bins) or of the 1500 ms frame (65536 bins), in `folder`.
std::filesystem::path EqFilePath(const std::filesystem::path& folder, bool long_frame);
int32_t EqFileBins(bool long_frame);

/// Unity equalisation in every bin that `eq` holds: 1.00001 + 0i.
void FillUnityEqualisation(std::span<float> eq);

/// The text of a file of `bins` bins of `eq`, which holds at least 2 × `bins` elements.
std::string EqFileText(std::span<const float> eq, int32_t bins);

/// Writes bins 0 to `bins` - 1 of `eq` into `file`, atomically: on failure the file is as it was
/// and the reason is returned.
[[nodiscard]] std::error_code WriteEqFile(const std::filesystem::path& file,
                                          std::span<const float> eq, int32_t bins);

/// Why a file could not be taken.
struct EqFileFault {
  enum class Kind { kNone, kMissing, kUnreadable, kMalformed, kShort };
  Kind kind = Kind::kNone;
  int64_t line = 0;  ///< For a malformed file, the first bad line, counted from 1.

  explicit operator bool() const { return kind != Kind::kNone; }
  /// For the operator and the log, with the file's name.
  std::string Describe(const std::filesystem::path& file) const;
};

/// Reads `bins` bins from `file` into `eq`, which holds at least 2 × `bins` elements. A missing,
/// unreadable, malformed or cut file, or one with a number no single can hold, leaves `eq` as it
/// was and says why. Lines after the last bin are not read.
[[nodiscard]] EqFileFault ReadEqFile(const std::filesystem::path& file, std::span<float> eq,
                                     int32_t bins);

/// What an engine start puts into `eq`, the whole view: the file of the frame from `folder` in its
/// bins, or unity equalisation in every bin of `eq` when the file cannot be taken, together with
/// the reason, for the operator's message. In demonstration mode no file is read.
EqFileFault LoadEqualisation(const std::filesystem::path& folder, bool long_frame,
                             bool demonstration, std::span<float> eq);

/// Adds the unity file of each frame to `folder` where it is missing. Overwrites nothing; the
/// first failure is returned.
[[nodiscard]] std::error_code AddMissingEqFiles(const std::filesystem::path& folder);

}  // namespace quorvel
