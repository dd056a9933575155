#pragma once

#include <string>

namespace brantle {

/// Inside the library: shows `text` the way `SetMessageBox` arranged.
void ShowMessage(const std::string& text);

}  // namespace brantle
