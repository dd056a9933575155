#pragma once

#include <string>

namespace host {

/// How many jobs wait on, or are being printed by, that printer; at most 127. Answers within a
/// second, with 0 when there is no such printer or the print service is absent or silent.
int PrinterJobCount(const std::string& printer);

}  // namespace host
