#include <string>

#include "operator/common/messages.h"
#include "operator/common/test_state.h"
#include "operator/shock/program/shock_test.h"
#include "operator/shock/pulse/entry.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

using enum PulseQuantity;

std::string RangeText(PulseQuantity quantity, Units units, PulseShape shape) {
  const bool metric = units == Units::kMetric;
  switch (quantity) {
    case kPeak: return "Allowable Peak Acceleration range: .10g < A < 1500g";
    case kVelocity:
      return metric ? "Allowable Peak Velocity range: .01mps < V < 15mps"
                    : "Allowable Peak Velocity range: .1ips < V < 500ips";
    case kDisplacement:
      return metric ? "Allowable Peak-Peak Displacement range: .03 mm < V < 1000 mm"
                    : "Allowable Peak-Peak Displacement range: .001 in < D < 40 in";
    case kDuration:
      return "Minimum Allowable Pulse Duration: " + text::Str(LeastDuration(shape)) + "ms";
  }
  return {};
}

/// Whether a value typed lies within the range of its box. The boxes keep single precision, so
/// ".1" is the least peak although 0.1F is a little more than 0.1.
bool Within(const EntryRange& range, double value) {
  const auto typed = static_cast<float>(value);
  return typed >= static_cast<float>(range.least) && typed <= static_cast<float>(range.most);
}

/// The value typed, brought back into its range after the operator has been told.
double WithinRange(PulseQuantity quantity, const std::string& typed) {
  const EntryRange range = RangeOf(quantity, Vsys.units, Pulse.shape);
  const double value = text::LeadingNumber(typed);
  if (Within(range, value)) return value;
  HelpMsgBox(range.message, RangeText(quantity, Vsys.units, Pulse.shape));
  return range.Limit(value);
}

/// As the box shows it.
double Rounded(double value, const char* pattern) {
  return text::LeadingNumber(text::Format(value, pattern));
}

}  // namespace

void ShockTest::ConnectPulseEntries() {
  PeakAccel.OnEntry = [this](const std::string& typed) { EnterPeak(typed); };
  PeakVel.OnEntry = [this](const std::string& typed) { EnterVelocity(typed); };
  PeakDisp.OnEntry = [this](const std::string& typed) { EnterDisplacement(typed); };
  PulseDur.OnEntry = [this](const std::string& typed) { EnterDuration(typed); };
}

// Any change of a box counts, by key, Delete or paste alike: the pulse that is fired must be the
// one the boxes show.

void ShockTest::EnterPeak(const std::string& typed) {
  const double peak = Rounded(WithinRange(kPeak, typed), ".00");
  PeakAccel.Display(text::Format(peak, ".00"));
  Pulse.peak = PeakFromEntry(peak, Pulse.shape);
  program_.entered.Typed(kPeak);
  program_.PulseEdited = true;
  CalcPulseKin();
}

void ShockTest::EnterVelocity(const std::string& typed) {
  const double shown = WithinRange(kVelocity, typed);
  program_.motion.velocity = static_cast<float>(StoredVelocity(shown, Vsys.units));
  PeakVel.Display(text::Format(shown, Vsys.units == Units::kMetric ? ".00" : ".0"));
  program_.entered.Typed(kVelocity);
  program_.PulseEdited = true;
  CalcPulseKin();
}

void ShockTest::EnterDisplacement(const std::string& typed) {
  const double shown = WithinRange(kDisplacement, typed);
  program_.motion.displacement = static_cast<float>(StoredDisplacement(shown, Vsys.units));
  PeakDisp.Display(text::Format(shown, Vsys.units == Units::kMetric ? ".00" : ".000"));
  program_.entered.Typed(kDisplacement);
  program_.PulseEdited = true;
  CalcPulseKin();
}

void ShockTest::EnterDuration(const std::string& typed) {
  program_.entered.Typed(kDuration);
  program_.PulseEdited = true;
  TakeDuration(typed);
}

void ShockTest::TakeDuration(const std::string& text) {
  const EntryRange range = RangeOf(kDuration, Vsys.units, Pulse.shape);
  double duration = text::LeadingNumber(text);
  if (!Within(range, duration)) {
    HelpMsgBox(range.message, RangeText(kDuration, Vsys.units, Pulse.shape));
    duration = range.least;
  }
  Pulse.duration = static_cast<float>(Rounded(duration, ".0"));
  PulseDur.Display(text::Format(Pulse.duration, ".0"));
  CalcPulseKin();
  // The automatic cutoff follows the duration.
  CalcCtlBand();
}

void ShockTest::ShowPulseLimits(const PulseLimits& limited) {
  for (const PulseQuantity quantity : {kPeak, kDuration}) {
    if (quantity == kPeak ? limited.peak : limited.duration) {
      HelpMsgBox(RangeOf(quantity, Vsys.units, Pulse.shape).message,
                 RangeText(quantity, Vsys.units, Pulse.shape));
    }
  }
}

bool ShockTest::CalcPulseKin() {
  if (!std::exchange(program_.PulseEdited, false)) return false;
  ShokGph.SetPersistent(true);
  ShokGph.Clear();
  ShokGph.SetPersistent(false);
  const Derivation derivation = DerivePulse(Pulse, program_.motion, program_.entered);
  if (!derivation.derived) return false;
  // A quantity worked out from two others gets the limits of its own box.
  ShowPulseLimits(derivation.limited);
  ShowPulseQuantities();
  if (program_.Loading) return false;
  CalcPulse();
  return true;
}

}  // namespace quorvel
