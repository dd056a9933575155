#include "tests/operator/random/spectra/ramps.h"

namespace spectra {

using quorvel::Resolution;

void PrintTo(const RampCase& c, std::ostream* out) {
  *out << "range " << static_cast<int>(c.range) << ", pretest " << c.pretest_db << " dB, "
       << c.shaker;
}

bool Fine(const RampCase& c) { return c.range == Resolution::kFine; }

const Profile& ProfileOf(const RampCase& c) { return Fine(c) ? kLowBand : kStandard; }

rig::Channel SensorOf(const RampCase& c) {
  if (c.shaker == "flat") return {};
  return {.resonance_hz = Fine(c) ? 250.0 : 730.0, .q = 15, .local_mode = c.shaker == "mode"};
}

double PatienceOf(const RampCase& c) { return Fine(c) ? 60 : 40; }

std::vector<RampCase> AllRampCases() {
  std::vector<RampCase> cases;
  for (const Resolution range :
       {Resolution::kFine, Resolution::k2Hz, Resolution::k6Hz, Resolution::k10Hz}) {
    for (const double pretest : {-3, -6, -9, -12, -18}) {
      for (const std::string_view shaker : {"flat", "mode", "spring"}) {
        cases.push_back({range, pretest, shaker});
      }
    }
  }
  return cases;
}

}  // namespace spectra
