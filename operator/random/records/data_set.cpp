#include "operator/random/records/data_set.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "operator/random/servo/drive.h"
#include "platform/text/items.h"
#include "platform/text/strings.h"

namespace quorvel {
namespace {

constexpr char kFreeHeader[] = "0,0,0,0,0,0,0,0,";
constexpr char kReservedItems[] = "0,0,0,";
constexpr char kTitles[] = "Cont(g),Ch1(g),Ch2(g),Drive,Freq(Hz),";
constexpr int kReservedCount = 3;
constexpr int kColumnCount = 5;

constexpr float kAnyLevel = std::numeric_limits<float>::max();

/// The blank in front also tells a stored level of zero from the "0" of a free slot. Appended in
/// place: a set has over five thousand of them, and a start writes ten sets.
void AppendItem(std::string& out, float value) {
  std::array<char, 32> digits;
  const float kept = std::isfinite(value) && value > 0 ? value : 0;
  char* const end = std::to_chars(digits.begin(), digits.end(), kept).ptr;
  std::replace(digits.begin(), end, 'e', 'E');
  out += ' ';
  out.append(digits.data(), end);
  out += ',';
}

std::string Item(float value) {
  std::string item;
  AppendItem(item, value);
  return item;
}

std::string Header(const DataSet& set) {
  if (!set.stored) return kFreeHeader;
  return Item(set.control_level) + Item(set.channel1_level) + Item(set.channel2_level) + set.time +
         ',' + set.date + ',' + kReservedItems;
}

bool Take(text::ItemReader& reader, float& value, float most = kAnyLevel) {
  const std::optional<double> number = text::ParseNumber(reader.NextText());
  if (!number || *number < 0 || *number > most) return false;
  value = static_cast<float>(*number);
  return true;
}

/// Passes over `count` items, and tells whether the line ends there.
bool SkipToLineEnd(text::ItemReader& reader, int count) {
  reader.Skip(count);
  return reader.NextText().empty() && !reader.Failed();
}

}  // namespace

std::string FormatDataSet(const DataSet& set, float spacing, DataSetLayout layout) {
  constexpr std::size_t kMostRowBytes = kColumnCount * 16 + 2;
  // The frequencies of a cleared slot of the last test are zero as well.
  if (layout == DataSetLayout::kLastTest && !set.stored) spacing = 0;

  std::string contents = Header(set) + text::kCrLf;
  contents.reserve(contents.size() + (kLastLine + 1) * kMostRowBytes);
  const auto row = [&](int line) {
    for (const LineSpectrum* column : {&set.control, &set.channel1, &set.channel2, &set.drive}) {
      AppendItem(contents, (*column)[line]);
    }
    AppendItem(contents, spacing * line);
    contents += text::kCrLf;
  };
  if (layout == DataSetLayout::kSaved) {
    contents += std::string(kTitles) + text::kCrLf;
  } else {
    row(0);
  }
  for (int line = 1; line <= kLastLine; ++line) row(line);
  return contents;
}

DataSet ParseDataSet(std::string contents, bool* damaged) {
  if (damaged) *damaged = false;
  if (contents.starts_with("0,")) return DataSet();
  const auto lost = [damaged](DataSet set) {
    if (damaged) *damaged = true;
    return set;
  };

  text::ItemReader reader(std::move(contents));
  DataSet set{.stored = true};
  // Without its levels a set cannot be told from any other.
  if (!Take(reader, set.control_level) || !Take(reader, set.channel1_level) ||
      !Take(reader, set.channel2_level)) {
    return lost(DataSet());
  }
  set.time = reader.NextText();
  set.date = reader.NextText();
  if (!SkipToLineEnd(reader, kReservedCount) || !SkipToLineEnd(reader, kColumnCount)) {
    return lost(set);
  }

  for (int line = 1; line <= kLastLine; ++line) {
    const bool whole = Take(reader, set.control[line]) && Take(reader, set.channel1[line]) &&
                       Take(reader, set.channel2[line]) &&
                       Take(reader, set.drive[line], kLoudestLine) && SkipToLineEnd(reader, 1);
    if (whole) continue;
    // Half a line would draw as a dip, and drive as one.
    set.control[line] = set.channel1[line] = set.channel2[line] = set.drive[line] = 0;
    return lost(set);
  }
  return set;
}

}  // namespace quorvel
