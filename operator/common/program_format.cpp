#include "operator/common/program_format.h"

#include <algorithm>
#include <span>

#include "operator/common/notes.h"
#include "operator/common/program_layout.h"
#include "platform/text/items.h"
#include "platform/text/strings.h"

namespace quorvel {
namespace {

using text::Value;

/// Random files from this many lines up to one short of the current layout lack the schedule.
constexpr size_t kShortestRandomWithoutSchedule = 247;

/// The oldest random files lack the shock force, and their alarm parameters mean nothing.
enum class Age { kRecent, kOldest };

/// `unreadable` gets the first line that is no item at all, such as NaN or inf.
std::optional<Items> DecodeLines(std::string_view contents, std::string& unreadable) {
  const std::optional<std::string> joined = JoinLines(contents);
  if (!joined) return std::nullopt;
  const std::vector<std::string_view> lines = text::Lines(*joined);
  Items items;
  for (const std::string_view line : lines) {
    std::optional<Value> item = text::DecodeItem(line);
    if (!item) {
      unreadable = text::Trim(line);
      return std::nullopt;
    }
    items.push_back(*std::move(item));
  }

  // Only the notes, the last text of every layout, may span lines. Any other text that does has
  // lost its closing quote and swallowed the items after it.
  const size_t as_written = std::ranges::mismatch(lines, text::Lines(contents)).in1 - lines.begin();
  for (size_t later = as_written + 1; later < items.size(); ++later) {
    if (items[later].IsText()) return std::nullopt;
  }

  // No layout ends with an empty item, but a text editor may have added one.
  while (!items.empty() && items.back().IsEmpty()) items.pop_back();
  return items;
}

std::string WhereANumberBelongs(std::string_view shown) {
  return "It holds " + std::string(shown) + " where a number belongs that its entry takes.";
}

bool IsPolarity(const Value& item) { return item == "N" || item == "I"; }

/// Moves the items of a file in any layout to their places in the current one. A place that the
/// file does not fill keeps what it held.
class Arrangement {
 public:
  Arrangement(TestKind kind, const Items& file, Items current)
      : kind_(kind), layout_(LayoutOf(kind)), rest_(file), items_(std::move(current)) {}

  /// Nothing when the file ends too early or too late to be of that age.
  std::optional<Items> Arrange(Age age) && {
    if (!TakeThroughParameters(age) || !TakeSystemAndLabels(age) || !TakeTail()) {
      return std::nullopt;
    }
    return std::move(items_);
  }

 private:
  bool Take(size_t place, size_t count) {
    if (rest_.size() < count) return false;
    std::ranges::copy(rest_.first(count), items_.begin() + place);
    rest_ = rest_.subspan(count);
    return true;
  }

  void Put(size_t place, std::initializer_list<Value> items) {
    std::ranges::copy(items, items_.begin() + place);
  }

  bool TakeThroughParameters(Age age) {
    const size_t lines = rest_.size();
    const bool no_schedule =
        lines < layout_.size &&
        (kind_ == TestKind::kSine ||
         (kind_ == TestKind::kRandom && lines >= kShortestRandomWithoutSchedule));
    if (!Take(0, no_schedule ? layout_.parameters + kScheduleItem : layout_.system)) return false;
    if (age == Age::kOldest) Put(layout_.parameters + kAlarmsItem, {1, 0, 1});
    // A current file that has lost a line is just as long as one without the schedule.
    return !no_schedule || ParametersAreInPlace();
  }

  bool ParametersAreInPlace() const {
    const auto parameters = std::span(items_).subspan(layout_.parameters);
    const auto is_time = [&](size_t place) {
      return parameters[place].IsText() || parameters[place].IsEmpty();
    };
    if (kind_ == TestKind::kSine) return is_time(kRunTimeItem);
    const Value& alarms = parameters[kAlarmsItem];
    return is_time(kRunTimeItem) && is_time(kOnTimeItem) && is_time(kOffTimeItem) &&
           (alarms.IsFlag() || alarms == 0 || alarms == 1);
  }

  bool TakeSystemAndLabels(Age age) {
    Put(layout_.system + kShockForceItem, {"0", "N", "", "", "", ""});
    if (!Take(layout_.system, age == Age::kOldest ? kShockForceItem : kPolarityItem)) return false;

    if (!rest_.empty() && IsPolarity(rest_.front())) {
      if (!Take(layout_.system + kPolarityItem, kSystemItems - kPolarityItem)) return false;
    } else if (rest_.size() > 1 && IsPolarity(rest_[1])) {
      // No date reads like that: this is a newer file, cut inside its vibration system.
      return false;
    }
    return Take(layout_.Labels(), layout_.Force() - layout_.Labels());
  }

  /// Older files end after the notes, or after the force items.
  bool TakeTail() {
    if (kind_ == TestKind::kShock) return rest_.empty();

    Put(layout_.Force(), {false});
    // Force limiting that is on, in a file that ends before the limit, must not pass for off.
    if (rest_.size() == 1) return rest_.front() == false && TakeGraphs({});
    if (!rest_.empty()) Take(layout_.Force(), layout_.WideGraphs() - layout_.Force());
    return TakeGraphs(rest_);
  }

  bool TakeGraphs(std::span<const Value> graphs) {
    if (graphs.size() > layout_.size - layout_.WideGraphs()) return false;
    if (kind_ == TestKind::kSine) WidenSineGraphs(items_);
    std::ranges::copy(graphs, items_.begin() + layout_.WideGraphs());
    return true;
  }

  TestKind kind_;
  ProgramLayout layout_;
  std::span<const Value> rest_;
  Items items_;
};

}  // namespace

std::string FormatProgram(TestKind kind, const TestProgram& program) {
  std::string contents;
  for (const Value& item : ItemsOf(kind, program)) contents += text::EncodeItem(item) + text::kCrLf;
  return contents;
}

std::string MisfitText(const Value& item) {
  const std::string shown = item.IsText() ? "\"" + item.Text() + "\"" : text::EncodeItem(item);
  return WhereANumberBelongs(shown);
}

std::optional<TestProgram> ParseProgram(TestKind kind, std::string_view contents,
                                        const TestProgram& current, std::string* why) {
  std::string unreadable;
  const std::optional<Items> file = DecodeLines(contents, unreadable);
  if (!file) {
    if (why && !unreadable.empty()) *why = WhereANumberBelongs(unreadable);
    return std::nullopt;
  }

  // The layout that a file fits is the one whose misfit tells what is wrong with it.
  std::optional<Value> misfit;
  const auto read_as = [&](Age age) -> std::optional<TestProgram> {
    std::optional<Items> items = Arrangement(kind, *file, ItemsOf(kind, current)).Arrange(age);
    if (!items) return std::nullopt;
    return WithItems(kind, current, *std::move(items), misfit ? nullptr : &misfit);
  };
  std::optional<TestProgram> program = read_as(Age::kRecent);
  if (!program && kind == TestKind::kRandom) program = read_as(Age::kOldest);
  if (!program && misfit && why) *why = MisfitText(*misfit);
  return program;
}

}  // namespace quorvel
