// The store's file:
//
//   [key]
//   name="text"
//   name=123
//   name=hex:00ff
//
// In keys, names and texts, %XX stands for a byte that would break the line.

#include <charconv>

#include "platform/host/settings.h"

namespace host {
namespace {

constexpr std::string_view kHexMark = "hex:";
constexpr std::string_view kLineEnd = "\r\n";
constexpr char kEscape = '%';

std::string Hex(uint8_t byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  return {kDigits[byte / 16], kDigits[byte % 16]};
}

// Succeeds only if all of the text is digits of this base and the number fits `T`. Empty text,
// "12x" and, for `uint32_t`, "4294967296" all fail.
template <typename T>
std::optional<T> ParseWhole(std::string_view digits, int base) {
  T value{};
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value, base);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<uint8_t> HexByteAt(std::string_view text, size_t at) {
  if (at + 2 > text.size()) return std::nullopt;
  return ParseWhole<uint8_t>(text.substr(at, 2), 16);
}

// The escape character is itself escaped, so "50%" becomes "50%25" and reads back unchanged. The
// cast keeps bytes from 0x80 up from counting as negative, and so as control characters, where
// `char` is signed.
std::string Escape(std::string_view text, std::string_view also = "") {
  std::string escaped;
  for (const char c : text) {
    if (static_cast<uint8_t>(c) < ' ' || c == kEscape || also.find(c) != also.npos) {
      escaped += kEscape + Hex(c);
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// A '%' without two hex digits after it stands for itself, so a handwritten "100%" survives.
std::string Unescape(std::string_view text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = text[i] == kEscape ? HexByteAt(text, i + 1) : std::nullopt;
    plain += byte ? static_cast<char>(*byte) : text[i];
    if (byte) i += 2;
  }
  return plain;
}

// Only the outermost pair counts, so a quote inside a text needs no escape: `"a"b"` gives `a"b`.
// The size check stops a single quote from serving as both ends.
std::optional<std::string> Enclosed(std::string_view text, char open, char close) {
  if (text.size() < 2 || text.front() != open || text.back() != close) return std::nullopt;
  return Unescape(text.substr(1, text.size() - 2));
}

std::string FormatValue(const SettingValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return '"' + Escape(*text) + '"';
  if (const auto* number = std::get_if<uint32_t>(&value)) return std::to_string(*number);
  std::string digits(kHexMark);
  for (const uint8_t byte : std::get<Bytes>(value)) digits += Hex(byte);
  return digits;
}

// The quotes decide the type: `"12"` is a text, 12 a number. An odd count of hex digits fails at
// the last one, and `hex:` alone is an empty value.
std::optional<SettingValue> ParseValue(std::string_view text) {
  if (auto quoted = Enclosed(text, '"', '"')) return std::move(*quoted);
  if (const auto number = ParseWhole<uint32_t>(text, 10)) return *number;
  if (!text.starts_with(kHexMark)) return std::nullopt;
  Bytes bytes;
  for (size_t at = kHexMark.size(); at < text.size(); at += 2) {
    const auto byte = HexByteAt(text, at);
    if (!byte) return std::nullopt;
    bytes.push_back(*byte);
  }
  return bytes;
}

std::string_view TakeLine(std::string_view& file) {
  std::string_view line = file.substr(0, file.find('\n'));
  // The last line may lack its '\n'; the minimum then keeps the cut within the text.
  file.remove_prefix(std::min(line.size() + 1, file.size()));
  return line.substr(0, line.find_last_not_of(" \t\r") + 1);
}

}  // namespace

Settings Settings::Parse(std::string_view file) {
  Settings settings;
  std::string key;
  while (!file.empty()) {
    const std::string_view line = TakeLine(file);
    if (line.empty()) continue;
    const size_t equals = line.find('=');
    // Tested before the '=' is used, so that a key such as `[a=b]` is still a heading. Lines ahead
    // of the first heading belong to the key with the empty path.
    if (auto heading = Enclosed(line, '[', ']')) {
      key = std::move(*heading);
      settings.CreateKey(key);
    } else if (auto value =
                   equals == line.npos ? std::nullopt : ParseValue(line.substr(equals + 1))) {
      settings.Set(key, Unescape(line.substr(0, equals)), std::move(*value));
    } else {
      // A line whose value cannot be parsed, such as `size=12x`, is kept whole here, as is one
      // without '='.
      settings.keys_[key].other_lines.emplace_back(line);
    }
  }
  return settings;
}

std::string Settings::Format() const {
  std::string file;
  const auto add = [&file](std::string_view line) { file.append(line).append(kLineEnd); };
  for (const auto& [path, key] : keys_) {
    if (!file.empty()) add("");
    // The empty path sorts first, so its lines need no heading to be read back into the same key.
    if (!path.empty()) add('[' + Escape(path) + ']');
    for (const std::string& line : key.other_lines) add(line);
    // A '=' in a name must be escaped, because `Parse` splits the line at the first one.
    for (const auto& [name, value] : key.values) add(Escape(name, "=") + '=' + FormatValue(value));
  }
  return file;
}

}  // namespace host
