#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::ConnectLog() {}

void SrunForm::StartLog() {}

void SrunForm::LogData(std::string_view, SinLogKind) {}

}  // namespace quorvel
