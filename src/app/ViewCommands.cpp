// The bar switches and the window arrangement commands.
#include "ViewCommands.h"

#include "CommandRules.h"
#include "Editor.h"
#include "TEditFrm.h"
#include "Tmainfrm.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

namespace {

// Flips the bar and the command's check mark, each on its own: they stay in
// step only while nothing else changes either.
void toggleBar(QWidget *bar, QAction *action) {
    if (bar) bar->setVisible(bar->isHidden());
    if (action) action->setChecked(!action->isChecked());
}

// The tag pages show only once they hold pages; the wish is kept in the
// run settings so that it is saved and applied when the pages come.
void toggleTagPages(Tmainfrm &main, QAction *action) {
    main.run().TagToolbar = !main.run().TagToolbar;
    QTabWidget *pages = main.tagPages();
    toggleBar(pages && pages->count() > 0 ? pages : nullptr, action);
}

QList<QMdiSubWindow *> arrangedWindows(QMdiArea &area) {
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *w : area.subWindowList(QMdiArea::CreationOrder)) {
        if (w->isHidden() || w->isMinimized()) continue;
        // Arranging takes the windows out of the maximised state they are made in.
        if (w->isMaximized()) w->showNormal();
        windows << w;
    }
    return windows;
}

void registerBarSwitches(Tmainfrm &main) {
    ActionList &actions = main.actions();
    const struct {
        const char *name, *caption, *hint;
        std::function<QWidget *()> bar;
    } switches[] = {
        {"actCoolBar", "&Coolbar", "Show or hide the tool-bar area", [&main] { return main.coolBar(); }},
        {"actMainToolBar", "&Main Toolbar", "Show or hide the main tool bar",
         [&main] { return static_cast<QWidget *>(main.mainBar()); }},
        {"actStatusBar", "&Statusbar", "Show or hide the status bar",
         [&main] { return static_cast<QWidget *>(main.statusBar1()); }},
        {"actStatusBar2", "Statusbar &2", "Show or hide the second status bar",
         [&main] { return static_cast<QWidget *>(main.statusBar2()); }},
    };
    for (const auto &s : switches) {
        const QString name = QString::fromLatin1(s.name);
        const auto bar = s.bar;
        actions.add({.name = name,
                     .caption = QObject::tr(s.caption),
                     .hint = QObject::tr(s.hint),
                     .category = QStringLiteral("View"),
                     .execute = [&main, name, bar] { toggleBar(bar(), main.actions().action(name)); },
                     .checkable = true});
    }
    actions.add({.name = QStringLiteral("actTagToolBar"),
                 .caption = QObject::tr("&Tags Toolbar"),
                 .hint = QObject::tr("Show or hide the tag tool bars"),
                 .category = QStringLiteral("View"),
                 .execute = [&main] { toggleTagPages(main, main.actions().action(QStringLiteral("actTagToolBar"))); },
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
                                if (TEditFrm *doc = main.activeDocument())
                                    doc->Edit->setWordWrap(doc->Edit->wrapMode() == QsciScintilla::WrapNone);
                            },
                        .update =
                            [&main](QAction &a) {
                                const TEditFrm *doc = main.activeDocument();
                                a.setEnabled(doc);
                                a.setChecked(doc && doc->Edit->wrapMode() != QsciScintilla::WrapNone);
                            },
                        .checkable = true});
}

void registerArrangement(Tmainfrm &main) {
    const auto withDocument = CommandRules::documentOpen(main);
    ActionList &actions = main.actions();
    actions.add({.name = QStringLiteral("actCascade"),
                 .caption = QObject::tr("&Cascade"),
                 .hint = QObject::tr("Cascade the document windows"),
                 .category = QStringLiteral("Window"),
                 .shortcut = QKeySequence(Qt::Key_F8),
                 .execute =
                     [&main] {
                         arrangedWindows(*main.documentArea());
                         main.documentArea()->cascadeSubWindows();
                     },
                 .update = withDocument});
    actions.add({.name = QStringLiteral("actTileH"),
                 .caption = QObject::tr("Tile &Horizontally"),
                 .hint = QObject::tr("Tile the document windows one above the other"),
                 .category = QStringLiteral("Window"),
                 .shortcut = QKeySequence(Qt::SHIFT | Qt::Key_F1),
                 .execute = [&main] { tileDocuments(*main.documentArea(), true); },
                 .update = withDocument});
    actions.add({.name = QStringLiteral("actTileV"),
                 .caption = QObject::tr("Tile &Vertically"),
                 .hint = QObject::tr("Tile the document windows side by side"),
                 .category = QStringLiteral("Window"),
                 .shortcut = QKeySequence(Qt::SHIFT | Qt::Key_F2),
                 .execute = [&main] { tileDocuments(*main.documentArea(), false); },
                 .update = withDocument});
}

} // namespace

void tileDocuments(QMdiArea &area, bool horizontally) {
    const QList<QMdiSubWindow *> windows = arrangedWindows(area);
    if (windows.isEmpty()) return;
    const QRect space = area.viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        // The last window takes the pixels left over by the division.
        QRect r = space;
        if (horizontally) {
            const int h = space.height() / n;
            r.setTop(space.top() + i * h);
            r.setHeight(i == n - 1 ? space.height() - i * h : h);
        } else {
            const int w = space.width() / n;
            r.setLeft(space.left() + i * w);
            r.setWidth(i == n - 1 ? space.width() - i * w : w);
        }
        windows[i]->setGeometry(r);
    }
}

void registerViewCommands(Tmainfrm &main) {
    registerBarSwitches(main);
    registerWordWrap(main);
    registerArrangement(main);
}
