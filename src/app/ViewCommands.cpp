// The bar switches and the window arrangement commands.
#include "ViewCommands.h"

#include "CommandRules.h"
#include "Editor.h"
#include "Folding.h"
#include "TEditFrm.h"
#include "Tmainfrm.h"

namespace {

// Turns each table row into a checkable command that flips one bar. These commands have no update
// handler: their check marks change only when the main window shows or toggles a bar, and it finds
// the command by name, so a name changed here must change there too.
void registerBarSwitches(Tmainfrm &main) {
    ActionList &actions = main.actions();
    const struct {
        const char *name, *caption, *hint;
        Tmainfrm::Bar bar;
    } switches[] = {
        {"actCoolBar", "&Coolbar", "Show or hide the tool-bar area", Tmainfrm::Bar::Cool},
        {"actMainToolBar", "&Main Toolbar", "Show or hide the main tool bar", Tmainfrm::Bar::Main},
        {"actStatusBar", "&Statusbar", "Show or hide the status bar", Tmainfrm::Bar::Status1},
        {"actStatusBar2", "Statusbar &2", "Show or hide the second status bar", Tmainfrm::Bar::Status2},
    };
    for (const auto &s : switches) {
        const QString name = QString::fromLatin1(s.name);
        // Copied out of the row because the lambda runs long after this local table is gone;
        // capturing `s` by reference would dangle.
        const auto bar = s.bar;
        actions.add({.name = name,
                     .caption = QObject::tr(s.caption),
                     .hint = QObject::tr(s.hint),
                     .category = QStringLiteral("View"),
                     .execute = [&main, bar] { main.toggleBar(bar); },
                     .checkable = true});
    }
    // Kept out of the table because this switch flips a stored setting as well as the bar.
    actions.add({.name = QStringLiteral("actTagToolBar"),
                 .caption = QObject::tr("&Tags Toolbar"),
                 .hint = QObject::tr("Show or hide the tag tool bars"),
                 .category = QStringLiteral("View"),
                 // The wish is kept in the run settings, so that it is saved
                 // and applied when the pages come.
                 .execute =
                     [&main] {
                         // Both steps flip rather than set, so the wish and the check mark agree
                         // only if they started equal: from true and checked, one run gives false
                         // and unchecked.
                         main.run().TagToolbar = !main.run().TagToolbar;
                         main.toggleBar(Tmainfrm::Bar::Tags);
                     },
                 .checkable = true});
}

// Word wrap of the active document. A large file opens unwrapped (wrapping
// every line of it keeps a core busy for minutes); this is how the user
// turns wrap on for it, or off for any other.
void registerWordWrap(Tmainfrm &main) {
    main.actions().add({.name = QStringLiteral("actWordWrap"),
                        .caption = QObject::tr("&Word Wrap"),
                        .hint = QObject::tr("Wrap long lines at the window's edge"),
                        .category = QStringLiteral("View"),
                        .execute =
                            [&main] {
                                // The new state comes from the editor's current mode, not from a
                                // stored flag: WrapNone turns wrapping on, any other mode turns it
                                // off. Without an active document nothing happens.
                                if (TEditFrm *doc = main.activeDocument())
                                    doc->Edit->setWordWrap(doc->Edit->wrapMode() == QsciScintilla::WrapNone);
                            },
                        .update =
                            [&main](QAction &a) {
                                // Reading the mode afresh lets the check mark follow whichever
                                // document is active. With none, the command is disabled and
                                // unchecked, and the null test keeps the editor from being reached
                                // through a null pointer.
                                const TEditFrm *doc = main.activeDocument();
                                a.setEnabled(doc);
                                a.setChecked(doc && doc->Edit->wrapMode() != QsciScintilla::WrapNone);
                            },
                        .checkable = true});
}

// The three commands share one enabling rule and differ only in the arrangement they pass on; the
// main window does the placing and leaves minimised windows alone.
void registerArrangement(Tmainfrm &main) {
    const auto withDocument = CommandRules::documentOpen(main);
    ActionList &actions = main.actions();
    actions.add({.name = QStringLiteral("actCascade"),
                 .caption = QObject::tr("&Cascade"),
                 .hint = QObject::tr("Cascade the document windows"),
                 .category = QStringLiteral("Window"),
                 .shortcut = QKeySequence(Qt::Key_F8),
                 .execute = [&main] { main.arrangeDocuments(Tmainfrm::Arrangement::Cascade); },
                 .update = withDocument});
    // "Horizontally" means windows stacked one above the other; side by side is the vertical
    // tiling below.
    actions.add({.name = QStringLiteral("actTileH"),
                 .caption = QObject::tr("Tile &Horizontally"),
                 .hint = QObject::tr("Tile the document windows one above the other"),
                 .category = QStringLiteral("Window"),
                 .shortcut = QKeySequence(Qt::SHIFT | Qt::Key_F1),
                 .execute = [&main] { main.arrangeDocuments(Tmainfrm::Arrangement::TileHorizontally); },
                 .update = withDocument});
    actions.add({.name = QStringLiteral("actTileV"),
                 .caption = QObject::tr("Tile &Vertically"),
                 .hint = QObject::tr("Tile the document windows side by side"),
                 .category = QStringLiteral("Window"),
                 .shortcut = QKeySequence(Qt::SHIFT | Qt::Key_F2),
                 .execute = [&main] { main.arrangeDocuments(Tmainfrm::Arrangement::TileVertically); },
                 .update = withDocument});
}

} // namespace

// The action list must exist before this call, since `actions()` dereferences a pointer that
// starts out null. The commands keep a reference to `main`, so it has to outlive them.
void registerViewCommands(Tmainfrm &main) {
    registerBarSwitches(main);
    registerWordWrap(main);
    registerFoldingCommands(main);
    registerArrangement(main);
}
