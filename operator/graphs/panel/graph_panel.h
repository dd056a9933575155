#pragma once

#include "operator/common/graph_settings.h"
#include "platform/forms/form.h"

// What the screens need of the graph settings panel. All of it belongs to the user-interface
// thread.

namespace quorvel {

/// A Graph button has opened the panel, and neither it nor the panel has closed it since.
inline bool GphMnuOpen = false;
/// The panel's next activation fits the graph to the program and closes it. A screen's Activate
/// clears a request that is left over.
inline bool GphAutoReq = false;

/// Every Graph button's MouseDown: with Ctrl alone it asks for the fit.
void GraphButton_MouseDown(const forms::MouseEvent& event);

/// Every Graph button's Click. Selects `graph` and opens the panel for it, over `screen`, which
/// stays live. While `GphMnuOpen` is set, whichever button set it, it only closes the panel.
void GraphButton_Click(const forms::Form& screen, Graph graph);

/// Applies nothing, and leaves `GphMnuOpen` as it is.
void HideGraphPanel();
/// The same, but the next Graph button opens it again.
void CloseGraphPanel();

}  // namespace quorvel
