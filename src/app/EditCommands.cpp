// Editing commands of the active document and their enabling rules.
#include "EditCommands.h"

#include "ClipboardWatch.h"
#include "ColorMapping.h"
#include "CommandRules.h"
#include "Editor.h"
#include "TEditFrm.h"
#include "Tmainfrm.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace {

using EditorCondition = std::function<bool(const Editor &)>;
using EditorAction = std::function<void(Editor &)>;

// The active document is looked up when the command runs, not when it is registered, so one
// command serves whichever window is active by then and does nothing without one. The function
// keeps its own copy of the action but only a reference to main, which must outlive it.
std::function<void()> onEditor(Tmainfrm &main, EditorAction action) {
    return [&main, action] {
        if (TEditFrm *d = main.activeDocument()) action(*d->Edit);
    };
}

// Tests for a length of zero, so a document holding just one line break counts as having text.
bool hasText(const Editor &e) { return !e.isEmptyText(); }

// Shared by the page and gutter font commands; `gutter` picks both the font the dialog starts from
// and the setter that takes the result. A cancelled dialog leaves the editor untouched.
void chooseFont(Tmainfrm &main, bool gutter) {
    TEditFrm *d = main.activeDocument();
    if (!d) return;
    const Editor::Settings s = d->Edit->currentSettings();
    const FontValue current = gutter ? s.gutterFont : s.font;
    const std::optional<QFont> chosen = main.dialogs().font(&main, toQFont(current));
    if (!chosen) return;
    // A QFont has no colour while a FontValue does, so the current value is handed over together
    // with the choice.
    const FontValue font = fromQFont(*chosen, current);
    if (gutter)
        d->Edit->setGutterFont(font);
    else
        d->Edit->setEditorFont(font);
}

// One row of the command table below. The texts are plain literals, translated only when the row
// is registered.
struct EditCommand {
    const char *name;
    const char *caption;
    const char *hint;
    QKeySequence shortcut;
    EditorAction action;
    EditorCondition enabled; // none: the "doc" rule
    // Base name of the icon resource: "actCopy" gives ":/icons/actCopy.svg", and null gives an
    // empty icon path.
    const char *icon;
};

// Lock Undo and Unlock Undo nest, because the editor counts the locks: after two locks, recording
// resumes at the second unlock. If the text changed meanwhile, that last unlock also drops the
// older history, whose steps no longer fit the text.
void registerClipboardAndUndo(Tmainfrm &main) {
    // The paste rule captures this pointer and uses it long after this function has returned, so
    // the watch must live as long as the action.
    const ClipboardWatch *clipboard = &ClipboardWatch::of(main);
    const QList<EditCommand> commands = {
        {"actUndo", "&Undo", "Undone changes", QKeySequence(Qt::CTRL | Qt::Key_Z), [](Editor &e) { e.undo(); },
         [](const Editor &e) { return e.canUndoEdit(); }, "actUndo"},
        {"actRedo", "&Redo", "Redone changes", QKeySequence(Qt::CTRL | Qt::Key_Y), [](Editor &e) { e.redo(); },
         [](const Editor &e) { return e.canRedoEdit(); }, "actRedo"},
        {"actClearUndo",
         "Clear Undo Buffer",
         "Forget the undo and redo history",
         {},
         [](Editor &e) { e.clearUndo(); },
         [](const Editor &e) { return e.canUndoEdit(); },
         nullptr},
        {"actLockUndo",
         "Lock Undo",
         "Stop recording changes for undo",
         {},
         [](Editor &e) { e.lockUndo(); },
         {},
         nullptr},
        {"actUnlockUndo",
         "Unlock Undo",
         "Record changes for undo again",
         {},
         [](Editor &e) { e.unlockUndo(); },
         {},
         nullptr},
        {"actCopy", "&Copy", "Copy to clipboard", QKeySequence(Qt::CTRL | Qt::Key_C), [](Editor &e) { e.copy(); },
         &Editor::hasSelection, "actCopy"},
        {"actCut", "Cu&t", "Cut to clipboard", QKeySequence(Qt::CTRL | Qt::Key_X), [](Editor &e) { e.cut(); },
         &Editor::hasSelection, "actCut"},
        {"actPaste", "&Paste", "Paste from clipboard", QKeySequence(Qt::CTRL | Qt::Key_V), [](Editor &e) { e.paste(); },
         [clipboard](const Editor &e) { return clipboard->hasText() && !e.isReadOnly(); }, "actPaste"},
        {"actSelAll", "Select &All", "Select all", QKeySequence(Qt::CTRL | Qt::Key_A), [](Editor &e) { e.selectAll(); },
         hasText, "actSelAll"},
        {"actSelAndCopy", "Copy A&ll", "Select all the text and copy it", QKeySequence(Qt::SHIFT | Qt::Key_F5),
         [](Editor &e) {
             // The selection has to come first, since copy takes what is selected; the whole text
             // stays selected afterwards.
             e.selectAll();
             e.copy();
         },
         hasText, nullptr},
        {"actDel", "&Delete", "Delete the selection", {}, [](Editor &e) { e.clearSelection(); },
         &Editor::hasSelection, nullptr},
        {"actDelAll", "Delete All", "Clear all", QKeySequence(Qt::CTRL | Qt::Key_Delete),
         [](Editor &e) { e.clearAll(); }, hasText, "actDelAll"},
    };
    // The table is gone once this function returns; the registered commands work on the copies
    // that onEditor makes of the actions.
    for (const EditCommand &c : commands) {
        main.actions().add(
            {.name = QString::fromLatin1(c.name),
             .caption = QObject::tr(c.caption),
             .hint = QObject::tr(c.hint),
             .category = QStringLiteral("Edit"),
             .shortcut = c.shortcut,
             .execute = onEditor(main, c.action),
             .update = c.enabled ? CommandRules::documentWith(main, c.enabled) : CommandRules::documentOpen(main),
             .icon = c.icon ? QStringLiteral(":/icons/%1.svg").arg(QLatin1String(c.icon)) : QString()});
    }
}

void registerFormatCommands(Tmainfrm &main) {
    ActionList &actions = main.actions();
    actions.add({.name = QStringLiteral("actPageFont"),
                 .caption = QObject::tr("Page &Font"),
                 .hint = QObject::tr("Page font"),
                 .category = QStringLiteral("Format"),
                 .execute = [&main] { chooseFont(main, false); },
                 .update = CommandRules::documentOpen(main),
                 .icon = QStringLiteral(":/icons/actPageFont.svg")});
    actions.add({.name = QStringLiteral("actGutterfont"),
                 .caption = QObject::tr("&Gutter Font"),
                 .hint = QObject::tr("Gutter font"),
                 .category = QStringLiteral("Format"),
                 .execute = [&main] { chooseFont(main, true); },
                 .update = CommandRules::documentOpen(main)});
    // Choosing a mode also makes caret moves extend the selection, and choosing the same mode
    // again turns that off, so a repeated command is not without effect.
    const struct {
        const char *name, *caption;
        Editor::SelMode mode;
    } modes[] = {{"actSelNormal", "&Normal", Editor::SelMode::Normal},
                 {"actSelLine", "&Line", Editor::SelMode::Line},
                 {"actSelCol", "&Column", Editor::SelMode::Column}};
    for (const auto &m : modes) {
        // Copied out of the table because the command runs after the table is gone.
        const Editor::SelMode mode = m.mode;
        actions.add(
            {.name = QString::fromLatin1(m.name),
             .caption = QObject::tr(m.caption),
             .hint = QObject::tr("Selection mode: %1").arg(QString::fromLatin1(m.caption).remove(QLatin1Char('&'))),
             .category = QStringLiteral("Format"),
             .execute = onEditor(main, [mode](Editor &e) { e.setSelMode(mode); }),
             .update = CommandRules::documentOpen(main)});
    }
}

// The numbers 0 to 9 are the range Editor accepts. No enabling rule is given, so both commands
// must cope with having no active document, and they do so by checking for it when they run.
void registerBookmarkCommands(Tmainfrm &main) {
    for (int n = 0; n < 10; ++n) {
        main.actions().add({.name = QStringLiteral("SetBookmark%1").arg(n),
                            .caption = QString::number(n),
                            .hint = QObject::tr("Set or remove bookmark %1").arg(n),
                            .category = QStringLiteral("Bookmarks"),
                            .execute = [&main, n] { toggleBookmark(main, n); }});
        // An unset bookmark leaves the caret alone here, whereas Ctrl with a digit in
        // Editor::handleKey moves it to column 1 before looking for the bookmark.
        main.actions().add({.name = QStringLiteral("GoToBookmark%1").arg(n),
                            .caption = QString::number(n),
                            .hint = QObject::tr("Go to bookmark %1").arg(n),
                            .category = QStringLiteral("Bookmarks"),
                            .execute = onEditor(main, [n](Editor &e) { e.gotoBookmark(n); })});
    }
}

} // namespace

void toggleBookmark(Tmainfrm &main, int n) {
    TEditFrm *d = main.activeDocument();
    if (!d) return;
    Editor &e = *d->Edit;
    int line = 0, column = 0;
    // Also false when the marked line no longer exists; the bookmark is then set afresh at the
    // caret.
    if (e.bookmark(n, &line, &column)) {
        e.clearBookmark(n);
        // Both line numbers count from 1, so they compare directly; the column plays no part.
        if (line == e.caretLine()) return;
    }
    e.setBookmark(n, e.caretLine(), e.caretColumn());
}

void registerEditCommands(Tmainfrm &main) {
    registerClipboardAndUndo(main);
    registerFormatCommands(main);
    registerBookmarkCommands(main);
}
