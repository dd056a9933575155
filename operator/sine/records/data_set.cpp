#include "operator/sine/records/data_set.h"

#include <cmath>
#include <limits>

#include "platform/text/items.h"
#include "platform/text/numbers.h"
#include "platform/text/rounding.h"
#include "platform/text/strings.h"
#include "platform/text/times.h"

namespace quorvel {
namespace {

using text::kCrLf;

constexpr char kTitles[] = "Freq(Hz),Ch1(g),Ch2(g),Cont(g),Drive,";
constexpr int kHeaderItems = 11;
constexpr int kSpareHeaderItems = 2;
constexpr int kColumns = 5;
/// Every line ends with a comma, and so with an empty item.
constexpr int kLineEnd = 1;

std::string Repeated(std::string_view text, int count) {
  std::string all;
  for (int done = 0; done < count; ++done) all += text;
  return all;
}

std::string Item(float value) { return text::Str(std::isfinite(value) ? value : 0) + ','; }

std::string Header(const SineDataSet& set) {
  if (set.IsFree()) return Repeated("0,", kHeaderItems);
  return Item(set.frequency) + Item(set.channel1) + Item(set.channel2) + Item(set.control) +
         set.date + ',' + set.time + ',' + (set.gain_up ? "Up," : "Dn,") +
         text::Plain(set.sweep_cycles) + ',' + text::Hms(set.full_test_time) + ',' +
         Repeated(",", kSpareHeaderItems);
}

std::string Row(const SinePoint& point) {
  return Item(point.frequency) + Item(point.channel1) + Item(point.channel2) + Item(point.control) +
         Item(point.drive);
}

/// A value that no run can have measured (a word, a negative, non-finite or huge number) reads
/// as 0, and the set counts as damaged.
float NextValue(text::ItemReader& reader, bool& garbled) {
  const std::optional<double> value = text::ParseNumber(reader.NextText());
  if (value && *value >= 0 && *value < std::numeric_limits<float>::max()) {
    return static_cast<float>(*value);
  }
  garbled = true;
  return 0;
}

}  // namespace

void SineDataSet::TakePoints(const SinePlot& plot) {
  for (int point = kFirstPlotPoint; point <= kLastPlotPoint; ++point) points[point] = plot[point];
}

void SineDataSet::GivePoints(SinePlot& plot) const {
  for (int point = kFirstPlotPoint; point <= kLastPlotPoint; ++point) {
    const bool empty = points[point].frequency == 0;
    plot[point] = empty ? SinePoint{.frequency = plot[point].frequency} : points[point];
  }
}

std::string FormatSineDataSet(const SineDataSet& set, SineSetLayout layout) {
  const bool saved = layout == SineSetLayout::kSaved;
  if (set.IsFree() && !saved) {
    return Repeated("0\r\n", kHeaderItems + kColumns * (kLastPlotPoint + 1));
  }
  std::string contents = Header(set) + kCrLf + (saved ? kTitles : Row({})) + kCrLf;
  for (int point = kFirstPlotPoint; point <= kLastPlotPoint; ++point) {
    contents += Row(set.points[point]) + kCrLf;
  }
  return contents;
}

SineDataSet ParseSineDataSet(std::string contents, bool* damaged) {
  // A free slot begins with a frequency of 0; any other that reads as free has lost its header.
  const bool looks_free = contents.starts_with('0');
  bool cut = false;
  bool garbled = false;
  const auto report = [&] {
    if (damaged) *damaged = cut || garbled;
  };
  text::ItemReader reader(std::move(contents));
  SineDataSet set{
      .frequency = NextValue(reader, garbled),
      .channel1 = NextValue(reader, garbled),
      .channel2 = NextValue(reader, garbled),
      .control = NextValue(reader, garbled),
      .date = reader.NextText(),
      .time = reader.NextText(),
      .gain_up = reader.NextText() == "Up",
      .sweep_cycles = text::ToSingle(reader.NextNumber()),
      .full_test_time = text::ParseHms(reader.NextText()).value_or(std::chrono::seconds())};
  reader.Skip(kSpareHeaderItems + kLineEnd);
  if (set.IsFree() || reader.Failed()) {
    cut = !looks_free || (reader.Failed() && !set.IsFree());
    // What follows the 0 of a free slot is not read, so it cannot have been lost.
    if (!cut) garbled = false;
    report();
    return {};
  }

  reader.Skip(kColumns + kLineEnd);
  for (int point = kFirstPlotPoint; point <= kLastPlotPoint; ++point) {
    const SinePoint row{NextValue(reader, garbled), NextValue(reader, garbled),
                        NextValue(reader, garbled), NextValue(reader, garbled),
                        NextValue(reader, garbled)};
    // Without its end, a row's last number may have lost its exponent.
    if (!reader.NextText().empty() || reader.Failed()) {
      cut = true;
      break;
    }
    set.points[point] = row;
  }
  report();
  return set;
}

}  // namespace quorvel
