/*
 * Reads a sine row's pair code back from `slope`.
 */
#include "operator/common/test_program.h"

#include "platform/text/rounding.h"

namespace quorvel {

int BreakPoint::PairCode() const { return text::ToInt16(slope); }

}  // namespace quorvel
