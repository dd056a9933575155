#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

namespace text {

/// The number that `text` begins with, or 0: "  0.1 <" is 0.1 and "OFF" is 0. Blanks, tabs and
/// line breaks are skipped wherever they stand. Always finite: "1E999" is the largest double.
double LeadingNumber(std::string_view text);

/// The number, when `text` holds one and nothing else but blanks around it.
std::optional<double> ParseNumber(std::string_view text);
inline bool IsNumber(std::string_view text) { return ParseNumber(text).has_value(); }

/// What every function below gives for infinity and nan.
inline constexpr char kNoNumber[] = "---";

/// A number as a person would write it down: 7 significant digits of a float, 15 of a double.
/// Texts are made from these digits, so 12.345f rounds up although its binary value lies just
/// below the half. Pass a float as a float for that reason.
class Decimal {
 public:
  Decimal(float number) : Decimal(number, 7) {}
  Decimal(double number) : Decimal(number, 15) {}
  Decimal(std::integral auto number) : Decimal(static_cast<double>(number)) {}

  friend std::string Plain(const Decimal& number);
  friend std::string Format(Decimal number, std::string_view pattern);

 private:
  Decimal(double number, int precision);

  void RoundToDecimals(int decimals);
  std::string WholeDigits() const;
  std::string FractionDigits() const;

  int precision_;
  bool finite_;
  bool negative_;
  std::string digits_;  ///< No zero at either end; empty for 0.
  int point_ = 0;       ///< The number is 0.digits × 10^point.
};

/// The shortest text: "20", "0.5", "-3", "1E-05", "1.5E+20".
std::string Plain(const Decimal& number);

/// The same with a blank where no minus stands, and no zero before the point: " 20", " .5", "-.5".
std::string Str(const Decimal& number);

/// `number` laid out by `pattern`, halves rounded away from zero.
///
/// "0" is a digit that is always shown and "#" one that is shown only when significant. The point
/// is always shown: 5 under ".##" is "5.". Text before and after the digits is copied, and "\"
/// makes the next character such text: 12 under "\\##" is "#12". What rounds to zero has no minus.
std::string Format(Decimal number, std::string_view pattern);

}  // namespace text
