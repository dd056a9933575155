/*
 * Divides 100 by the reference's line sum, times the line number's logarithm if asked.
 */
#include "operator/random/servo/test_plan.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

double TestPlan::ShareOfBand(int line, bool logarithmic) const {
  // At least 2, since ln 1 is 0.
  return 100 / (reference.line_sum * (logarithmic ? std::log(std::max(line, 2)) : 1));
}

}  // namespace quorvel
