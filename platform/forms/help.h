#pragma once

// Topics are the Markdown files `help/<number>.md` of the data folder; `help/contents.md` is the
// front page. The window never blocks, and works while a box is open.

namespace forms {

void ShowHelpTopic(int topic);

/// The front page, followed by the titles of all topics.
void ShowHelpContents();

}  // namespace forms
