// The shared enabling rules.
#include "CommandRules.h"

#include "Editor.h"
#include "TEditFrm.h"
#include "Tmainfrm.h"

namespace CommandRules {

// The rules hold `main` by reference, so it must outlive each action that uses them.
Rule documentOpen(Tmainfrm &main) {
    return [&main](QAction &a) { a.setEnabled(main.activeDocument() != nullptr); };
}

Rule documentWith(Tmainfrm &main, EditorCondition condition) {
    // The condition is moved into the closure because the rule runs long after this call has
    // returned.
    return [&main, condition = std::move(condition)](QAction &a) {
        if (TEditFrm *doc = main.activeDocument()) a.setEnabled(condition(*doc->Edit));
    };
}

Rule withSelection(Tmainfrm &main) {
    return documentWith(main, [](const Editor &e) { return e.hasSelection(); });
}

Rule modified(Tmainfrm &main) {
    return documentWith(main, [](const Editor &e) { return e.modified(); });
}

Rule documentWithFile(Tmainfrm &main) {
    return [&main](QAction &a) {
        const TEditFrm *doc = main.activeDocument();
        // An empty caption is what marks a document without a file; the null test must come first.
        a.setEnabled(doc && !doc->caption().isEmpty());
    };
}

} // namespace CommandRules
