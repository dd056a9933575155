#include "operator/random/run/rrun_form.h"

namespace quorvel {

void RrunForm::ConnectGraphs() {}

void RrunForm::ShowGraphs() {}

void RrunForm::PlotStuff() {}

void RrunForm::DrawNextTraces() {}

void RrunForm::CloseGraphDialogs() {}

}  // namespace quorvel
