#pragma once

#include <string>

namespace host {

/// Writes a line to standard error, or drops it when nobody is reading: a program that drives a
/// shaker must be neither held up by a full pipe nor ended by a broken one.
void WriteDiagnostic(std::string line);

}  // namespace host
