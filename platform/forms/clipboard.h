#pragma once

#include <string_view>

namespace forms {

class Picture;

/// Each replaces whatever the clipboard held.
void CopyToClipboard(std::string_view text);
/// The picture's persistent drawing, without its transient one and the controls that lie on it.
void CopyToClipboard(const Picture& picture);

}  // namespace forms
