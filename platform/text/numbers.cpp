#include "platform/text/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/text/strings.h"

namespace text {
namespace {

/// 0.0001 is the smallest number that is written without an exponent.
constexpr int kLowestPlainExponent = -4;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSign(char c) { return c == '+' || c == '-'; }

struct Scanned {
  double number = 0;
  size_t length = 0;  ///< 0 when the text does not begin with a number.
};

/// For a number that no double can hold: whether it is too small, rather than too large.
bool IsTiny(std::string_view number) {
  const size_t mark = std::min(number.find_first_of("Ee"), number.size());
  const std::string_view mantissa = number.substr(0, mark);
  const double point = std::min(mantissa.find('.'), mantissa.size());
  const double first_digit = mantissa.find_first_not_of("0.");
  const double exponent = mark < number.size() ? LeadingNumber(number.substr(mark + 1)) : 0;
  return point - first_digit + exponent < 0;
}

Scanned Scan(std::string_view text) {
  const size_t start = !text.empty() && IsSign(text.front()) ? 1 : 0;
  // This also keeps out "inf", "nan" and a second sign, which from_chars would take.
  if (start == text.size() || !(IsDigit(text[start]) || text[start] == '.')) return {};

  double size = 0;
  const auto [end, error] = std::from_chars(&text[start], text.data() + text.size(), size);
  if (error == std::errc::invalid_argument) return {};
  if (error == std::errc::result_out_of_range) {
    size = IsTiny({&text[start], end}) ? 0 : std::numeric_limits<double>::max();
  }
  return {text.front() == '-' && size != 0 ? -size : size, static_cast<size_t>(end - text.data())};
}

struct Pattern {
  std::string before;
  std::string whole;  ///< The places left of the point.
  bool point = false;
  std::string fraction;
  std::string after;
};

Pattern ParsePattern(std::string_view text) {
  const auto take_places = [&text] {
    std::string places(text.substr(0, text.find_first_not_of("0#")));
    text.remove_prefix(places.size());
    return places;
  };
  const auto take_literal = [&text](std::string& literal) {
    if (text.front() == '\\') text.remove_prefix(1);
    if (text.empty()) return;
    literal += text.front();
    text.remove_prefix(1);
  };
  const auto at_places = [&text] {
    return text.find_first_of("0#") == (text.starts_with('.') ? 1 : 0);
  };

  Pattern pattern;
  while (!text.empty() && !at_places()) take_literal(pattern.before);
  pattern.whole = take_places();
  pattern.point = text.starts_with('.');
  if (pattern.point) text.remove_prefix(1);
  pattern.fraction = take_places();
  while (!text.empty()) take_literal(pattern.after);
  return pattern;
}

std::string Zeros(ptrdiff_t count) { return std::string(std::max<ptrdiff_t>(count, 0), '0'); }

void DropTrailingZeros(std::string& digits) { digits.erase(digits.find_last_not_of('0') + 1); }

}  // namespace

double LeadingNumber(std::string_view text) {
  std::string packed(text);
  std::erase_if(packed, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
  return Scan(packed).number;
}

std::optional<double> ParseNumber(std::string_view text) {
  text = Trim(text);
  const Scanned scanned = Scan(text);
  if (text.empty() || scanned.length != text.size()) return std::nullopt;
  return scanned.number;
}

Decimal::Decimal(double number, int precision)
    : precision_(precision), finite_(std::isfinite(number)), negative_(number < 0) {
  if (!finite_ || number == 0) return;
  std::array<char, 32> buffer;
  const auto written = std::to_chars(buffer.begin(), buffer.end(), std::abs(number),
                                     std::chars_format::scientific, precision - 1);
  const std::string_view scientific(buffer.begin(), written.ptr);
  const size_t mark = scientific.find('e');
  digits_ = scientific.substr(0, mark);
  std::erase(digits_, '.');
  DropTrailingZeros(digits_);
  point_ = static_cast<int>(Scan(scientific.substr(mark + 1)).number) + 1;
}

void Decimal::RoundToDecimals(int decimals) {
  const int kept = point_ + decimals;
  if (kept >= std::ssize(digits_)) return;
  const bool up = kept >= 0 && digits_[kept] >= '5';
  digits_.resize(std::max(kept, 0));
  if (up) {
    digits_.erase(digits_.find_last_not_of('9') + 1);
    if (digits_.empty()) {
      digits_ = "0";
      ++point_;
    }
    ++digits_.back();
  }
  DropTrailingZeros(digits_);
  if (digits_.empty()) *this = Decimal(0, precision_);
}

std::string Decimal::WholeDigits() const {
  return digits_.substr(0, std::max(point_, 0)) + Zeros(point_ - std::ssize(digits_));
}

std::string Decimal::FractionDigits() const {
  return Zeros(-point_) + digits_.substr(std::clamp<ptrdiff_t>(point_, 0, std::ssize(digits_)));
}

std::string Plain(const Decimal& number) {
  if (!number.finite_) return kNoNumber;
  Decimal mantissa = number;
  std::string suffix;
  const int exponent = number.point_ - 1;
  if (exponent < kLowestPlainExponent || exponent >= number.precision_) {
    mantissa.point_ = 1;
    suffix = (exponent < 0 ? "E-" : "E+") + Format(std::abs(exponent), "00");
  }
  const std::string whole = mantissa.WholeDigits();
  const std::string fraction = mantissa.FractionDigits();
  return (number.negative_ ? "-" : "") + (whole.empty() ? "0" : whole) +
         (fraction.empty() ? "" : "." + fraction) + suffix;
}

std::string Str(const Decimal& number) {
  std::string text = Plain(number);
  if (!text.starts_with('-')) text.insert(0, " ");
  if (text.compare(1, 2, "0.") == 0) text.erase(1, 1);
  return text;
}

std::string Format(Decimal number, std::string_view pattern) {
  const Pattern parts = ParsePattern(pattern);
  if (!number.finite_) return parts.before + kNoNumber + parts.after;

  number.RoundToDecimals(static_cast<int>(parts.fraction.size()));
  const std::string whole = number.WholeDigits();
  const std::string fraction = number.FractionDigits();
  const auto forced = [](const std::string& places) { return std::ranges::count(places, '0'); };

  return parts.before + (number.negative_ ? "-" : "") +
         Zeros(forced(parts.whole) - std::ssize(whole)) + whole + (parts.point ? "." : "") +
         fraction + Zeros(forced(parts.fraction) - std::ssize(fraction)) + parts.after;
}

}  // namespace text
