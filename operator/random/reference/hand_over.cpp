#include "operator/random/reference/hand_over.h"

#include "operator/common/run_state.h"
#include "operator/common/shaker_limits.h"
#include "operator/common/test_state.h"
#include "operator/random/reference/profile.h"
#include "operator/random/reference/settings.h"
#include "platform/text/numbers.h"
#include "platform/text/strings.h"

namespace quorvel {

bool RanRefSpec() {
  if (InDemonstration()) {
    NominalCal();
  } else {
    ReadCalInfo(CalibrationUse::kRandomRun);
  }
  return UpdateReference();
}

bool UpdateReference() {
  SettleProgram(Program);
  RebuildRefSpec();

  const auto points = BreakPoints(BkptTbl);
  RefFLo = points.empty() ? 0 : points.front().frequency;
  RefFHi = points.empty() ? 0 : points.back().frequency;
  ClipLvl = static_cast<float>(Vsys.clip_or_kurtosis);
  VsysMaxG = MaxAcceleration(Vsys, Vsys.max_random_force);
  VsysMaxDisp = MaxDisplacement(Vsys);
  DmdGrmsTxt = text::Format(RefGrms, "0.00");
  HdrText = PgmName + text::kCrLf + PgmMemo + text::kCrLf + Vsys.name;
  return CheckProfile(BkptTbl, PgmParm.resolution) == ProfileFault::kNone && RefLineSum > 0;
}

void RebuildRefSpec() {
  const LineGrid grid = GridOf(PgmParm.resolution, InFreqCal);
  const Reference reference = BuildReference(BkptTbl, grid, PgmTbl.log_bandwidth);
  LineDf = grid.spacing;
  RefSpec = reference.lines;
  RefLineSum = reference.line_sum;
  RefGrms = PgmParm.reference_grms = reference.grms;
  RefDispPP = reference.displacement;
}

}  // namespace quorvel
