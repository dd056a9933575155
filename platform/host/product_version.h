#pragma once

#include <string>

namespace host {

/// The version of the programs, as their windows show it.
inline std::string ProductVersion() { return "6.00.00"; }

}  // namespace host
