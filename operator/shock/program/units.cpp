/*
 * Redraws the shock screen's unit-dependent text for the current choice in `Vsys.units`. The
 * shaker panel and the pulse quantities go first, then the velocity and displacement captions,
 * then the meters. `kMetric` selects the metric captions, and any other value the inch ones.
 */
#include "operator/common/test_state.h"
#include "operator/shock/analysis/meter_texts.h"
#include "operator/shock/program/shock_test.h"
#include "platform/text/numbers.h"

namespace quorvel {

void ShockTest::ShowUnits() {
  const Units units = Vsys.units;
  const bool metric = units == Units::kMetric;
  shaker_panel_.Refresh();

  ShowPulseQuantities();

  const char* velocity_unit = metric ? "(m./sec. pk)" : "(in./sec. pk)";
  const char* displacement_unit = metric ? "(mm p-p)" : "(inch p-p)";
  for (forms::Label* label : {&ShokVelMtrUnit, &DetVelLbl}) label->SetCaption(velocity_unit);
  for (forms::Label* label : {&ShokDispMtrUnit, &DetDispLbl}) label->SetCaption(displacement_unit);
  // Worked out again from the peaks held in `run_`, not from the text on the meters, so switching
  // units back and forth adds no rounding.
  const MeterTexts control = MeterTextsOf(run_.AmaxC, run_.VmaxC, run_.DmaxC, units);
  const MeterTexts first = MeterTextsOf(run_.Amax1, run_.Vmax1, run_.Dmax1, units);
  const MeterTexts second = MeterTextsOf(run_.Amax2, run_.Vmax2, run_.Dmax2, units);
  for (forms::Label* meter : {&DetCntVel, &ShokVelMeter}) meter->SetCaption(control.velocity);
  for (forms::Label* meter : {&DetCntDis, &ShokDispMeter}) meter->SetCaption(control.displacement);
  DetCh1Vel.SetCaption(first.velocity);
  DetCh1Dis.SetCaption(first.displacement);
  DetCh2Vel.SetCaption(second.velocity);
  DetCh2Dis.SetCaption(second.displacement);
}

}  // namespace quorvel
