#include "operator/sine/servo/reference.h"

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

constexpr float kLeastExtendedLevel = 0.0001F;

/// On the line through two points. A vertical one has the level of the first.
float Interpolate(const BreakPoint& from, const BreakPoint& to, double frequency) {
  if (from.frequency == to.frequency) return from.level;
  const double slope =
      std::log(double{to.level} / from.level) / std::log(double{to.frequency} / from.frequency);
  return static_cast<float>(from.level * std::pow(frequency / from.frequency, slope));
}

float Extend(const BreakPoint& end, const BreakPoint& inner, double frequency) {
  return std::min(std::max(Interpolate(end, inner, frequency), kLeastExtendedLevel), end.level);
}

int LastRow(SineProfile profile) { return static_cast<int>(profile.size()) - 1; }

bool HasRow(SineProfile profile, int row) { return row >= 0 && row <= LastRow(profile); }

const BreakPoint& Row(SineProfile profile, int row) { return profile[static_cast<size_t>(row)]; }

int RowStep(const SweepState& sweep) { return sweep.SweepUp ? 1 : -1; }

float LevelOnSegment(SweepState& sweep, SineProfile profile) {
  const int step = RowStep(sweep);
  int& behind = sweep.BkptSeg;
  behind = std::clamp(behind, 0, LastRow(profile));
  if (!sweep.SweepUp && sweep.Freq == Row(profile, behind).frequency) {
    return Row(profile, behind).level;
  }
  while (HasRow(profile, behind + 2 * step) &&
         Row(profile, behind + step).frequency == Row(profile, behind).frequency) {
    behind += step;
  }
  if (!HasRow(profile, behind + step)) return Row(profile, behind).level;
  return Interpolate(Row(profile, behind), Row(profile, behind + step), sweep.Freq);
}

}  // namespace

void FindSegment(SweepState& sweep, SineProfile profile) {
  if (profile.size() == 1) {
    sweep.BkptSeg = 0;
    sweep.SweepUp = true;
    return;
  }
  int upper = 1;
  while (HasRow(profile, upper) && Row(profile, upper).frequency < sweep.Freq) ++upper;
  sweep.BkptSeg = sweep.SweepUp ? upper - 1 : upper;
}

void FollowSegment(SweepState& sweep, SineProfile profile) {
  const int step = RowStep(sweep);
  if (!sweep.SweepUp) sweep.BkptSeg = std::max(sweep.BkptSeg, 1);
  // One long tick may pass several break points.
  while (HasRow(profile, sweep.BkptSeg + step)) {
    const float ahead = Row(profile, sweep.BkptSeg + step).frequency;
    if (sweep.SweepUp ? sweep.Freq <= ahead : sweep.Freq >= ahead) return;
    sweep.BkptSeg += step;
  }
  // Only manual steps get beyond an end.
  if (sweep.Freq > profile.back().frequency) sweep.SweepUp = false;
  if (sweep.Freq < profile.front().frequency) sweep.SweepUp = true;
}

void TurnSweep(SweepState& sweep) {
  sweep.BkptSeg = std::max(sweep.BkptSeg + RowStep(sweep), 0);
  sweep.SweepUp = !sweep.SweepUp;
}

void UpdateReference(SineServo& servo, SweepState& sweep, SineProfile profile) {
  if (profile.size() == 1) {
    // A dwell has its one level at every frequency, and the gain arrows hold it as they would
    // between two break points. Put back on every tick, it would leave only the repeat's own rise
    // of the drive, which the servo then takes away again.
    if (!servo.GainHeld) servo.RefLvl = profile.front().level;
  } else if (sweep.Freq > profile.back().frequency) {
    servo.RefLvl = Extend(profile.back(), profile[profile.size() - 2], sweep.Freq);
  } else if (sweep.Freq < profile.front().frequency) {
    servo.RefLvl = Extend(profile.front(), profile[1], sweep.Freq);
  } else if (!servo.GainHeld) {
    servo.RefLvl = LevelOnSegment(sweep, profile);
  }
}

}  // namespace quorvel
