#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// Damaged copies of a good file, for the readers to refuse: what a cut transfer, a failing disk, a
// text editor or a stray program leave behind. Seeded, so a failure names a case that comes back.

namespace support {

struct Mutant {
  std::string what;  ///< For the failure message.
  std::string contents;
  bool cut = false;  ///< The good file ends early, at a line end or inside a line.
};

namespace mutation {

inline std::vector<std::string_view> LinesOf(std::string_view contents) {
  std::vector<std::string_view> lines;
  while (!contents.empty()) {
    const size_t end = contents.find('\n');
    const size_t size = end == std::string_view::npos ? contents.size() : end + 1;
    lines.push_back(contents.substr(0, size));
    contents.remove_prefix(size);
  }
  return lines;
}

inline std::string Joined(const std::vector<std::string_view>& lines) {
  std::string contents;
  for (const std::string_view line : lines) contents += line;
  return contents;
}

inline std::string ReplaceAll(std::string contents, std::string_view from, std::string_view to) {
  for (size_t at = 0; (at = contents.find(from, at)) != std::string::npos; at += to.size()) {
    contents.replace(at, from.size(), to);
  }
  return contents;
}

inline bool IsNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'E' || c == 'e';
}

}  // namespace mutation

/// `count` damaged copies of `good`, which should be a few lines at least: the empty file, cuts at
/// spread lengths and at line ends, flipped bytes, deleted and doubled lines, numbers made huge,
/// negative, nan or no number, line ends lost, and binary junk.
/// For a longer search outside CI, `$QUORVEL_MUTANTS` asks for more, and `$QUORVEL_MUTANT_SEED`
/// for other ones.
inline std::vector<Mutant> Mutants(std::string_view good, uint32_t seed, int count = 300) {
  if (const char* asked = std::getenv("QUORVEL_MUTANTS")) count = std::max(count, std::atoi(asked));
  using namespace mutation;
  if (const char* asked = std::getenv("QUORVEL_MUTANT_SEED")) seed += std::atoi(asked);
  std::mt19937 random(seed);
  const auto below = [&](size_t bound) {
    return bound == 0 ? size_t{0} : std::uniform_int_distribution<size_t>(0, bound - 1)(random);
  };
  const std::vector<std::string_view> lines = LinesOf(good);
  const std::string whole(good);

  std::vector<Mutant> mutants;
  mutants.push_back({"the empty file", "", true});
  mutants.push_back({"a blank line", "\r\n", true});
  mutants.push_back({"line ends only", "\n", false});
  mutants.push_back({"LF for CR LF", ReplaceAll(whole, "\r\n", "\n"), false});
  mutants.push_back({"CR for CR LF", ReplaceAll(whole, "\r\n", "\r"), false});
  mutants.push_back({"no line ends", ReplaceAll(whole, "\r\n", ""), false});
  mutants.push_back({"a NUL in the middle",
                     whole.substr(0, whole.size() / 2) + '\0' + whole.substr(whole.size() / 2),
                     false});

  const int cuts = count / 4;
  for (int cut = 0; cut < cuts; ++cut) {
    // Half at spread lengths, half at a line end, where a cut looks most like a shorter file.
    size_t length = below(whole.size());
    if (cut % 2 == 1 && lines.size() > 1) {
      length = 0;
      const size_t kept = 1 + below(lines.size() - 1);
      for (size_t line = 0; line < kept; ++line) length += lines[line].size();
    }
    mutants.push_back(
        {"cut to " + std::to_string(length) + " bytes", whole.substr(0, length), true});
  }

  // Where numbers stand in the file.
  std::vector<std::pair<size_t, size_t>> numbers;
  for (size_t at = 0; at < whole.size();) {
    if (!IsNumberChar(whole[at])) {
      ++at;
      continue;
    }
    const size_t start = at;
    while (at < whole.size() && IsNumberChar(whole[at])) ++at;
    numbers.emplace_back(start, at - start);
  }
  static constexpr std::string_view kBadNumbers[] = {
      "1E+300", "-1E+300", "1E+39", "-1E-300",     "-5",    "-1",     "0",          "nan",
      "NaN",    "inf",     "-inf",  "99999999999", "32768", "-32769", "4294967296", "abc",
      "1..2",   "--1",     "\"",    ",",           "",      "1e",
  };

  while (static_cast<int>(mutants.size()) < count) {
    const size_t kind = below(7);
    std::string contents = whole;
    std::string what;
    if (kind == 0 && !contents.empty()) {
      const size_t at = below(contents.size());
      const int bit = static_cast<int>(below(8));
      contents[at] = static_cast<char>(contents[at] ^ (1 << bit));
      what = "bit " + std::to_string(bit) + " flipped at byte " + std::to_string(at);
    } else if (kind == 1 && lines.size() > 1) {
      std::vector<std::string_view> edited = lines;
      const size_t line = below(edited.size());
      edited.erase(edited.begin() + static_cast<ptrdiff_t>(line));
      contents = Joined(edited);
      what = "line " + std::to_string(line + 1) + " deleted";
    } else if (kind == 2 && !lines.empty()) {
      std::vector<std::string_view> edited = lines;
      const size_t line = below(edited.size());
      edited.insert(edited.begin() + static_cast<ptrdiff_t>(line), edited[line]);
      contents = Joined(edited);
      what = "line " + std::to_string(line + 1) + " doubled";
    } else if (kind == 3 && !numbers.empty()) {
      const auto [start, size] = numbers[below(numbers.size())];
      const std::string_view bad = kBadNumbers[below(std::size(kBadNumbers))];
      contents.replace(start, size, bad);
      what = "number at byte " + std::to_string(start) + " made " + std::string(bad);
    } else if (kind == 4) {
      std::string junk(1 + below(std::max<size_t>(whole.size(), 64)), '\0');
      for (char& c : junk) c = static_cast<char>(below(256));
      const bool appended = below(2) == 1;
      contents = appended ? whole + junk : junk;
      what = std::to_string(junk.size()) + " bytes of junk" + (appended ? " appended" : "");
    } else if (kind == 5 && !contents.empty()) {
      const size_t at = below(contents.size());
      const size_t size = 1 + below(std::min<size_t>(16, contents.size() - at));
      contents.erase(at, size);
      what = std::to_string(size) + " bytes lost at byte " + std::to_string(at);
    } else if (kind == 6 && lines.size() > 1) {
      std::vector<std::string_view> edited = lines;
      std::swap(edited[below(edited.size())], edited[below(edited.size())]);
      contents = Joined(edited);
      what = "two lines swapped";
    } else {
      continue;
    }
    mutants.push_back({what, contents, false});
  }
  return mutants;
}

}  // namespace support
