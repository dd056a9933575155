#include "operator/shock/analysis/meter_texts.h"

#include <cmath>

#include "platform/text/numbers.h"

namespace quorvel {
namespace {

constexpr double kInchesPerMetre = 39.37;
constexpr double kMillimetresPerInch = 25.4;

/// `value` with `fine` up to a magnitude of `most`, and with `coarse` above. The measurements are
/// single floats, and a reading of 99.9 is compared as one.
std::string Shown(double value, double most, const char* fine, const char* coarse) {
  const bool small = static_cast<float>(std::abs(value)) <= static_cast<float>(most);
  return text::Format(value, small ? fine : coarse);
}

}  // namespace

MeterTexts MeterTextsOf(double acceleration, double velocity, double displacement, Units units) {
  MeterTexts texts{.acceleration = Shown(acceleration, 99.99, ".00", ".0")};
  if (units == Units::kEnglish) {
    texts.velocity = Shown(velocity, 99.9, ".0", "0");
    texts.displacement = Shown(displacement, 9.999, ".000", ".00");
  } else {
    texts.velocity = Shown(velocity / kInchesPerMetre, 9.99, ".00", ".0");
    texts.displacement = Shown(displacement * kMillimetresPerInch, 99.9, ".0", "0");
  }
  return texts;
}

}  // namespace quorvel
