/*
 * Converts the sweep rate between its stored unit and the unit the operator sees, offers rates to
 * pick from and holds the rate within limits. The stored unit is oct/min for log, Hz/sec for
 * linear and seconds for the modes that dwell. Text, lists and entries first settle the unit
 * through `RateUnitInForce`; the two units per cycle also need `CycleRate`, which takes the ends
 * of the profile. The functions keep no state: only `EnterRate` and `LimitRate` write to the
 * settings, and only to the rate.
 */
#include "operator/sine/program/sweep_rate.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "platform/text/numbers.h"

namespace quorvel {
namespace {

using enum SwpMode;
using enum SwpRateUnit;
using Choices = std::vector<std::string>;

constexpr double kLeastEntry = 0.001;

/// Oct/min. The limit that is offered as minutes per cycle keeps clear of the fastest once rounded.
constexpr double kFastestLogOffered = 9.999;
// Hz/sec for each Hz of the first break point: a profile from 20 Hz is offered 2.2 Hz/sec at most.
constexpr double kFastestLinearOffered = 0.11;

// A dwell must last this many periods of the first frequency: 2.5 seconds at 4 Hz.
constexpr float kSettlingPeriods = 10;

/// Octaves and Hz between the ends of a profile that is too narrow to sweep.
constexpr double kNarrowestLog = 0.00015;
constexpr double kNarrowestLinear = 0.01;

constexpr char kInfinite[] = "Inf.";

// An empty profile gives 0, so callers test for it before they divide.
float FirstFrequency(SineProfile profile) { return profile.empty() ? 0 : profile[0].frequency; }

/// The stored rate at which a cycle takes one minute; nothing when there is no band to sweep.
std::optional<double> CycleRate(SwpMode mode, SineProfile profile) {
  if (FirstFrequency(profile) <= 0) return std::nullopt;
  const double first = profile.front().frequency;
  const double last = profile.back().frequency;
  const double band = mode == kLog ? std::log2(last / first) : last - first;
  // Written as a negation so that NaN gives nothing too; a band that runs downwards is negative
  // and also ends here.
  if (!(band >= (mode == kLog ? kNarrowestLog : kNarrowestLinear))) return std::nullopt;
  // Counts the band twice, up and back. From 10 to 1000 Hz that is 2 × 6.644 = 13.29 oct/min on a
  // log sweep, and 2 × 990 / 60 = 33 Hz/sec on a linear one.
  return 2 * band / (mode == kLog ? 1 : kSecondsPerMinute);
}

bool PerCycle(SwpRateUnit unit) { return unit == kCyclesPerMinute || unit == kMinutesPerCycle; }

// A rate of 0 has an infinite inverse, so a value that is not finite becomes a word rather than
// going to the formatter.
std::string Shown(double value, const char* pattern) {
  return std::isfinite(value) ? text::Format(value, pattern) : kInfinite;
}

std::string DwellText(SwpMode mode, SwpRateUnit unit, double seconds) {
  const double shown = unit == kMinutes ? seconds / kSecondsPerMinute : seconds;
  if (mode == kCalibrate) return Shown(shown, "0.00");
  if (mode == kStep1Hz) return Shown(shown, unit == kMinutes ? "0.00" : "0.0");
  return Shown(shown, shown < 100 ? "0.000" : "0");
}

/// An entry of a list that needs the first break point above a frequency.
struct Preset {
  const char* text;
  // Lies below the 0 of an empty profile, so a preset without a threshold is offered there too.
  double above = -1;
};

Choices Allowed(std::initializer_list<Preset> presets, float first_frequency) {
  Choices choices;
  for (const Preset& preset : presets) {
    // The threshold is rounded to float as the frequency was. Otherwise a first point at 9.1 Hz,
    // stored as about 9.1000004, would count as above 9.1.
    if (first_frequency > static_cast<float>(preset.above)) choices.push_back(preset.text);
  }
  return choices;
}

Choices DwellChoices(SwpMode mode, SwpRateUnit unit, float first_frequency) {
  if (mode == kCalibrate) return {"  50.00", "  20.00", "  10.00", "    5.00", "    2.00"};
  if (mode == kStep1Hz) {
    return unit == kSeconds ? Choices{"  15.0", "300.0"} : Choices{"  0.25", "15.00"};
  }
  if (unit == kMinutes) {
    return {"50.0", "20.0", "10.0", "  5.0", "  2.0", "  1.0", "  0.50", "  0.20", "  0.10"};
  }
  Choices choices{"500.0", "200.0", "100.0", "  50.0", "  20.0", "  10.0", "    5.0"};
  for (const char* dwell : {"    2.0", "    1.0"}) {
    // At 5 Hz, 2 seconds hold 10 periods and are offered, but 1 second holds 5 and is not.
    if (first_frequency * text::LeadingNumber(dwell) >= kSettlingPeriods) choices.push_back(dwell);
  }
  return choices;
}

Choices LogChoices(SwpRateUnit unit) {
  if (unit == kInverseRate) {
    return {"50.0", "20.0", "10.0", "  5.0", "  2.0", "  1.0", "  0.5", "  0.2", "  0.1 <"};
  }
  return {"10.000 >", "  5.000", "  2.000", "  1.000", "  0.500",
          "  0.200",  "  0.100", "  0.050", "  0.020"};
}

Choices LinearChoices(SwpRateUnit unit, float first_frequency) {
  const double fastest = kFastestLinearOffered * first_frequency;
  // Seconds per Hz run the other way, so the fastest rate is the least value and comes last: at 10
  // Hz, 1 / 1.1 shows as 0.91.
  if (unit == kInverseRate) {
    // clang-format off
    Choices choices = Allowed({{"50.00"}, {"20.00"}, {"10.00"}, {"  5.00"}, {"  2.00", 4.6},
                               {"  1.00", 9.2}, {"  0.50", 18.4}, {"  0.20", 46}, {"  0.10", 92}},
                              first_frequency);
    // clang-format on
    if (first_frequency > 1) choices.push_back(text::Format(1 / fastest, "  0.00 <"));
    return choices;
  }
  // clang-format off
  Choices choices = Allowed({{"10.0", 91}, {"  5.00", 45.5}, {"  2.00", 18.2}, {"  1.00", 9.1},
                             {"  0.50", 4.55}, {"  0.20"}, {"  0.10"}, {"  0.05"}, {"  0.02"}},
                            first_frequency);
  // clang-format on
  choices.insert(choices.begin(), text::Format(fastest, "  0.000 >"));
  // The limit itself now leads the list. At 10 Hz it is 1.100, and the presets go on from 1.00,
  // since 2.00 needs more than 18.2 Hz.
  return choices;
}

Choices CyclesPerMinuteChoices(double most) {
  Choices choices{"5.00", "2.00", "1.00", "0.50", "0.20", "0.10", "0.05", "0.02", "0.01"};
  // With `most` at 0.753 the presets from 5.00 to 1.00 go, and 0.753 takes their place at the
  // head.
  std::erase_if(choices, [most](const auto& choice) { return text::LeadingNumber(choice) > most; });
  choices.insert(choices.begin(), text::Format(most, "0.000 >"));
  return choices;
}

Choices MinutesPerCycleChoices(SwpMode mode, double least) {
  Choices choices{"100.0",   "  50.0",  "  20.0",  "  10.0", "    5.0",
                  "    2.0", "    1.0", "    0.5", "    0.2"};
  std::erase_if(choices,
                [least](const auto& choice) { return text::LeadingNumber(choice) < least; });
  if (mode == kLinear) {
    for (std::string& choice : choices) choice += '0';
  }
  choices.push_back(text::Format(least, mode == kLog ? "0.0000 <" : "0.000 <"));
  return choices;
}

}  // namespace

std::vector<std::string> SweepModeNames() {
  return {"Log", "Linear", "Step-Bkpt", "Step-1Hz", "Calibrate"};
}

SwpMode SweepModeNamed(const std::string& typed) {
  std::string lower = typed;
  for (char& letter : lower) {
    letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  }
  // These two are matched in any case of letters; the other names must be typed exactly as listed.
  if (lower == "lin" || lower == "linear") return kLinear;
  const Choices names = SweepModeNames();
  const auto named = std::ranges::find(names, typed);
  return named == names.end() ? kLog : static_cast<SwpMode>(named - names.begin());
}

SwpRateUnit DefaultRateUnit(SwpMode mode) { return Dwells(mode) ? kSeconds : kRate; }

SwpRateUnit RateUnitInForce(const ProgramSettings& settings) {
  // The settings are not altered: a sweep unit under a dwelling mode reads as minutes, a time unit
  // under a sweep as the plain rate.
  const SwpRateUnit unit = settings.sweep_rate_unit;
  if (settings.sweep_mode == kCalibrate) return kSeconds;
  if (Dwells(settings.sweep_mode)) return unit == kSeconds ? kSeconds : kMinutes;
  return unit == kSeconds || unit == kMinutes ? kRate : unit;
}

SwpRateUnit NextRateUnit(const ProgramSettings& settings) {
  switch (RateUnitInForce(settings)) {
    case kRate: return kInverseRate;
    case kInverseRate: return kMinutesPerCycle;
    case kMinutesPerCycle: return kCyclesPerMinute;
    case kCyclesPerMinute: return kRate;
    case kSeconds: return settings.sweep_mode == kCalibrate ? kSeconds : kMinutes;
    default: return kSeconds;
  }
}

std::string RateUnitCaption(const ProgramSettings& settings) {
  const bool log = settings.sweep_mode == kLog;
  const std::array captions{log ? "Oct / min" : "Hz / sec",
                            log ? "min / Oct" : "sec / Hz",
                            "Cyc / min",
                            "min / Cyc",
                            "Seconds",
                            "Minutes"};
  return captions[static_cast<size_t>(RateUnitInForce(settings))];
}

std::string RateText(const ProgramSettings& settings, SineProfile profile) {
  const SwpMode mode = settings.sweep_mode;
  const SwpRateUnit unit = RateUnitInForce(settings);
  const double rate = settings.sweep_rate;
  // With no band the cycle is 0: for a rate above 0, cycles per minute then show as infinite and
  // minutes per cycle as 0.
  const double cycle = CycleRate(mode, profile).value_or(0);
  switch (unit) {
    case kRate: return Shown(rate, "0.000");
    case kInverseRate: return Shown(1 / rate, mode == kLog ? "#.000" : "0.000");
    case kCyclesPerMinute: return Shown(rate / cycle, "0.0000");
    case kMinutesPerCycle:
      // Only a file can bring a rate beyond the limit, and it is not offered as a cycle time.
      return mode == kLog && cycle > 0 && rate > kFastestLog ? "" : Shown(cycle / rate, "0.000");
    default: return DwellText(mode, unit, rate);
  }
}

std::vector<std::string> RateChoices(const ProgramSettings& settings, SineProfile profile) {
  const SwpMode mode = settings.sweep_mode;
  const SwpRateUnit unit = RateUnitInForce(settings);
  const float first = FirstFrequency(profile);
  if (Dwells(mode)) return DwellChoices(mode, unit, first);
  if (!PerCycle(unit)) return mode == kLog ? LogChoices(unit) : LinearChoices(unit, first);

  const std::optional<double> cycle = CycleRate(mode, profile);
  if (!cycle) return {};
  const double linear = kFastestLinearOffered * first;
  if (unit == kCyclesPerMinute) {
    return CyclesPerMinuteChoices((mode == kLog ? kFastestLog : linear) / *cycle);
  }
  return MinutesPerCycleChoices(mode, *cycle / (mode == kLog ? kFastestLogOffered : linear));
}

std::optional<RateFault> EnterRate(ProgramSettings& settings, const std::string& typed,
                                   SineProfile profile) {
  const double value = std::min(text::LeadingNumber(typed), kMostRateEntry);
  // Stops 0 and negatives before the divisions below, and returns with the stored rate untouched.
  if (value < kLeastEntry) return RateFault::kTooSlow;
  const SwpRateUnit unit = RateUnitInForce(settings);
  const std::optional<double> cycle = CycleRate(settings.sweep_mode, profile);
  // No unit per cycle gets past this without a value in `cycle`, which the switch below reads
  // unchecked.
  if (PerCycle(unit) && !cycle) return RateFault::kNoCycle;

  switch (unit) {
    case kInverseRate: settings.sweep_rate = 1 / value; break;
    case kCyclesPerMinute: settings.sweep_rate = *cycle * value; break;
    // With a cycle rate of 13.29, 2 minutes per cycle are stored as 6.64 oct/min.
    case kMinutesPerCycle: settings.sweep_rate = *cycle / value; break;
    case kMinutes: settings.sweep_rate = kSecondsPerMinute * value; break;
    default: settings.sweep_rate = value;
  }
  return std::nullopt;
}

std::optional<RateFault> LimitRate(ProgramSettings& settings, SineProfile profile) {
  double& rate = settings.sweep_rate;
  const float first = FirstFrequency(profile);
  switch (settings.sweep_mode) {
    case kLog:
      if (rate <= kFastestLog) return std::nullopt;
      rate = kFastestLog;
      return RateFault::kTooFast;
    case kLinear:
      if (first <= 0 || rate <= kFastestLinear * first) return std::nullopt;
      // Comes down to the offered limit, so the rate then matches the first choice of the list.
      rate = kFastestLinearOffered * first;
      return RateFault::kTooFast;
    case kCalibrate: rate = std::clamp(rate, kShortestDwell, kMostRateEntry); return std::nullopt;
    default:
      // The first break point has the longest period of a rising profile, so a dwell that suits it
      // suits the rest.
      const double shortest =
          std::max<double>(first > 0 ? kSettlingPeriods / first : 0, kShortestDwell);
      if (rate >= shortest) return std::nullopt;
      rate = shortest;
      return RateFault::kDwellTooShort;
  }
}

}  // namespace quorvel
