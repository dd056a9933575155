#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::ShutDown(ShutCause) {}

void SrunForm::CutDrive() {}

void SrunForm::LogCause(ShutCause) {}

void SrunForm::QuietEngine() {}

bool SrunForm::AwaitEngine(std::string_view, std::string_view) { return false; }

void SrunForm::ResetRun(bool) {}

void SrunForm::EndOfTest(bool) {}

void SrunForm::LogForService(std::string_view) {}

}  // namespace quorvel
