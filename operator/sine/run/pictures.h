/*
 * Offers the arrow pictures of the run's buttons as ready-made drawings.
 */
#pragma once

#include "operator/sine/run/run_codes.h"
#include "platform/forms/types.h"

namespace quorvel {

forms::Drawing GainArrow(Direction direction);
forms::Drawing FrequencyArrow(Direction direction, ArrowFace face);

}  // namespace quorvel
