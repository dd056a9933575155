#pragma once

#include <cstdint>

#include "library/arrays.h"
#include "library/codes.h"

namespace brantle {

/// Inside the library: the work of `callEngine` for a `ViewCode`. Any other code does nothing.
int32_t ActOnArray(ViewCode code, ArrayDescriptor* array);

}  // namespace brantle
