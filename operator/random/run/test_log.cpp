#include "operator/random/run/rrun_form.h"

namespace quorvel {

void RrunForm::ConnectLog() {}

void RrunForm::LogData(std::string_view, RanLogKind) {}

void RrunForm::StartLog() {}

void RrunForm::KeepLastTest() {}

void RrunForm::ReportWriteFailure() {}

}  // namespace quorvel
