// The enabling rules that many commands share, each written once. A rule
// runs at every idle moment, so it must stay cheap: no copy of the text.
#pragma once

#include <QAction>
#include <functional>

class Editor;
class Tmainfrm;

namespace CommandRules {

using Rule = std::function<void(QAction &)>;
using EditorCondition = std::function<bool(const Editor &)>;

// Enabled exactly when a document window is open.
Rule documentOpen(Tmainfrm &main);
// With a document window open, enabled exactly when `condition` holds for
// its editor; without one the state stays as it was.
Rule documentWith(Tmainfrm &main, EditorCondition condition);
// ... and its editor has a selection.
Rule withSelection(Tmainfrm &main);
// ... and its text is modified.
Rule modified(Tmainfrm &main);
// Enabled exactly when a document window is open and its document has a
// file (not untitled).
Rule documentWithFile(Tmainfrm &main);

} // namespace CommandRules
