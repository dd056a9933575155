/*
 * Turns the interface unit's replies into values, and a status back into its letters. Received
 * characters pass from the assembler through `ParseFrame`, which takes off the carriage return, to
 * `ParseStatus`, which checks them against `Letters`. An identification is parsed apart from this,
 * from text that the caller has gathered.
 */
#include "operator/common/interface_unit.h"

#include <algorithm>
#include <iterator>

namespace quorvel {
namespace {

constexpr size_t kStatusLength = 8;
constexpr size_t kFrameLength = kStatusLength + 1;
constexpr char kLineEnd = '\r';

char Letter(bool high) { return high ? 'H' : 'L'; }

// Any unknown letter gives `kL` here. `ParseStatus` still refuses it, since an 'X' comes back from
// `Letters` as 'L' and no longer matches.
InputFilter FilterOf(char letter) {
  return letter == 'H' ? InputFilter::kH : letter == 'W' ? InputFilter::kW : InputFilter::kL;
}

}  // namespace

std::string UnitStatus::Letters() const {
  return {'S',
          Letter(AlarmOut),
          Letter(OutEnable),
          static_cast<char>(FilterSel),
          Letter(PcWatch),
          Letter(ExtRun),
          Letter(EStopOk),
          Letter(OutCut)};
}

std::optional<UnitStatus> ParseStatus(std::string_view letters) {
  if (letters.size() != kStatusLength) return std::nullopt;
  const UnitStatus status{.AlarmOut = letters[1] == 'H',
                          .OutEnable = letters[2] == 'H',
                          .FilterSel = FilterOf(letters[3]),
                          .PcWatch = letters[4] == 'H',
                          .ExtRun = letters[5] == 'H',
                          .EStopOk = letters[6] == 'H',
                          .OutCut = letters[7] == 'H'};
  // The first letter only marks where a frame starts.
  if (status.Letters().substr(1) != letters.substr(1)) return std::nullopt;
  return status;
}

std::optional<UnitStatus> ParseFrame(std::string_view read) {
  if (!read.ends_with(kLineEnd)) return std::nullopt;
  return ParseStatus(read.substr(0, read.size() - 1));
}

std::optional<UnitStatus> FrameAssembler::Add(std::string_view received) {
  std::optional<UnitStatus> newest;
  for (const char character : received) {
    // Dropping one character, not the whole window, keeps a frame that begins inside a broken one:
    // after a stray "SLL", the next nine characters push it out.
    if (latest_.size() == kFrameLength) latest_.erase(0, 1);
    latest_ += character;
    if (!latest_.starts_with('S')) continue;
    if (const auto status = ParseFrame(latest_)) newest = status;
  }
  return newest;
}

std::optional<std::string> ParseIdentification(std::string_view received) {
  if (received.size() < 2 || !received.ends_with(kLineEnd)) return std::nullopt;
  std::string identification;
  // The carriage return lies below the space and goes too: "XAB\r" gives "AB", and "X\r" an empty
  // text.
  std::ranges::copy_if(received.substr(1), std::back_inserter(identification),
                       [](char character) { return character >= ' ' && character <= '~'; });
  return identification;
}

}  // namespace quorvel
