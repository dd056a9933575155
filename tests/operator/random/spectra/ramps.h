#pragma once

#include <ostream>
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
  std::string_view shaker;  ///< "flat", "mode" or "spring"
};

void PrintTo(const RampCase& c, std::ostream* out);

bool Fine(const RampCase& c);

/// The 1 g low band in the fine range, the standard profile elsewhere.
const Profile& ProfileOf(const RampCase& c);

/// A mode of the fixture of Q 15 in the band, or a sensor on a spring of Q 15, above whose
/// resonance the drive has to rise many times over.
rig::Channel SensorOf(const RampCase& c);

/// In which "At Full Test" is due, from Start.
double PatienceOf(const RampCase& c);

/// Each range, with pretests of −3 to −18 dB, on each of the three shakers.
std::vector<RampCase> AllRampCases();

}  // namespace spectra
