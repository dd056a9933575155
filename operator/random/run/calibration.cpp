/*
 * Runs the calibration panel with a quicker averaging weight, and puts the kept weight back when
 * the panel closes.
 */
#include <utility>

#include "operator/random/reference/hand_over.h"
#include "operator/random/run/rrun_form.h"

namespace quorvel {
namespace {

/// So that a trim shows in the levels at once.
constexpr double kCalibratingWeight = 0.5;

}  // namespace

void RrunForm::ConnectCalibration() {
  CalKey.OnClick = [this] { ShowCalPanel(); };
  CalPanel.OnChannelTrim = [this] { ApplyScaling(); };
  CalPanel.OnFrequencyTrim = RebuildRefSpec;
  CalPanel.OnClosed = [this] {
    PgmParm.averaging_weight = AvgWtKeep;
    log_view_.Show(LogView::View::kLog);
    EnableControls();
  };
}

void RrunForm::ShowCalPanel() {
  // A second pass would overwrite AvgWtKeep with the calibrating weight and lose the operator's.
  if (CalPanel.Visible()) return;
  AvgWtKeep = std::exchange(PgmParm.averaging_weight, kCalibratingWeight);
  log_view_.Show(LogView::View::kNeither);
  CalPanel.Open();
  EnableControls();
}

TestProgram RrunForm::ProgramForRecord() const {
  TestProgram program = Program;
  // Changes only the copy, so a record gets the kept weight while the meters stay quick.
  if (CalPanel.Visible()) program.parameters.averaging_weight = AvgWtKeep;
  return program;
}

}  // namespace quorvel
