#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::ConnectGraphs() {}

void SrunForm::ShowGraphs() {}

void SrunForm::PlotStuff() {}

void SrunForm::ReturnFromDialog() {}

void SrunForm::CloseGraphDialogs() {}

}  // namespace quorvel
