/*
 * Opens the averaging dialog beside the graph panel and restarts the averages when its Reset is
 * pressed.
 */
#include "operator/random/run/avg_mnu_form.h"
#include "operator/random/run/rrun_form.h"

namespace quorvel {

void RrunForm::ConnectAveraging() {
  RrunAvgBut.OnClick = [this] { ShowAverageDialog(); };
}

void RrunForm::ShowAverageDialog() {
  AvgMnuForm& dialog = forms::Use<AvgMnuForm>();
  // Set before the dialog shows, because its Reset button calls this without checking for an empty
  // function.
  dialog.OnReset = [this] {
    RestartAverages(AverageRestart::kFast);
    LogData("Avg. Reset");
  };
  dialog.Move(Left() + RrunGphPanel.Left() + RrunGphPanel.Width(),
              Top() + RrunGphPanel.Top() + RrunAvgBut.Top());
  dialog.Show();
}

void RrunForm::HideAverageDialog() {
  if (AvgMnuForm* dialog = forms::IfLoaded<AvgMnuForm>()) dialog->Hide();
}

}  // namespace quorvel
