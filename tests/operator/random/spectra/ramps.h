#pragma once

#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "tests/operator/random/spectra/spectra.h"
#include "tests/rig/settings.h"

// The ways up to the full test that the random servo is judged on, both in the model loop and on
// the rig: every range, from pretests near and far, on shakers that the first drive does not suit.

namespace spectra {

struct RampCase {
  quorvel::Resolution range;
  double pretest_db;
  std::string_view shaker;  ///< "flat", "mode", "spring" or "two modes"
  bool in_ci = false;       ///< One of the few rows that CI plays on the rig.
  /// The servo's model draws its drive with this seed, each case its own, as each start on the rig
  /// draws afresh: one draw for all would judge every case by the same few seconds of scatter.
  int draw = 1;
};

void PrintTo(const RampCase& c, std::ostream* out);

bool Fine(const RampCase& c);

/// The 1 g low band in the fine range, the standard profile elsewhere.
const Profile& ProfileOf(const RampCase& c);

/// A mode of the fixture of Q 15 in the band, or a sensor on a spring of Q 15, above whose
/// resonance the drive has to rise many times over; or two modes of Q 20 at 300 and 330 Hz under
/// the sensor, about 39 dB over the table between them, which the first drive does not know of.
rig::Channel SensorOf(const RampCase& c);

/// In which "At Full Test" is due, from Start.
double PatienceOf(const RampCase& c);

/// The worst of a way up, recorded from Start: the overall level over what its stage aims at, the
/// pretest until the ramp to the full test began `full_ramp_at` seconds in and the full level from
/// then on, and the bands over the full level's throughout.
Overtest RampOvertestOf(std::span<const double> g, const RampCase& c, double full_ramp_at);

/// Each range, with pretests of −3 to −18 dB, on each of the four shakers.
std::vector<RampCase> AllRampCases();

}  // namespace spectra
