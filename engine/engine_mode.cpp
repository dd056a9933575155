#include "engine/engine_mode.h"

#include <algorithm>
#include <cctype>

#include "engine/random_mode.h"
#include "engine/shock_mode.h"
#include "engine/sine_mode.h"

namespace dravek {
namespace {

constexpr std::size_t kHighGearFft = 4096;
constexpr std::size_t kLowGearFft = 16384;
constexpr std::size_t kShockFft = 65536;
constexpr std::size_t kShortShockFft = 32768;

constexpr std::size_t kHighGearBlocks = 7;
constexpr std::size_t kLowGearBlocks = 30;

// The receive wakes up 1.3 s into a long transmission and 0.65 s into a short one.
constexpr std::size_t kShockReceiveOffset = 229320;
constexpr std::size_t kShortShockReceiveOffset = 114660;

bool EqualsInAnyCase(std::string_view text, std::string_view lower_case) {
  return std::ranges::equal(text, lower_case, {}, [](unsigned char c) { return std::tolower(c); });
}

}  // namespace

EngineMode ParseEngineMode(std::string_view tail) {
  using enum EngineMode::Kind;
  if (tail == "LowGear") {
    return {kRandom, "Random - LowGear", kLowGearFft, RandomMode::Layout(kLowGearBlocks)};
  }
  if (tail == "Sine") return {kSine, "Sine", kHighGearFft, SineMode::Layout()};
  if (tail == "Shock") {
    return {kShock, "Shock", kShockFft, ShockMode::Layout(kShockFft, kShockReceiveOffset)};
  }
  if (tail == "ShockShort") {
    return {kShock, "ShockShort", kShortShockFft,
            ShockMode::Layout(kShortShockFft, kShortShockReceiveOffset)};
  }
  if (tail == "DemoShock") return {kShock, "Shock", kShockFft};
  if (tail == "DemoShockShort") return {kShock, "ShockShort", kShortShockFft};
  if (EqualsInAnyCase(tail, "setup")) return {kSetup};
  if (tail == "View") return {kView};
  return {kRandom, "Random - HighGear", kHighGearFft, RandomMode::Layout(kHighGearBlocks)};
}

}  // namespace dravek
