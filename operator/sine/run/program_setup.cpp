#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::ConnectProgramSetup() {}

void SrunForm::SetupFromPgm() {}

void SrunForm::ApplyScaling() {}

void SrunForm::ShowMeterTitles() {}

void SrunForm::ShowShakerSystem() {}

void SrunForm::ShowSettings() {}

void SrunForm::ShowChannelPanel(bool) {}

}  // namespace quorvel
