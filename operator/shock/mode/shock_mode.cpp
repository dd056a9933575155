#include "operator/shock/mode/shock_mode.h"

#include "operator/shock/program/shock_test.h"

namespace quorvel {

void OpenShockMode() { forms::Use<ShockTest>().Show(); }

}  // namespace quorvel
