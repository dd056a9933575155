#pragma once

#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <variant>

#include "platform/text/numbers.h"

namespace text {

/// A cell that holds nothing, a number, a flag or a text, and keeps the kind it was given.
class Value {
 public:
  enum class Kind { kEmpty, kInt16, kInt32, kSingle, kDouble, kFlag, kText };

  Value() = default;
  Value(int16_t number) : held_(number) {}
  Value(int32_t number) : held_(number) {}
  Value(float number) : held_(number) {}
  Value(double number) : held_(number) {}
  Value(std::same_as<bool> auto flag) : held_(flag) {}
  Value(std::string text) : held_(std::move(text)) {}
  Value(std::string_view text) : held_(std::string(text)) {}
  Value(const char* text) : held_(std::string(text)) {}

  Kind GetKind() const { return static_cast<Kind>(held_.index()); }
  bool IsEmpty() const { return GetKind() == Kind::kEmpty; }
  bool IsFlag() const { return GetKind() == Kind::kFlag; }
  bool IsText() const { return GetKind() == Kind::kText; }
  /// Of one of the four number kinds; a text never is, whatever it says.
  bool IsNumber() const { return !IsEmpty() && !IsFlag() && !IsText(); }

  /// Empty is 0, True is -1, and a text is its leading number.
  double Number() const;

  /// Empty is "", a flag is "True" or "False", and a number is its plain text.
  std::string Text() const;

  /// Two texts compare as texts. Anything else compares by number, so True equals -1 and never 1,
  /// "1" equals 1, and a text that is no number equals no number. Empty equals 0, False and "".
  friend bool operator==(const Value& left, const Value& right);

 private:
  std::variant<std::monostate, int16_t, int32_t, float, double, bool, std::string> held_;
};

std::ostream& operator<<(std::ostream& out, const Value& value);

/// `Format` for a cell or for the text of an entry. A text that is not wholly a number comes back
/// as it is, and Empty as "".
template <std::convertible_to<Value> Cell>
requires(!std::is_arithmetic_v<Cell>) std::string
    Format(const Cell& cell, std::string_view pattern) {
  const Value value = cell;
  if (value.IsEmpty() || (value.IsText() && !IsNumber(value.Text()))) return value.Text();
  if (value.GetKind() != Value::Kind::kSingle) return Format(Decimal(value.Number()), pattern);
  return Format(Decimal(static_cast<float>(value.Number())), pattern);
}

}  // namespace text
