#pragma once

#include "library/arrays.h"

// The shock engine's series and spectra, beside the reference that `ReferencePulse` holds. The
// engine link points each at the engine's view of the same name while the engine runs, so both
// programs read and write them in place; otherwise each holds zeros of its own.

namespace quorvel {

struct ShockViews {
  brantle::SharedArray TgtSp{brantle::kShockViewElements};   ///< Reference spectrum, pairs.
  brantle::SharedArray RcvTS1{brantle::kShockViewElements};  ///< Channel 1, A/D counts.
  brantle::SharedArray RcvTS2{brantle::kShockViewElements};  ///< Channel 2, A/D counts.
  brantle::SharedArray RcvSp1{brantle::kShockViewElements};  ///< Channel 1 spectrum, pairs.
  brantle::SharedArray RcvSp2{brantle::kShockViewElements};  ///< Channel 2 spectrum, pairs.
  brantle::SharedArray OutTS{brantle::kShockViewElements};   ///< The drive, DAC counts.
  brantle::SharedArray OutSp{brantle::kShockViewElements};   ///< Drive spectrum, pairs.
  brantle::SharedArray EqSp{brantle::kShockViewElements};    ///< Equalisation, pairs.
};

}  // namespace quorvel
