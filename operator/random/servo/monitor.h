#pragma once

#include "operator/random/servo/lines.h"
#include "operator/random/servo/state.h"
#include "operator/random/servo/test_plan.h"

// The watch on each input channel, whether or not it controls. `channel` is 1 or 2.

namespace quorvel {

/// A channel's overall level in g rms, over the lines that the reference counts.
struct ChannelLevels {
  double averaged = 0;  ///< Of its average, as the screen shows it.
  double latest = 0;    ///< Of the spectrum just taken in, alone.
};

/// Takes one spectrum in g²/Hz into the channel's average. Lines below `first_line` count as
/// silent.
ChannelLevels AverageChannel(MonitorState& monitor, ConstLines density, int first_line,
                             bool running, const TestPlan& plan);

/// Whether the input's coupling capacitor has charged, judged by the lowest line. If not, the
/// lowest lines start again from near nothing.
bool CheckSettled(MonitorState& monitor, int first_line, double reference_grms);

/// Whether a channel that takes part in the control has fallen to the noise, or by 20 dB at once.
/// `level` is the latest spectrum's alone: an average falls by a few per cent an evaluation, so it
/// would take minutes to show a cut cable, and meanwhile the servo drives the table up to make good
/// the lost channel.
bool SignalLost(int channel, ControlMode control, double level, double previous_level,
                double noise_level);

/// A limit is configured when the channel enables it and the program has that side of it on.
struct LimitFlags {
  bool upper_alarm = false;
  bool lower_alarm = false;
  bool upper_abort = false;
  bool lower_abort = false;

  bool Alarm() const { return upper_alarm || lower_alarm; }
  bool Abort() const { return upper_abort || lower_abort; }
  bool operator==(const LimitFlags&) const = default;
};

LimitFlags ConfiguredLimits(const TestProgram& program, int channel);

struct LimitVerdict {
  /// The lower limits count. A test comes up from silence, so they wait until it has been within
  /// them.
  bool armed = false;
  LimitFlags exceeded;
  /// The spectrum is inside both alarm lines, armed or not.
  bool alarm_clear = true;
};

/// Holds an averaged spectrum against the limits. With the alarms off nothing is exceeded or armed.
LimitVerdict JudgeLimits(ConstLines psd, int channel, bool armed, const TestPlan& plan);

}  // namespace quorvel
