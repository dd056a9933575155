/*
 * Reads a cell as a number or as text, whatever kind it holds, and builds comparison and printing
 * on these two readings.
 */
#include "platform/text/value.h"

#include <ostream>

namespace text {

double Value::Number() const {
  // The kind is the index of the alternative in `held_`, so the enum and the variant must keep the
  // same order, or std::get throws.
  switch (GetKind()) {
    case Kind::kEmpty: break;
    case Kind::kInt16: return std::get<int16_t>(held_);
    case Kind::kInt32: return std::get<int32_t>(held_);
    case Kind::kSingle: return std::get<float>(held_);
    case Kind::kDouble: return std::get<double>(held_);
    case Kind::kFlag: return std::get<bool>(held_) ? -1 : 0;
    case Kind::kText: return LeadingNumber(std::get<std::string>(held_));
  }
  return 0;
}

std::string Value::Text() const {
  switch (GetKind()) {
    case Kind::kEmpty: return "";
    // Going through Number() would widen the float and show 15 digits: 0.1f would read
    // 0.100000001490116.
    case Kind::kSingle: return Plain(std::get<float>(held_));
    case Kind::kFlag: return std::get<bool>(held_) ? "True" : "False";
    case Kind::kText: return std::get<std::string>(held_);
    default: return Plain(Number());
  }
}

bool operator==(const Value& left, const Value& right) {
  if (!left.IsText() && !right.IsText()) return left.Number() == right.Number();
  // The swapped call has its text on the left, so it cannot come back here.
  if (!left.IsText()) return right == left;
  if (right.IsText() || right.IsEmpty()) return left.Text() == right.Text();
  // An empty optional equals no double, which makes "abc" differ from 0.
  return ParseNumber(left.Text()) == right.Number();
}

std::ostream& operator<<(std::ostream& out, const Value& value) {
  return value.IsText() ? out << '"' << value.Text() << '"' : out << value.Text();
}

}  // namespace text
