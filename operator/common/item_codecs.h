#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "operator/common/item_binding.h"
#include "operator/common/test_program.h"
#include "platform/text/rounding.h"
#include "platform/text/strings.h"
#include "platform/text/value.h"

// For this room's file formats: the forms that fields take in a file.

namespace quorvel::codec {

using text::Value;

template <class Field>
constexpr std::optional<Field> When(bool fits, Field field) {
  return fits ? std::optional(std::move(field)) : std::nullopt;
}

template <class Field>
Value AsItIs(const Field& field) {
  return field;
}

template <class Enum>
Value AsCode(const Enum& field) {
  return static_cast<int>(field);
}

inline Value AsOneOrZero(const bool& on) { return on ? 1 : 0; }

/// A break inside any text but the notes would push every later item down a line.
inline Value AsOneLine(const std::string& text) {
  return text::ReplaceAll(text::ReplaceAll(text, "\r", ""), "\n", " ");
}

/// A number that was read has overflowed when it stands at the largest double.
inline bool IsFinite(double number) {
  return std::abs(number) < std::numeric_limits<double>::max();
}

/// Empty, a number or a text that holds only a number, with nothing lost in reading it. A word
/// would otherwise read as 0, which for a rating means none given and limits nothing.
inline bool IsNumberItem(const Value& item) {
  if (item.IsText() && item.Text().empty()) return true;
  const std::optional<double> number =
      item.IsText() ? text::ParseNumber(item.Text()) : std::optional(item.Number());
  return number && IsFinite(*number);
}

// Items that must be numbers.

inline constexpr Codec<float> kSingle{
    [](const Value& item) {
      return When(item.IsNumber() && std::abs(item.Number()) <= std::numeric_limits<float>::max(),
                  text::ToSingle(item.Number()));
    },
    AsItIs};

inline constexpr Codec<double> kDouble{[](const Value& item) {
                                         return When(item.IsNumber() && IsFinite(item.Number()),
                                                     item.Number());
                                       },
                                       AsItIs};

inline constexpr Codec<bool> kOneOrZero{
    [](const Value& item) { return When(item.IsNumber(), item == 1); }, AsOneOrZero};

inline constexpr Codec<bool> kNotZero{
    [](const Value& item) { return When(item.IsNumber(), item != 0); }, AsOneOrZero};

/// A code from 0 to `last`, where no other could stand in for it.
template <auto last>
inline constexpr Codec<decltype(last)> kCodeUpTo{
    [](const Value& item) {
      const int code = text::ToInt16(item.Number());
      return When(item.IsNumber() && code >= 0 && code <= static_cast<int>(last),
                  static_cast<decltype(last)>(code));
    },
    AsCode};

inline constexpr Codec<DataSrc> kDataSource{
    [](const Value& item) { return When(item.IsNumber(), DataSrc{text::ToInt16(item.Number())}); },
    AsCode};

inline constexpr Codec<bool> kStrictFlag{
    [](const Value& item) {
      return When(!item.IsEmpty() && (item == true || item == false), item == true);
    },
    AsItIs};

// Items that hold a number, in whatever form.

inline constexpr Codec<double> kNumber{
    [](const Value& item) { return When(IsNumberItem(item), item.Number()); }, AsItIs};

inline constexpr Codec<double> kNumberText{
    kNumber.decode, [](const double& number) -> Value { return text::Plain(number); }};

inline constexpr Codec<int> kCountText{
    [](const Value& item) { return When(IsNumberItem(item), text::ToInt32(item.Number())); },
    [](const int& count) -> Value { return text::Plain(count); }};

// Items of any kind.

inline constexpr Codec<std::string> kText{
    [](const Value& item) { return std::optional(item.Text()); }, AsOneLine};

/// On when True. The number 1 is not True.
inline constexpr Codec<bool> kFlag{[](const Value& item) { return std::optional(item == true); },
                                   AsItIs};

/// On when anything but False.
inline constexpr Codec<bool> kNotFalse{
    [](const Value& item) { return std::optional(item.Number() != 0); }, AsItIs};

/// On when 1. True is not the number 1.
inline constexpr Codec<bool> kSwitch{[](const Value& item) { return std::optional(item == 1); },
                                     AsOneOrZero};

/// One of the `listed` codes, and `otherwise` for any other item.
template <auto otherwise, auto... listed>
inline constexpr Codec<decltype(otherwise)> kChoice{[](const Value& item) {
                                                      for (const auto choice : {listed...}) {
                                                        if (item == AsCode(choice))
                                                          return std::optional(choice);
                                                      }
                                                      return std::optional(otherwise);
                                                    },
                                                    AsCode};

// Items that must be quoted. They are what shows that a file's sections lie where they should.

inline constexpr Codec<std::string> kQuoted{
    [](const Value& item) { return When(item.IsText(), item.Text()); }, AsOneLine};

inline constexpr Codec<double> kQuotedNumber{
    [](const Value& item) { return When(item.IsText() && IsNumberItem(item), item.Number()); },
    [](const double& number) -> Value { return text::Str(number); }};

template <char on, char off>
inline constexpr Codec<bool> kLetter{
    [](const Value& item) { return When(item.IsText(), item == std::string{on}); },
    [](const bool& is_on) -> Value { return std::string{is_on ? on : off}; }};

}  // namespace quorvel::codec
