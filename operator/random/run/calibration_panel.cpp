/*
 * Gives both calibration hooks empty bodies, so calling them does nothing.
 */
#include "operator/random/run/rrun_form.h"

namespace quorvel {

void RrunForm::ConnectCalibration() {}

void RrunForm::ShowCalPanel() {}

}  // namespace quorvel
