#include "engine/host/mixer_plan.h"

#include <algorithm>
#include <string_view>

namespace dravek {
namespace {

using sound::Control;
using sound::ControlId;
using sound::ControlType;
using sound::kFullLevel;
using sound::Line;
using sound::LineType;

constexpr uint32_t kSilent = 0;
constexpr uint32_t kUnmuted = 0;
constexpr uint32_t kMuted = 1;
constexpr uint32_t kSwitchedOn = 1;

// Where the tone controls leave the response flat.
constexpr uint32_t kFlatBass = 33161;
constexpr uint32_t kFlatTreble = 37355;

/// After this version the source lines' mutes are out of a program's reach.
constexpr int kLastVersionWithSourceMutes = 5;

/// Every line, each destination before its sources.
std::vector<const Line*> AllLines(const std::vector<Line>& destinations) {
  std::vector<const Line*> lines;
  for (const Line& destination : destinations) {
    lines.push_back(&destination);
    for (const Line& source : destination.sources) lines.push_back(&source);
  }
  return lines;
}

/// Plans a value for the line's control of that type and returns the control, if there is one.
std::optional<ControlId> Set(MixerPlan& plan, const Line& line, ControlType type, uint32_t value) {
  const Control* control = line.Find(type);
  if (!control) return std::nullopt;
  plan.settings.push_back({control->id, value});
  return control->id;
}

/// As `Set`, and the control takes `role` over from any that had it before.
void SetAs(std::optional<ControlId>& role, MixerPlan& plan, const Line& line, ControlType type,
           uint32_t value) {
  if (const auto control = Set(plan, line, type, value)) role = control;
}

void GuardRolesAndMutes(MixerPlan& plan, const std::vector<Line>& destinations) {
  for (const auto& role : {plan.master, plan.wave, plan.line_in, plan.bass, plan.treble}) {
    if (role) plan.guarded.push_back(*role);
  }
  for (const Line* line : AllLines(destinations)) {
    if (const Control* mute = line->Find(ControlType::kMute)) plan.guarded.push_back(mute->id);
  }
}

uint32_t ItemsNamed(const Control& selector, std::initializer_list<std::string_view> names) {
  constexpr size_t kMostItems = 32;
  uint32_t items = 0;
  for (size_t i = 0; i < std::min(selector.items.size(), kMostItems); ++i) {
    if (std::ranges::count(names, selector.items[i]) != 0) items |= 1u << i;
  }
  return items;
}

void SelectLineInSource(MixerPlan& plan, const Control& selector, const CardFamily& card) {
  const uint32_t line_in =
      ItemsNamed(selector, {"Line In", "Line-In", "Analog Mix (Line/CD/Aux/TAD/PC)"});
  // Selecting nothing would leave nothing to measure.
  if (line_in == 0) return;
  if (const uint32_t microphone = ItemsNamed(selector, {"Microphone"});
      card.SbAudigyCard && microphone != 0) {
    plan.settings.push_back({selector.id, microphone});
  }
  plan.settings.push_back({selector.id, line_in});
  plan.record_sources.push_back(selector.id);
  plan.guarded.push_back(selector.id);
}

void PlanLineIn(MixerPlan& plan, const Line& source, const CardFamily& card,
                bool on_first_destination) {
  if (source.controls.size() == 1 || card.HdAudioCard) {
    // On its first destination an Audigy's line-in feeds the recording mix, and stays at full
    // level.
    const bool at_unity = card.AudigyCard && !on_first_destination;
    if (const auto volume =
            Set(plan, source, ControlType::kVolume, at_unity ? sound::kUnityLineIn : kFullLevel)) {
      plan.line_in = volume;
      if (card.AudigyCard && on_first_destination) plan.guarded.push_back(*volume);
    }
  }
  if (!card.AudigyCard) return;
  if (const auto on_off = Set(plan, source, ControlType::kOnOff, kSwitchedOn)) {
    plan.guarded.push_back(*on_off);
  }
}

void PlanSource(MixerPlan& plan, const Line& source, const CardFamily& card,
                bool on_first_destination) {
  if (source.type == LineType::kLineIn) PlanLineIn(plan, source, card, on_first_destination);
  if (source.type == LineType::kWaveOut) {
    SetAs(plan.wave, plan, source, ControlType::kVolume, kFullLevel);
  }
  // An open monitoring path would feed the accelerometers back into the amplifier.
  const bool mute = card.AudigyCard ? source.type != LineType::kLineIn : !card.HdAudioCard;
  if (mute) Set(plan, source, ControlType::kMute, kMuted);
}

void OpenSignalPaths(MixerPlan& plan, const std::vector<Line>& destinations, const CardFamily& card,
                     const HostSystem& system) {
  const std::vector<const Line*> lines = AllLines(destinations);
  const auto unmute = [&](LineType type) {
    const auto line = std::ranges::find(lines, type, &Line::type);
    if (line != lines.end()) Set(plan, **line, ControlType::kMute, kUnmuted);
  };
  if (system.major_version <= kLastVersionWithSourceMutes) {
    if (!card.HdAudioCard) unmute(LineType::kWaveOut);
    if (card.AudigyCard) unmute(LineType::kLineIn);
  } else if (card.AudigyCard) {
    unmute(LineType::kSpeakers);
  }
}

MixerPlan GenericPlan(const std::vector<Line>& destinations, const CardFamily& card,
                      const HostSystem& system) {
  MixerPlan plan;
  for (const Line& destination : destinations) {
    if (const Control* selector = destination.Find(ControlType::kMux)) {
      SelectLineInSource(plan, *selector, card);
    }
    SetAs(plan.master, plan, destination, ControlType::kVolume, kSilent);
    SetAs(plan.master_mute, plan, destination, ControlType::kMute, kUnmuted);
    if (!card.HdAudioCard) {
      SetAs(plan.treble, plan, destination, ControlType::kTreble, kFlatTreble);
      SetAs(plan.bass, plan, destination, ControlType::kBass, kFlatBass);
    }
    for (const Line& source : destination.sources) {
      PlanSource(plan, source, card, &destination == &destinations.front());
    }
  }
  if (system.layer.empty()) OpenSignalPaths(plan, destinations, card, system);
  GuardRolesAndMutes(plan, destinations);
  return plan;
}

std::optional<MixerPlan> RealtekPlan(const std::vector<Line>& destinations) {
  constexpr uint32_t kLastRecordingId = sound::kFirstDestinationId + 3;
  MixerPlan plan;
  for (const Line& line : destinations) {
    const auto named = [&line](const char* part) { return line.name.find(part) != line.name.npos; };
    if (named("Speakers / Headphones") && line.type == LineType::kSpeakers &&
        line.id == sound::kFirstDestinationId) {
      SetAs(plan.master, plan, line, ControlType::kVolume, kSilent);
      SetAs(plan.master_mute, plan, line, ControlType::kMute, kUnmuted);
    }
    if (named("Recording Control") && line.id >= sound::kFirstDestinationId &&
        line.id <= kLastRecordingId) {
      SetAs(plan.line_in, plan, line, ControlType::kVolume, kFullLevel);
    }
  }
  if (!plan.master) return std::nullopt;
  GuardRolesAndMutes(plan, destinations);
  return plan;
}

std::optional<MixerPlan> RealtekHdPlan(const std::vector<Line>& destinations) {
  enum : ControlId {
    kSpeakerOut = 1,
    kSpeakerMute,
    kSpeakerMicrophoneGain,
    kMicrophoneMute,
    kMicrophoneLevel,
    kMicrophoneMicMute,
    kMicrophoneBoost,
    kStereoMixMute,
  };
  constexpr uint32_t kMeasuringLevel = 29926;

  MixerPlan plan{.settings = {{kSpeakerOut, kSilent},
                              {kSpeakerMute, kUnmuted},
                              {kMicrophoneMute, kMuted},
                              {kSpeakerMicrophoneGain, kSilent},
                              {kMicrophoneBoost, kSilent},
                              {kMicrophoneLevel, kMeasuringLevel},
                              {kMicrophoneMicMute, kUnmuted},
                              {kStereoMixMute, kUnmuted}},
                 .master = kSpeakerOut,
                 .master_mute = kSpeakerMute,
                 .fixed_controls = true};

  std::vector<ControlId> present;
  for (const Line* line : AllLines(destinations)) {
    for (const Control& control : line->controls) present.push_back(control.id);
  }
  for (const MixerSetting& setting : plan.settings) {
    if (std::ranges::count(present, setting.control) == 0) return std::nullopt;
    plan.guarded.push_back(setting.control);
  }
  return plan;
}

}  // namespace

MixerPlan PlanMixer(const std::vector<Line>& destinations, const CardFamily& card,
                    const HostSystem& system) {
  std::optional<MixerPlan> plan;
  if (card.RealtekHdCard) {
    plan = RealtekHdPlan(destinations);
  } else if (card.RealtekCard) {
    plan = RealtekPlan(destinations);
  }
  return plan ? *plan : GenericPlan(destinations, card, system);
}

}  // namespace dravek
