#pragma once

#include <string>
#include <vector>

namespace quorvel {

/// The windows that have pointer help.
enum class TipScreen {
  kRandomProgram,
  kRandomRun,
  kSineProgram,
  kSineRun,
  kCompensationTable,
  kShock,
  kAccess,
  kDataAverage,
  kGraphPanel,
};

struct Tip {
  std::string control;  ///< A member of a control array as `forms::Indexed` names it.
  std::string text;
};

std::vector<Tip> TipsOf(TipScreen screen);

}  // namespace quorvel
