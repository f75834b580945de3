// The shell's commands: editing, fonts, selection modes, bookmarks, view
// switches, window arrangement, help and About, and where they appear.
#include "app/ColorMapping.h"
#include "app/Editor.h"
#include "app/MainShell.h"
#include "app/ProductInfo.h"
#include "app/TEditFrm.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

namespace {

// Runs the main window's commands by name, from an action or from the keyboard, and checks what
// they do to the editor, the bars, the document windows and the clipboard. Each test builds its
// own MainWindowFixture, so documents and settings do not carry over from one test to the next.
// Answers to dialogs are placed in f.dialogs() before the command that asks for them runs. The
// helpers here look an action up, refresh it before reading its state, close the documents and
// turn a bar or menu into a list of names.
QAction *action(MainWindowFixture &f, const QString &name) { return f.main().actions().action(name); }

// The state is brought up to date first, because isEnabled() alone would give whatever the last
// refresh left. The name has to belong to an existing action, as the pointer is used straight
// away.
bool enabled(MainWindowFixture &f, const QString &name) {
    QAction *a = action(f, name);
    f.main().actions().update(a);
    return a->isEnabled();
}

// docs is a list of its own, so the loop does not depend on the window's list while documents
// close. The events posted by closing are handled before the caller looks at the result.
void closeAllDocuments(MainWindowFixture &f) {
    const auto docs = f.main().documents();
    for (TEditFrm *d : docs) d->close();
    QCoreApplication::processEvents();
}

// Separators get a dash rather than being skipped, so an index in the result is also the index in
// entries.
QStringList entryNames(const QList<QAction *> &entries) {
    QStringList names;
    for (QAction *a : entries) names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return names;
}

} // namespace

class TestShellCommands : public QObject {
    Q_OBJECT
private slots:
    void commandsHaveTheirCaptionsShortcutsAndMenus_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("menu");
        // Each row holds the action's name, its caption without the mnemonic sign, its shortcut
        // and the menu that has to contain it. An empty shortcut means that none may be set; an
        // empty menu means that the place is not checked, as for actClose.
        const QList<std::array<const char *, 4>> rows = {
            {"actUndo", "Undo", "Ctrl+Z", "mipEdit"},
            {"actRedo", "Redo", "Ctrl+Y", "mipEdit"},
            {"actClearUndo", "Clear Undo Buffer", "", "mipEdit"},
            {"actLockUndo", "Lock Undo", "", "mipEdit"},
            {"actUnlockUndo", "Unlock Undo", "", "mipEdit"},
            {"actCopy", "Copy", "Ctrl+C", "mipEdit"},
            {"actCut", "Cut", "Ctrl+X", "mipEdit"},
            {"actPaste", "Paste", "Ctrl+V", "mipEdit"},
            {"actSelAll", "Select All", "Ctrl+A", "mipEdit"},
            {"actSelAndCopy", "Copy All", "Shift+F5", "mipEdit"},
            {"actDel", "Delete", "", "mipEdit"},
            {"actDelAll", "Delete All", "Ctrl+Del", "mipEdit"},
            {"actPageFont", "Page Font", "", "mipFormat"},
            {"actGutterfont", "Gutter Font", "", "mipFormat"},
            {"actSelNormal", "Normal", "", "miSelection"},
            {"actSelLine", "Line", "", "miSelection"},
            {"actSelCol", "Column", "", "miSelection"},
            {"actCoolBar", "Coolbar", "", "mipView"},
            {"actMainToolBar", "Main Toolbar", "", "mipView"},
            {"actTagToolBar", "Tags Toolbar", "", "mipView"},
            {"actStatusBar", "Statusbar", "", "mipView"},
            {"actStatusBar2", "Statusbar 2", "", "mipView"},
            {"actCascade", "Cascade", "F8", "mipWin"},
            {"actTileH", "Tile Horizontally", "Shift+F1", "mipWin"},
            {"actTileV", "Tile Vertically", "Shift+F2", "mipWin"},
            {"actHelp", "Help", "F1", "mipHelp"},
            {"actAbout", "About", "F4", "mipHelp"},
            {"actHomePage", "Home Page", "Alt+Home", "mipHelp"},
            {"actClose", "Close", "Esc", ""},
            {"actExit", "Exit", "Shift+Esc", "mipFile"},
            {"SetBookmark3", "3", "", "miSetBookmark"},
            {"GoToBookmark9", "9", "", "miGoToBookmark"},
        };
        for (const auto &r : rows) QTest::newRow(r[0]) << r[0] << r[1] << r[2] << r[3];
    }
    void commandsHaveTheirCaptionsShortcutsAndMenus() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QFETCH(QString, menu);
        MainWindowFixture f;
        QAction *a = action(f, name);
        QVERIFY(a);
        // The & only marks the mnemonic letter, so it is taken out before comparing with the plain
        // caption.
        QCOMPARE(a->text().remove('&'), caption);
        // PortableText gives the same text, such as Ctrl+Z, on each platform and in each language.
        QCOMPARE(a->shortcut().toString(QKeySequence::PortableText), shortcut);
        if (!menu.isEmpty()) QVERIFY(f.main().menu(menu)->actions().contains(a));
    }

    void mainBarAndPopupHoldTheShellCommands() {
        MainWindowFixture f;
        const QStringList bar = entryNames(f.main().toolBar("MainBar")->actions());
        const QStringList mine = {"actUndo",   "actRedo",     "actCopy", "actCut",      "actPaste", "actSelAll",
                                  "actDelAll", "actPageFont", "actHelp", "actHomePage", "actAbout"};
        int last = -1;
        for (const QString &name : mine) {
            const int at = int(bar.indexOf(name));
            // Each name has to stand further along the bar than the one before, though other
            // entries may lie between them. A missing name gives -1, which is not greater than
            // last even at the start, so absence fails here too.
            QVERIFY2(at > last, qPrintable(name));
            QVERIFY2(!action(f, name)->icon().isNull(), qPrintable(name));
            last = at;
        }
        QCOMPARE(action(f, "actUndo")->toolTip(), QString("Undone changes"));
        QCOMPARE(action(f, "actDelAll")->toolTip(), QString("Clear all"));
        QCOMPARE(action(f, "actHomePage")->toolTip(), QString("Go to home page"));
        const QStringList popup = entryNames(f.main().menu("popup")->actions());
        // For the popup menu only presence counts, not the order.
        for (const char *name : {"actUndo", "actRedo", "actCopy", "actCut", "actPaste", "actSelAll", "actDelAll"})
            QVERIFY2(popup.contains(name), qPrintable(name));
    }

    // "doc: condition" leaves the state alone without documents; "doc" disables.
    void enablingRulesWithAndWithoutDocuments() {
        MainWindowFixture f;
        f.show();
        f.edit()->replaceWholeText("hello");
        f.edit()->setSelectionOffsets(0, 2);
        QVERIFY(enabled(f, "actCopy"));
        QVERIFY(enabled(f, "actSelAll"));
        QVERIFY(enabled(f, "actLockUndo"));
        QVERIFY(!enabled(f, "actRedo"));
        closeAllDocuments(f);
        // Copy and Select All were on with the document open and stay on, and Redo was off and
        // stays off. Lock Undo was on and now has to be off, which tells the two kinds of rule
        // apart.
        QVERIFY(enabled(f, "actCopy"));
        QVERIFY(enabled(f, "actSelAll"));
        QVERIFY(!enabled(f, "actRedo"));
        QVERIFY(!enabled(f, "actLockUndo"));
        QVERIFY(!enabled(f, "actCascade"));
        QVERIFY(enabled(f, "SetBookmark0"));
        QVERIFY(f.run("actCopy")); // enabled, and does nothing without a document
        // Page Font needs a document, so run() returns false here, unlike Copy in the line above.
        QVERIFY(!f.run("actPageFont"));
    }

    void undoRedoAndClearUndo() {
        MainWindowFixture f;
        f.show();
        Editor *e = f.edit();
        e->clearAll();
        e->insert("abc");
        QVERIFY(f.run("actUndo"));
        QCOMPARE(e->wholeText(), QString());
        QVERIFY(f.run("actRedo"));
        QCOMPARE(e->wholeText(), QString("abc"));
        QVERIFY(f.run("actClearUndo"));
        QVERIFY(!enabled(f, "actUndo"));
        QVERIFY(!enabled(f, "actClearUndo"));
    }

    // The lock concerns recording only: abc enters the text, but there is no step to take back.
    void lockedUndoRecordsNothing() {
        MainWindowFixture f;
        f.show();
        Editor *e = f.edit();
        e->clearAll();
        QVERIFY(f.run("actLockUndo"));
        e->insert("abc");
        QVERIFY(!enabled(f, "actUndo"));
        QVERIFY(f.run("actUnlockUndo"));
        // Columns count from 1, so column 4 is just behind abc. The d typed there is the only
        // recorded step, and undoing it has to give abc and not an empty text.
        e->setCaret(1, 4);
        e->insert("d");
        QVERIFY(f.run("actUndo"));
        QCOMPARE(e->wholeText(), QString("abc"));
    }

    void clipboardCommands() {
        MainWindowFixture f;
        f.show();
        Editor *e = f.edit();
        e->replaceWholeText("one\ntwo");
        e->setSelectionOffsets(0, 3);
        QVERIFY(f.run("actCopy"));
        QCOMPARE(QApplication::clipboard()->text(), QString("one"));
        QVERIFY(f.run("actCut"));
        // The text went in with a bare line feed and comes back from wholeText() with CR LF.
        QCOMPARE(e->wholeText(), QString("\r\ntwo"));
        e->setCaret(2, 4);
        QCoreApplication::processEvents(); // the clipboard's change reaches Paste's rule
        QVERIFY(f.run("actPaste"));
        QCOMPARE(e->wholeText(), QString("\r\ntwoone"));
        QVERIFY(f.run("actSelAll"));
        QCOMPARE(e->selectedTextCrLf(), QString("\r\ntwoone"));
        e->setCaret(1, 1);
        QVERIFY(f.run("actSelAndCopy"));
        // Line ends are brought to one form first, so the comparison does not depend on which form
        // the clipboard hands back.
        QCOMPARE(QApplication::clipboard()->text().replace("\r\n", "\n"), QString("\ntwoone"));
        // Offsets count the line break as two characters: 0 and 1 are CR and LF, so 2 to 5 covers
        // two and leaves one. Counted as a single character, the same range would cover woo.
        e->setSelectionOffsets(2, 5);
        QVERIFY(f.run("actDel"));
        QCOMPARE(e->wholeText(), QString("\r\none"));
        // The deletion leaves no selection, and with it nothing for Delete to act on.
        QVERIFY(!enabled(f, "actDel"));
    }

    void deleteAllThenUndoGivesTheTextBack() {
        MainWindowFixture f;
        f.show();
        Editor *e = f.edit();
        e->replaceWholeText("text");
        e->setCaret(1, 5);
        // This insertion comes before Delete All, so the undo at the end has to stop at text! and
        // must not take back the exclamation mark as well.
        e->insert("!");
        e->setBookmark(1, 1, 1);
        QVERIFY(e->modified());
        QVERIFY(f.run("actDelAll"));
        QVERIFY(e->isEmptyText());
        QVERIFY(!e->bookmark(1, nullptr, nullptr));
        QVERIFY(enabled(f, "actSave"));
        // The text is already empty, so there is nothing more to delete.
        QVERIFY(!enabled(f, "actDelAll"));
        QVERIFY(f.run("actUndo"));
        QCOMPARE(e->wholeText(), QString("text!"));
    }

    void fonts_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("gutter");
        QTest::newRow("page font") << "actPageFont" << false;
        QTest::newRow("gutter font") << "actGutterfont" << true;
    }
    void fonts() {
        QFETCH(QString, command);
        QFETCH(bool, gutter);
        MainWindowFixture f;
        f.show();
        // Reads the editor's settings anew at each call, so the same lambda serves before and
        // after a command.
        const auto fontOf = [&] {
            const Editor::Settings s = f.edit()->currentSettings();
            return gutter ? s.gutterFont : s.font;
        };
        const FontValue before = fontOf();
        // An empty answer stands for a cancelled dialog. The command still counts as run, so run()
        // returns true although the font stays as it was.
        f.dialogs().fontAnswers.push_back(std::nullopt);
        QVERIFY(f.run(command));
        QCOMPARE(fontOf(), before); // cancelled
        QFont chosen("DejaVu Serif", 14);
        chosen.setBold(true);
        f.dialogs().fontAnswers.push_back(chosen);
        QVERIFY(f.run(command));
        QCOMPARE(fontOf().name, QString("DejaVu Serif"));
        QCOMPARE(fontOf().size, 14);
        // The style has to be Bold alone, so the chosen font replaces the old style and is not
        // added to it.
        QCOMPARE(fontOf().style, int(FontValue::Bold));
        // A QFont carries no colour, so the colour of the old setting has to be carried over.
        QCOMPARE(fontOf().color, before.color);
    }

    // Normal comes last, after two other modes, so the check proves a change and not just the
    // starting state.
    void selectionModes() {
        MainWindowFixture f;
        f.show();
        QVERIFY(f.run("actSelCol"));
        QCOMPARE(f.edit()->selMode(), Editor::SelMode::Column);
        QVERIFY(f.run("actSelLine"));
        QCOMPARE(f.edit()->selMode(), Editor::SelMode::Line);
        QVERIFY(f.run("actSelNormal"));
        QCOMPARE(f.edit()->selMode(), Editor::SelMode::Normal);
    }

    void setBookmarkTogglesOnItsLineAndMovesElsewhere() {
        MainWindowFixture f;
        f.show();
        Editor *e = f.edit();
        e->replaceWholeText("first\nsecond\nthird");
        e->setCaret(2, 3);
        // bookmark() fills these through the pointers. Calls that only ask whether the bookmark is
        // set pass nullptr.
        int line = 0, column = 0;
        QVERIFY(f.run("SetBookmark3"));
        QVERIFY(e->bookmark(3, &line, &column));
        QCOMPARE(line, 2);
        QCOMPARE(column, 3);
        // Only the column differs from where the bookmark was set, so this shows that the switch
        // goes by the line alone.
        e->setCaret(2, 5);
        QVERIFY(f.run("SetBookmark3")); // same line: removed
        QVERIFY(!e->bookmark(3, nullptr, nullptr));
        QVERIFY(f.run("SetBookmark3"));
        e->setCaret(3, 2);
        QVERIFY(f.run("SetBookmark3")); // another line: moved
        QVERIFY(e->bookmark(3, &line, &column));
        QCOMPARE(line, 3);
        QCOMPARE(column, 2);
        e->setCaret(1, 1);
        QVERIFY(f.run("GoToBookmark3"));
        QCOMPARE(e->caretLine(), 3);
        QCOMPARE(e->caretColumn(), 2);
        QVERIFY(f.run("GoToBookmark5")); // not set: nothing happens
        QCOMPARE(e->caretLine(), 3);
    }

    // Each switch flips its bar and its check mark independently.
    void viewSwitches_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("bar");
        QTest::newRow("coolbar") << "actCoolBar"
                                 << "CoolBar";
        QTest::newRow("main toolbar") << "actMainToolBar"
                                      << "MainBar";
        QTest::newRow("statusbar") << "actStatusBar"
                                   << "StatusBar1";
        QTest::newRow("statusbar 2") << "actStatusBar2"
                                     << "StatusBar2";
    }
    void viewSwitches() {
        QFETCH(QString, command);
        QFETCH(QString, bar);
        MainWindowFixture f;
        f.show();
        // Looked up as a plain QWidget, so tool bars and status bars can share this test by object
        // name.
        QWidget *w = f.main().findChild<QWidget *>(bar);
        QAction *a = action(f, command);
        QVERIFY(w && a && a->isCheckable());
        // A child widget is visible only when its window is shown, which is why f.show() comes
        // first.
        QVERIFY(w->isVisible());
        QVERIFY(a->isChecked());
        // trigger() flips the mark of a checkable action before the command runs, as a click in
        // the menu does.
        a->trigger(); // as from the menu
        QVERIFY(w->isHidden());
        QVERIFY(!a->isChecked());
        // setChecked() does not emit triggered, so the bar stays hidden while its mark says on.
        // The run then shows the bar and clears the mark: each is turned from its own state and
        // not copied from the other.
        a->setChecked(true); // out of step: both still flip
        QVERIFY(f.run(command));
        QVERIFY(w->isVisible());
        QVERIFY(!a->isChecked());
    }

    void tagToolbarSwitchKeepsTheWish() {
        MainWindowFixture f;
        f.show();
        QTabWidget *pages = f.main().findChild<QTabWidget *>("pcTag");
        QVERIFY(f.main().run().TagToolbar);
        QVERIFY(f.run("actTagToolBar"));
        // The flag in run() holds the user's wish, which is kept apart from whether the pages are
        // visible at the moment.
        QVERIFY(!f.main().run().TagToolbar);
        QVERIFY(!action(f, "actTagToolBar")->isChecked());
        // The tab widget takes ownership of the page. With a page added and the widget hidden by
        // hand, only the command can make it visible again.
        pages->addTab(new QWidget, "Standard");
        pages->setVisible(false);
        QVERIFY(f.run("actTagToolBar"));
        QVERIFY(f.main().run().TagToolbar);
        QVERIFY(pages->isVisible());
    }

    void arrangement() {
        MainWindowFixture f;
        f.show();
        Tmainfrm &m = f.main();
        m.resize(900, 700);
        TEditFrm *first = f.doc();
        TEditFrm *second = m.NewDocumentWindow(QString());
        // Events from opening the second window are handled before the space is measured.
        QCoreApplication::processEvents();
        // Document windows are placed in the viewport's coordinates, so its rectangle is the space
        // that tiling has to fill.
        const QRect space = m.findChild<QMdiArea *>("documentArea")->viewport()->rect();
        QVERIFY(f.run("actTileH"));
        QCOMPARE(first->geometry().width(), space.width());
        QCOMPARE(second->geometry().width(), space.width());
        // QRect::bottom() is top plus height minus 1. A window at top 0 with height 300 has bottom
        // 299, so the next one has to start at 300, without gap or overlap; right() below works
        // the same way.
        QCOMPARE(first->geometry().bottom() + 1, second->geometry().top());
        QVERIFY(f.run("actTileV"));
        QCOMPARE(first->geometry().height(), space.height());
        QCOMPARE(first->geometry().right() + 1, second->geometry().left());
        QVERIFY(f.run("actCascade"));
        QVERIFY(!first->isMaximized() && !second->isMaximized());
        QVERIFY(first->geometry().topLeft() != second->geometry().topLeft());
    }

    void helpAndHomePageGoToTheDesktop() {
        MainWindowFixture f;
        QList<QUrl> opened;
        // Stands in for the desktop, so no browser starts and the addresses can be compared in the
        // order they were asked for.
        MainShell::of(f.main())->setDesktopOpener([&](const QUrl &url) {
            opened << url;
            return false; // as when "Help.html" is missing: the desktop reports it
        });
        // The opener returns false, yet both commands count as run and no errors.log is written.
        QVERIFY(f.run("actHelp"));
        QVERIFY(f.run("actHomePage"));
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0], QUrl::fromLocalFile(f.main().programFile("Help.html")));
        QCOMPARE(opened[1], QUrl(ProductInfo::homePage()));
        QVERIFY(!QFile::exists(f.path("errors.log")));
    }

    void aboutBox() {
        MainWindowFixture f;
        f.show();
        QStringList texts;
        QString title;
        bool fixed = false;
        // Takes the place of the dialog's own loop: it gathers title and labels while the dialog
        // exists, presses OK and hands back the result. The texts are copied out, so the checks
        // below do not need the dialog any more.
        f.dialogs().onExec = [&](QDialog &d) {
            title = d.windowTitle();
            for (QLabel *l : d.findChildren<QLabel *>()) texts << l->text();
            d.show();
            // Equal minimum and maximum sizes mean that the box cannot be resized. The dialog is
            // shown first, because a layout may settle these limits only then.
            fixed = d.minimumSize() == d.maximumSize();
            auto *ok = d.findChild<QPushButton *>("OKBtn");
            if (ok) ok->click();
            return d.result();
        };
        QVERIFY(f.run("actAbout"));
        QCOMPARE(title, QString("About"));
        // fixed starts as false, so this also fails when the dialog was never run.
        QVERIFY(fixed);
        // The labels are joined, so a part may stand in whichever label holds it.
        const QString all = texts.join('\n');
        for (const QString &part : {QString("Velmora v0.2"), ProductInfo::authorName(), ProductInfo::authorEmail(),
                                    ProductInfo::homePage(), ProductInfo::releaseDate(), ProductInfo::dedication()})
            QVERIFY2(all.contains(part), qPrintable(part));
    }

    // Shortcuts reach their commands from the keyboard, also inside an editor.
    void shortcutsFromTheKeyboard() {
        MainWindowFixture f;
        f.show();
        Tmainfrm &m = f.main();
        QApplication::setActiveWindow(&m);
        m.activateWindow();
        // Shortcuts work only in the active window, so without this wait the keys below could be
        // sent too early.
        QVERIFY(QTest::qWaitForWindowActive(&m));
        Editor *e = f.edit();
        e->replaceWholeText("abc");
        e->setFocus();
        int abouts = 0;
        // Counts the dialog and returns without showing it, so nothing waits for input, and a
        // shortcut that fired twice would give 2.
        f.dialogs().onExec = [&](QDialog &) {
            ++abouts;
            return int(QDialog::Accepted);
        };
        QTest::keyClick(e, Qt::Key_F4);
        QCOMPARE(abouts, 1);
        QTest::keyClick(e, Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(e->isEmptyText());
        // The answer has to be in place before Esc, because closing asks about the changed
        // document and No drops the change.
        f.dialogs().messageAnswers = {Dialogs::No}; // the deletion is a change to keep or drop
        // Esc is sent to the main bar, so this key is tried outside the editor, unlike the two
        // before it.
        QTest::keyClick(m.toolBar("MainBar"), Qt::Key_Escape);
        QVERIFY(!m.isVisible()); // Esc closes the main window
    }
};

VELMORA_TEST_MAIN(TestShellCommands)
#include "tst_shellcommands.moc"
