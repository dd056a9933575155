#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::InitPlotFreq() {}

void SrunForm::ClearPlot() {}

void SrunForm::PlotTraces() {}

void SrunForm::TurnPlot() {}

void SrunForm::RestartPlotAtEnd() {}

}  // namespace quorvel
