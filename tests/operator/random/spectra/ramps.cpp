/*
 * Lays out the cases of the way up to the full test and judges a recording of one. The cases cross
 * ranges, pretests and shakers; a case's range and shaker then settle its profile, sensor and time
 * limit. The recording is read against that profile, in two stretches for the overall level but as
 * a whole for the bands.
 */
#include "tests/operator/random/spectra/ramps.h"

#include <algorithm>

namespace spectra {

using quorvel::Resolution;

void PrintTo(const RampCase& c, std::ostream* out) {
  *out << "range " << static_cast<int>(c.range) << ", pretest " << c.pretest_db << " dB, "
       << c.shaker;
}

bool Fine(const RampCase& c) { return c.range == Resolution::kFine; }

const Profile& ProfileOf(const RampCase& c) {
  if (c.shaker == "two modes") return kToFiveHundred;
  return Fine(c) ? kLowBand : kStandard;
}

rig::Channel SensorOf(const RampCase& c) {
  if (c.shaker == "flat") return {};
  if (c.shaker == "two modes") {
    return {.resonance_hz = 300, .q = 20, .local_mode = true, .second_hz = 330, .second_q = 20};
  }
  return {.resonance_hz = Fine(c) ? 250.0 : 730.0, .q = 15, .local_mode = c.shaker == "mode"};
}

double PatienceOf(const RampCase& c) { return Fine(c) ? 60 : 40; }

Overtest RampOvertestOf(std::span<const double> g, const RampCase& c, double full_ramp_at) {
  const Profile& profile = ProfileOf(c);
  const size_t split = std::min(g.size(), static_cast<size_t>(std::max(0.0, full_ramp_at) * kRate));
  Overtest worst = OvertestOf(g, profile);
  // Only the overall level is judged anew; the band figures stay as read over the whole recording.
  // The −100 gives way to a real reading, and remains if both stretches are shorter than a second.
  worst.overall_db = -100;
  const auto judge = [&](std::span<const double> part, double aim_db, double from_seconds) {
    if (part.size() < kRate) return;
    const Overtest stage = OvertestOf(part, profile);
    // With a pretest at −6 dB, a stretch read at −5 dB against the full level counts as 1 dB over.
    if (stage.overall_db - aim_db > worst.overall_db) {
      worst.overall_db = stage.overall_db - aim_db;
      worst.overall_at_seconds = from_seconds + stage.overall_at_seconds;
    }
  };
  judge(g.first(split), c.pretest_db, 0);
  judge(g.subspan(split), 0, static_cast<double>(split) / kRate);
  return worst;
}

std::vector<RampCase> AllRampCases() {
  // The coarser ranges wait outside CI: there a narrow low band can still read over its bound for
  // some seconds (see the README), and the servo's model plays every case.
  const auto in_ci = [](const RampCase& c) {
    using enum Resolution;
    const RampCase rows[] = {{kFine, -12, "flat"}, {kFine, -3, "mode"}, {kFine, -6, "two modes"}};
    return std::ranges::any_of(rows, [&](const RampCase& row) {
      return row.range == c.range && row.pretest_db == c.pretest_db && row.shaker == c.shaker;
    });
  };
  std::vector<RampCase> cases;
  for (const Resolution range :
       {Resolution::kFine, Resolution::k2Hz, Resolution::k6Hz, Resolution::k10Hz}) {
    for (const double pretest : {-3, -6, -9, -12, -18}) {
      for (const std::string_view shaker : {"flat", "mode", "spring", "two modes"}) {
        RampCase c{range, pretest, shaker};
        c.in_ci = in_ci(c);
        // Seeds follow the order of the loops, 1 to 80, so a value inserted in a list shifts the
        // draws of the cases after it.
        c.draw = static_cast<int>(cases.size()) + 1;
        cases.push_back(c);
      }
    }
  }
  return cases;
}

}  // namespace spectra
