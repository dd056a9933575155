#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/value.h"

// In a file a text stands between double quotes with nothing escaped, a number is its plain text,
// a flag is #TRUE# or #FALSE#, and Empty is nothing. Program files give each item a line; test
// records and the calibration file separate items by commas as well.

namespace text {

/// One item. Infinity and nan are written as 0, so that the rest of the file stays readable.
std::string EncodeItem(const Value& value);

/// The item that fills `line`, or nothing when it is none. A text is all that stands between the
/// first and the last quote. A number comes back as the smallest integer kind that holds it, or
/// as a double.
std::optional<Value> DecodeItem(std::string_view line);

/// The items separated by commas and ended by CR LF. A double quote inside a text would end the
/// item early, so it is written as an apostrophe.
std::string Record(const std::vector<Value>& items);

/// Takes items that end at a comma or a line end. A quoted text runs to its closing quote, across
/// both. A line that ends with a comma ends with one empty item.
///
/// Reading past the end, or into a text that is never closed, gives empty items and sets `Failed`
/// for good: read everything into a copy, then ask once.
class ItemReader {
 public:
  explicit ItemReader(std::string contents) : contents_(std::move(contents)) {}

  /// An unquoted item that is no number and no flag is a text.
  Value Next();

  /// The characters of the item, without its quotes or else without the blanks around it.
  std::string NextText();

  /// The characters between the item's quotes; nothing when it has none.
  std::optional<std::string> NextQuoted();

  /// The leading number of the item.
  double NextNumber() { return LeadingNumber(NextText()); }

  void Skip(int count = 1);

  bool AtEnd() const { return position_ >= contents_.size(); }
  bool Failed() const { return failed_; }

 private:
  std::string_view Take();

  std::string contents_;
  size_t position_ = 0;
  bool failed_ = false;
};

}  // namespace text
