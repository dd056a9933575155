#include "operator/random/run/rrun_form.h"

namespace quorvel {

void RrunForm::ConnectDrive() {}

void RrunForm::LoadDrive(std::span<const float>) {}

void RrunForm::SilenceDrive() {}

void RrunForm::OutAdj(double) {}

void RrunForm::OutOff() {}

}  // namespace quorvel
