#include "operator/common/access_rights.h"
#include "operator/common/test_state.h"
#include "operator/graphs/panel/time_history.h"
#include "operator/shock/program/shock_test.h"
#include "operator/shock/pulse/entry.h"
#include "platform/text/numbers.h"

namespace quorvel {

void ShockTest::ConnectPulsePanel() {
  for (size_t shape = 0; shape < ShokPShape.size(); ++shape) {
    ShokPShape[shape].OnClick = [this, shape] { ShokPShape_Click(static_cast<PulseShape>(shape)); };
  }
  for (size_t option = 0; option < PrePulse.size(); ++option) {
    PrePulse[option].OnClick = [this, option] { PrePulse_Click(static_cast<PrePostOpt>(option)); };
  }
  ConnectPulseEntries();
}

void ShockTest::ShokPShape_Click(PulseShape shape) {
  if (showing_pulse_) return;
  if (PeakForShape(Pulse.peak, program_.ShownShape, shape) != Pulse.peak) {
    // The number the operator sees stays, and takes the meaning of the new shape.
    Pulse.peak = PeakForShape(Pulse.peak, program_.ShownShape, shape);
    PeakAccel.Display(text::Format(text::LeadingNumber(PeakAccel.Text()), ".0"));
  }
  const bool spectrum_in_or_out =
      (shape == PulseShape::kShockSpectrum) != (program_.ShownShape == PulseShape::kShockSpectrum);
  Pulse.shape = program_.ShownShape = shape;
  ShowShapeLabels(false);
  // The shock spectrum's least duration is longer than that of the other shapes.
  if (shape == PulseShape::kShockSpectrum) TakeDuration(std::string(PulseDur.Text()));
  program_.PulseEdited = true;
  CalcPulseKin();
  // The shock spectrum's reference is a fraction of the others' length, and the span that showed
  // one would squeeze the other into a corner.
  if (spectrum_in_or_out && ShokDomain == ShockDomain::kTime) {
    FitTimeHistory(ShokSegDur.Total());
    RedrawReference();
  }
}

void ShockTest::PrePulse_Click(PrePostOpt option) {
  if (showing_pulse_) return;
  Pulse.pre_post = option;
  program_.PulseEdited = true;
  CalcPulseKin();
}

void ShockTest::ShowShapeLabels(bool from_program) {
  const bool spectrum = Pulse.shape == PulseShape::kShockSpectrum;
  PeakAccelLbl.SetCaption(spectrum ? "Peak Resp. Accel" : "Peak Acceleration");
  PostPulseLbl.SetCaption(!spectrum      ? "Post-Pulse"
                          : from_program ? "Peak Acceleration"
                                         : "Pulse Acceleration");
  PostPulseUnit.SetCaption(spectrum ? "g" : "msec");
  // The shock spectrum has a pre-pulse of its own; the option stays in the program for the
  // other shapes.
  for (forms::OptionButton& option : PrePulse) {
    if (spectrum) {
      option.SetEnabled(false);
    } else if (AcsOk[AcsItem::kBreakPoints]) {
      option.SetEnabled(true);
    }
  }
}

void ShockTest::LoadPulsePanel() {
  // A file can hold what no box lets through.
  ShowPulseLimits(LimitPulse(Pulse));
  program_.ShownShape = Pulse.shape;
  showing_pulse_ = true;
  ShokPShape.at(static_cast<size_t>(Pulse.shape)).SetValue(true);
  ShowShapeLabels(true);
  PrePulse.at(static_cast<size_t>(Pulse.pre_post)).SetValue(true);
  showing_pulse_ = false;

  // The program's own pulse is defined by its peak and duration.
  program_.PulseEdited = false;
  DerivePulse(Pulse, program_.motion, EntryPair{});
  ShowPulseQuantities();
  CalcPulse();
}

void ShockTest::ShowPulseQuantities() {
  const Units units = Vsys.units;
  const bool metric = units == Units::kMetric;
  PVlabel.SetCaption(metric ? "mps" : "ips");
  PDLabel.SetCaption(metric ? "mm" : "inch");
  PeakVel.Display(
      text::Format(ShownVelocity(program_.motion.velocity, units), metric ? ".00" : ".0"));
  PeakDisp.Display(text::Format(ShownDisplacement(program_.motion.displacement, units),
                                metric ? "0.00" : ".000"));
  PeakAccel.Display(text::Format(ShownPeak(Pulse), ".0"));
  if (Pulse.shape == PulseShape::kShockSpectrum) PostPulDur.SetText(text::Format(Pulse.peak, ".0"));
  PulseDur.Display(text::Format(Pulse.duration, ".0"));
}

}  // namespace quorvel
