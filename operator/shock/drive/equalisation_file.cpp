/*
 * Turns equalisation spectra into text files and back, as pairs of real and imaginary floats, one
 * pair a line. At an engine start LoadEqualisation picks the file by frame length, ReadEqFile
 * parses it, and a fault there makes it fill the view with unity instead. Writing runs the other
 * way: EqFileText makes the text and WriteEqFile hands it to the host to replace the file.
 * AddMissingEqFiles uses that path to put unity files where none exist.
 */
#include "operator/shock/drive/equalisation_file.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/host/files.h"
#include "platform/text/numbers.h"
#include "platform/text/strings.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kShortFrameBins = 32768;
constexpr int32_t kLongFrameBins = 65536;

/// A part that a single holds, and nothing else.
std::optional<float> PartOf(std::string_view text) {
  const std::optional<double> number = text::ParseNumber(text);
  // This comes before the cast because converting a double outside the range of float is
  // undefined: 1e39 is refused here. NaN needs the finite check, since it compares false with the
  // limit.
  if (!number || !std::isfinite(*number) || std::abs(*number) > std::numeric_limits<float>::max()) {
    return std::nullopt;
  }
  return static_cast<float>(*number);
}

}  // namespace

fs::path EqFilePath(const fs::path& folder, bool long_frame) {
  return folder / (long_frame ? "Eq15" : "Eq08");
}

int32_t EqFileBins(bool long_frame) { return long_frame ? kLongFrameBins : kShortFrameBins; }

void FillUnityEqualisation(std::span<float> eq) {
  // An odd last element has no partner and stays as it was: of 5 elements, 0 to 3 are written.
  for (size_t i = 0; i + 1 < eq.size(); i += 2) {
    eq[i] = kUnityEqualisation;
    eq[i + 1] = 0;
  }
}

std::string EqFileText(std::span<const float> eq, int32_t bins) {
  // A negative count becomes 0 before the cast, which would otherwise make it huge.
  const size_t count = std::min(static_cast<size_t>(std::max(bins, 0)), eq.size() / 2);
  std::string file;
  file.reserve(count * 16);
  for (size_t i = 0; i < count; ++i) {
    file += text::Str(eq[2 * i]);
    file += ',';
    file += text::Str(eq[2 * i + 1]);
    file += text::kCrLf;
  }
  return file;
}

std::error_code WriteEqFile(const fs::path& file, std::span<const float> eq, int32_t bins) {
  // Refused here because EqFileText would quietly write fewer lines, and ReadEqFile would then
  // find the file short.
  if (bins < 0 || eq.size() / 2 < static_cast<size_t>(bins)) {
    return make_error_code(std::errc::invalid_argument);
  }
  return host::ReplaceFile(file, EqFileText(eq, bins));
}

std::string EqFileFault::Describe(const fs::path& file) const {
  const std::string name = file.string();
  switch (kind) {
    case Kind::kNone: return {};
    case Kind::kMissing: return "The equalization file " + name + " is missing.";
    case Kind::kUnreadable: return "The equalization file " + name + " cannot be read.";
    case Kind::kMalformed:
      return "The equalization file " + name + " is damaged at line " + std::to_string(line) + ".";
    case Kind::kShort: return "The equalization file " + name + " ends too soon.";
  }
  return {};
}

EqFileFault ReadEqFile(const fs::path& file, std::span<float> eq, int32_t bins) {
  using Kind = EqFileFault::Kind;
  std::error_code error;
  // False means either absent or not to be determined; only the error code tells the two apart.
  if (!fs::exists(file, error)) return {error ? Kind::kUnreadable : Kind::kMissing};
  const std::optional<std::string> contents = host::ReadFile(file);
  if (!contents) return {Kind::kUnreadable};
  if (bins < 0 || eq.size() / 2 < static_cast<size_t>(bins)) return {Kind::kShort};

  const std::vector<std::string_view> lines = text::Lines(*contents);
  if (lines.size() < static_cast<size_t>(bins)) return {Kind::kShort};
  // Parsed apart from the caller's span, so a bad line halfway leaves no mixture of old and new
  // bins.
  std::vector<float> read(2 * static_cast<size_t>(bins));
  for (size_t i = 0; i < static_cast<size_t>(bins); ++i) {
    const std::string_view line = lines[i];
    const size_t comma = line.find(',');
    const std::optional<float> re = PartOf(line.substr(0, comma));
    // Without a comma the whole line went to the real part, so the missing imaginary part marks it
    // malformed.
    const std::optional<float> im =
        comma == line.npos ? std::nullopt : PartOf(line.substr(comma + 1));
    if (!re || !im) return {Kind::kMalformed, static_cast<int64_t>(i) + 1};
    read[2 * i] = *re;
    read[2 * i + 1] = *im;
  }
  std::ranges::copy(read, eq.begin());
  return {};
}

EqFileFault LoadEqualisation(const fs::path& folder, bool long_frame, bool demonstration,
                             std::span<float> eq) {
  if (demonstration) {
    FillUnityEqualisation(eq);
    return {};
  }
  const EqFileFault fault = ReadEqFile(EqFilePath(folder, long_frame), eq, EqFileBins(long_frame));
  // Covers the whole span, also beyond the bins of a short frame.
  if (fault) FillUnityEqualisation(eq);
  return fault;
}

std::error_code AddMissingEqFiles(const fs::path& folder) {
  for (const bool long_frame : {false, true}) {
    const fs::path file = EqFilePath(folder, long_frame);
    std::error_code error;
    // A file that exists is skipped whatever it holds, so a damaged one is not replaced.
    if (fs::exists(file, error)) continue;
    if (error) return error;
    std::vector<float> unity(2 * static_cast<size_t>(EqFileBins(long_frame)));
    FillUnityEqualisation(unity);
    if ((error = WriteEqFile(file, unity, EqFileBins(long_frame)))) return error;
  }
  return {};
}

}  // namespace quorvel
