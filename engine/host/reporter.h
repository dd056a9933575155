#pragma once

#include <functional>
#include <string>

namespace dravek {

/// Takes the diagnostic texts of failures that the work goes on after.
using Reporter = std::function<void(const std::string&)>;

}  // namespace dravek
