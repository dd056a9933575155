/*
 * Wires the calibration panel, which opens in place of the test log, so that a trim takes effect
 * on the run screen at once and closing brings the log back.
 */
#include "operator/common/panel_style.h"
#include "operator/sine/records/compensation.h"
#include "operator/sine/run/comp_table.h"
#include "operator/sine/run/help_topics.h"
#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::ConnectCalibration() {
  CalPanel.PlaceOn(SrunLogPanel, SrunTstLog.Bounds(), kSineCalibrationTopic);
  CalPanel.Add({{CompButton, "CompButton", Px(176, 154, 80, 26), "Comp", style::kButton}});
  CompButton.OnClick = [this] { forms::Use<CompTable>().OpenOver(*this); };

  CalPanel.OnChannelTrim = [this] { ApplyScaling(); };
  CalPanel.OnFrequencyTrim = [this] { ShowFreq(); };
  CalPanel.OnClosed = [this] {
    controls_.CalMode = false;
    log_view_.Show(LogView::View::kLog);
    EnableControls();
  };

  DeviceID.OnGotFocus = [this] { SetKeyPreview(false); };
  DeviceID.OnLostFocus = [this] { SetKeyPreview(true); };
}

void SrunForm::LoadCompensation() {
  // A first factor of 0 is taken for a table that has not been loaded. Otherwise the factors in
  // memory stay, along with edits that were not written to the file.
  if (CompFact.front() == 0) ReadCompensation(CompFact.size());
}

void SrunForm::ShowCalPanel() {
  if (CalPanel.Visible()) return;
  log_view_.Show(LogView::View::kNeither);
  CompButton.SetEnabled(Calibrating());
  CalPanel.Open();
  EnableControls();
}

}  // namespace quorvel
