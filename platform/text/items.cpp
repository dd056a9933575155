#include "platform/text/items.h"

#include <algorithm>
#include <cmath>

#include "platform/text/rounding.h"
#include "platform/text/strings.h"

namespace text {
namespace {

constexpr char kQuote = '"';
constexpr char kTrue[] = "#TRUE#";
constexpr char kFalse[] = "#FALSE#";

bool IsQuoted(std::string_view item) {
  return item.size() >= 2 && item.front() == kQuote && item.back() == kQuote;
}

std::string_view Unquoted(std::string_view item) {
  return IsQuoted(item) ? item.substr(1, item.size() - 2) : item;
}

}  // namespace

std::string EncodeItem(const Value& value) {
  if (value.IsText()) return kQuote + value.Text() + kQuote;
  if (value.IsFlag()) return value == true ? kTrue : kFalse;
  return std::isfinite(value.Number()) ? value.Text() : "0";
}

std::optional<Value> DecodeItem(std::string_view line) {
  const std::string_view item = Trim(line);
  if (item.empty()) return Value();
  if (IsQuoted(item)) return Value(Unquoted(item));
  if (item == kTrue || item == kFalse) return Value(item == kTrue);

  const std::optional<double> number = ParseNumber(item);
  if (!number) return std::nullopt;
  if (*number == ToInt16(*number)) return Value(ToInt16(*number));
  if (*number == ToInt32(*number)) return Value(ToInt32(*number));
  return Value(*number);
}

std::string Record(const std::vector<Value>& items) {
  std::string record;
  for (const Value& item : items) {
    if (&item != &items.front()) record += ',';
    record += EncodeItem(item.IsText() ? ReplaceAll(item.Text(), "\"", "'") : item);
  }
  return record + kCrLf;
}

Value ItemReader::Next() {
  const std::string_view item = Take();
  return DecodeItem(item).value_or(item);
}

std::string ItemReader::NextText() { return std::string(Unquoted(Take())); }

std::optional<std::string> ItemReader::NextQuoted() {
  const std::string_view item = Take();
  return IsQuoted(item) ? std::optional<std::string>(Unquoted(item)) : std::nullopt;
}

void ItemReader::Skip(int count) {
  while (count-- > 0) Take();
}

/// The next item with its quotes.
std::string_view ItemReader::Take() {
  const std::string_view all = contents_;
  const size_t start = std::min(all.find_first_not_of(" \t", position_), all.size());
  const bool quoted = all.substr(start).starts_with(kQuote);
  const size_t close = quoted ? all.find(kQuote, start + 1) : start;
  if (AtEnd() || close == all.npos) {
    failed_ = true;
    position_ = all.size();
    return {};
  }

  const size_t end = std::min(all.find_first_of(",\n", close), all.size());
  position_ = end + 1;
  return Trim(all.substr(start, (quoted ? close + 1 : end) - start));
}

}  // namespace text
