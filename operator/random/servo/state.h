#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "operator/random/reference/spectrum.h"

// What the servo and the channel monitors remember from one cycle to the next. The run screen holds
// it, and the run controls reach into it.

namespace quorvel {

struct KurtosisState {
  int KurtN = 0;  ///< Cycles averaged; it stops at 100.
  double KurtCh1Avg = 0;
  double KurtCh2Avg = 0;
  double KurtCtlAvg = 0;  ///< Faster than the two above: the target is steered by it.
};

/// The last few drive tables given to the engine, by the numbers that they went with.
class DriveHistory {
 public:
  void Remember(float number, std::span<const float> drive) {
    Entry& entry = entries_[next_++ % entries_.size()];
    entry.number = number;
    std::ranges::copy(drive.first(entry.lines.size()), entry.lines.begin());
  }

  /// The newest table whose number is at most `number`, or, when all are newer, the oldest. Empty
  /// while none is kept.
  std::span<const float> Heard(float number) const {
    const std::size_t kept = std::min(next_, entries_.size());
    const Entry* oldest = nullptr;
    for (std::size_t back = 1; back <= kept; ++back) {
      const Entry& entry = entries_[(next_ - back) % entries_.size()];
      if (entry.number <= number) return entry.lines;
      oldest = &entry;
    }
    return oldest ? std::span<const float>(oldest->lines) : std::span<const float>();
  }

  /// The oldest table newer than `number`, which a measurement that heard `number` throughout may
  /// have heard in its latest part; empty while there is none.
  std::span<const float> After(float number) const {
    const std::size_t kept = std::min(next_, entries_.size());
    std::span<const float> after;
    for (std::size_t back = 1; back <= kept; ++back) {
      const Entry& entry = entries_[(next_ - back) % entries_.size()];
      if (entry.number <= number) break;
      after = entry.lines;
    }
    return after;
  }

  /// The table remembered `back` before the newest; empty when there is none.
  std::span<const float> Back(std::size_t back) const {
    if (back >= std::min(next_, entries_.size())) return {};
    return entries_[(next_ - 1 - back) % entries_.size()].lines;
  }

  void Clear() { next_ = 0; }

 private:
  struct Entry {
    float number = 0;
    LineSpectrum lines{};
  };
  /// More than the servo cycles that a drive takes to be heard, in the fine range too.
  std::array<Entry, 10> entries_{};
  std::size_t next_ = 0;
};

struct ServoState {
  // The control signal.
  LineSpectrum CtlPsd{};
  LineSpectrum CtlRawLine{};  ///< The latest measurement alone, in g²/Hz.
  LineSpectrum LineWt{};      ///< The share that the old average keeps, line by line.
  bool LineWtReset = false;   ///< The next measurement starts these weights afresh.
  int FirstLine = 2;          ///< Lines below it count as silent.
  double CtlGrms = 0;         ///< Of `CtlPsd`.
  double RawGrms = 0;         ///< Of the latest measurement alone.
  double RawGrmsAvg = 0;
  double NoiseGrms = 0;  ///< What the input noise test found.
  /// At the full level, in the coarser ranges: each line's g²/Hz per squared count of the table
  /// heard, averaged over the measurements since the arrival. The shaker's response does not move
  /// with the drive, so this average need not go stale while the passes change the drive.
  LineSpectrum Response{};
  int ResponseCnt = 0;  ///< Measurements taken into `Response`, since the start or the resume.
  /// At each block's first line: the measurements in that block's `Response` since it last began
  /// afresh, and the latest ones in a row, signed, that stood off it to one side.
  std::array<int, kLastLine + 2> ResponseBlockCnt{};
  std::array<int, kLastLine + 2> StandOffCnt{};
  std::array<int, kLastLine + 2> FarStandOffCnt{};  ///< The same, of those that stood far off.
  LineSpectrum StandOffSum{};  ///< Each line's response summed over those that stood off.
  /// Each line's response over the last few measurements alone, which a slow change does not
  /// leave behind as the long average does.
  LineSpectrum RecentResponse{};
  /// At each block's first line: its response changed, and is not yet averaged over enough
  /// measurements to judge the block by.
  std::array<bool, kLastLine + 2> ResponseChanged{};
  /// Passes in a row at the full level whose drive, by `Response`, would need more than there is.
  int OverTopCnt = 0;
  /// Resumed at the full level, and not yet claimed the full test again.
  bool ResumedAtLevel = false;
  /// The operator's level at the last pass at the full level; whether it has since been stepped up
  /// and the table is still under it by more than a quarter of a dB; and the measurements still to
  /// leave out of `Response` after a step of it.
  double LastManLvl = 0;
  bool RisingToLevel = false;
  int UnheardLevelStep = 0;

  // The demand.
  double LevelFactor = 1;  ///< The pretest level, as an amplitude ratio to the reference.
  double ManLvl = 1;       ///< The operator's level steps, as a PSD ratio.
  double ForceLvl = 1;     ///< Takes the place of `ManLvl` while `ForceLimOn`.
  bool ForceLimOn = false;
  bool ForceAlt = false;  ///< The force correction acts on every second cycle.

  // The drive.
  double OutRms = 0;  ///< Of the drive table, in converter counts.
  DriveHistory HandedOver;
  float HeardDrive = 0;  ///< The number of the table that the latest measurement heard throughout.
  float StepDrive = 0;   ///< The number of the table that the last step of the level made.
  int UnheardCnt = 0;    ///< Cycles in a row that have waited for that table to be heard.
  double RampFromRms = 0;    ///< `OutRms` when the ramp to the full level began.
  double RampFromPower = 0;  ///< In g², averaged over the measurements of that drive whole,
  int RampFromMeasured = 0;  ///< of this many.
  double OutTolPct = 0;      ///< Per cent of the band outside the equalisation tolerance.
  int AtLevelCnt = 0;        ///< Measurements in a row at the full level that found it there.
  double AtLevelPower = 0;   ///< Their power over the demand's, averaged over the latest few,
  int AtLevelMeasured = 0;   ///< of this many, none of them under the force limit.
  int QuickPasses = 0;       ///< Passes at the full level still to take out small errors fast.
  KurtosisState kurtosis;

  // The phase machine.
  int ServoCnt = 0;   ///< Cycles within the phase. Its ranges are the stages of the phase.
  int ResumeCnt = 0;  ///< Cycles left of the resume delay, in which a low signal is no fault.
  int EqPass = 0;     ///< Cycles that the equalisation still waits.
  bool ServoHold = false;
  bool HoldArmed = false;    ///< The servo is to hold itself at the top of the loop test.
  bool FullEntered = false;  ///< The pretest level has been adjusted; later, the ramp has begun.
  bool DynRngSeen = false;   ///< The pretest hold has been reached.
  bool LimitsOff = false;    ///< The operator accepts the pretest whatever its spectrum.

  /// Quiet evaluations of either channel since the screen was entered, up to `kReadyCount`.
  int ReadyCnt = 0;
  static constexpr int kReadyCount = 2;
  bool SystemReady() const { return ReadyCnt >= kReadyCount; }
};

enum class AverageRestart {
  kNone,
  kStartUp,  ///< The level is about to change, or just has.
  kFast,     ///< The operator's Reset: all but forgets the old average.
};

/// Of one input channel.
struct MonitorState {
  LineSpectrum Psd{};
  int AvgCnt = 1;  ///< Evaluations in the average.
  AverageRestart AvgRst = AverageRestart::kStartUp;
  bool AlmActive = false;  ///< The channel wants the interface unit's alarm output on.
};

}  // namespace quorvel
