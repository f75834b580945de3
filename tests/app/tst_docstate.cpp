// Which document is active and whether it is saved, as the main window shows
// it: the tab strip, the titles, the status panels, the open dialog's
// filter, the program folder's cfg folder, Help and the Home key.
#include "app/DocTabs.h"
#include "app/DocumentFiles.h"
#include "app/Editor.h"
#include "app/MainShell.h"
#include "app/ProductInfo.h"
#include "app/StatusPanel.h"
#include "app/TEditFrm.h"
#include "program/ProgramSubsystems.h"
#include "search/TFindDlg.h"
#include "search/TGoToLineDlg.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"
#include "web/BrowserView.h"

#include <QComboBox>
#include <QDir>
#include <QMdiArea>
#include <QMenu>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

namespace {

// The whole title of the main window when no document is open, and the start of it otherwise.
const QString kProgram = QStringLiteral("Velmora v0.2");

// The text expected in panel 0. Lines and columns count from 1, so a caret at the start of the
// text reads "Line: 1  Col: 1".
QString caretText(int line, int column) { return QStringLiteral("Line: %1  Col: %2").arg(line).arg(column); }

// Finds the label itself, by its object name, for shownText(): what is really drawn, where
// Tmainfrm::statusPanel() gives the panel's text. The cast is unchecked, so the index must be that
// of an existing panel.
StatusPanel *panel(Tmainfrm &m, int index) {
    return static_cast<StatusPanel *>(
        m.findChild<QStatusBar *>("StatusBar1")->findChild<QLabel *>(QStringLiteral("StatusBar1Panel%1").arg(index)));
}

// Two titled documents, the second active.
struct TwoDocuments {
    MainWindowFixture f;
    TEditFrm *first = nullptr, *second = nullptr;
    TwoDocuments() {
        f.show();
        MainWindowFixture::writeFile(f.path("a.html"), "<p>a</p>");
        MainWindowFixture::writeFile(f.path("b.txt"), "b\nbb\n");
        // The window that is there from the start is taken first and a.html loaded while it is the
        // active one. Opening the window for b.txt earlier would send a.html into the wrong
        // document. Afterwards the tabs stand as first = 0, second = 1.
        first = f.doc();
        f.main().files().LoadFileAnsi(f.path("a.html"));
        second = f.main().NewDocumentWindow(f.path("b.txt"));
        f.main().files().LoadFileAnsi(f.path("b.txt"));
        QCoreApplication::processEvents();
    }
    Tmainfrm &m() { return f.main(); }
};

// Plays the find and go-to-line dialogs.
int answer(QDialog &d, const QString &findText, int line, int column) {
    // One function serves both dialogs, told apart by their class; values meant for the other one
    // are ignored. Any other dialog is rejected, so one that pops up unexpectedly changes nothing.
    if (auto *find = qobject_cast<TFindDlg *>(&d)) {
        find->FindText->setCurrentText(findText);
    } else if (auto *go = qobject_cast<TGoToLineDlg *>(&d)) {
        go->Line->setValue(line);
        go->Column->setValue(column);
    } else {
        return QDialog::Rejected;
    }
    d.accept();
    return d.result();
}

// Keys that trigger shortcuts need an active window, and activation may come with a delay, hence
// the wait. A failing QVERIFY leaves only this function: the failure is recorded, but the calling
// test runs on.
void activateForKeys(Tmainfrm &m) {
    QApplication::setActiveWindow(&m);
    m.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m));
}

} // namespace

// The tests drive a whole main window through the fixture: they run actions by name or send keys
// and clicks, let pending events run, then compare the tab strip, the title and the panels. Panel
// 0 shows the caret, 1 the kind of text, 2 the document's name and 3 to 5 the length numbers.
// Dialogs are answered by the script set beforehand, so none waits for a user.
class TestDocState : public QObject {
    Q_OBJECT
private slots:
    // However the first document becomes active, its tab is the selected
    // one and the title and panels name it.
    void tabFollowsActivation_data() {
        QTest::addColumn<QString>("how");
        for (const char *how : {"area", "ctrl+tab", "win menu", "click after cascade", "click after tile"})
            QTest::newRow(how) << QString(how);
    }
    void tabFollowsActivation() {
        QFETCH(QString, how);
        TwoDocuments d;
        Tmainfrm &m = d.m();
        // The second document must be active at the start, or the first could not become active by
        // the way under test.
        QCOMPARE(m.docs()->currentIndex(), 1);
        if (how == "area") {
            m.activateDocument(d.first);
        } else if (how == "ctrl+tab") {
            activateForKeys(m);
            // With two documents the next one after the second is the first again.
            QTest::keyClick(d.second->Edit, Qt::Key_Tab, Qt::ControlModifier);
        } else if (how == "win menu") {
            QMenu *win = m.menu("mipWin");
            // The menu is not opened on screen, so the signal that goes before its showing is sent
            // by hand, for the window entries to be up to date.
            QMetaObject::invokeMethod(win, "aboutToShow");
            QAction *entry = nullptr;
            for (QAction *a : win->actions())
                if (a->property("windowEntry").toBool() && a->text().contains("a.html")) entry = a;
            QVERIFY(entry);
            entry->trigger();
        } else {
            QVERIFY(d.f.run(how.endsWith("cascade") ? "actCascade" : "actTileV"));
            QCoreApplication::processEvents();
            QCOMPARE(m.activeDocument(), d.second); // arranging keeps the active window
            QCOMPARE(m.docs()->currentIndex(), 1);
            QWidget *view = d.first->Edit->viewport();
            // The click goes into the text area, not on the title bar: clicking into the text must
            // be enough to make the window active and move the tab.
            QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(5, 5));
        }
        QCoreApplication::processEvents();
        // Every way has to end in the same state. The title gives the full path, while the tab and
        // panel 2 give only the file name.
        QCOMPARE(m.activeDocument(), d.first);
        QCOMPARE(m.docs()->currentIndex(), 0);
        QCOMPARE(m.statusPanel(1), QString("HTML"));
        QCOMPARE(m.statusPanel(2), QString("a.html"));
        QCOMPARE(m.windowTitle(), QString("%1 - [%2]").arg(kProgram, d.f.path("a.html")));
    }

    // A click on the selected tab shows its document even when it is minimised.
    void clickOnTheSelectedTabShowsItsDocument() {
        TwoDocuments d;
        Tmainfrm &m = d.m();
        QVERIFY(d.f.run("actCascade"));
        d.second->showMinimized();
        QCoreApplication::processEvents();
        // Minimising may have moved the strip to another document. The tab clicked next has to be
        // the selected one already, since QTabBar reports no change of tab then and the window
        // must come back by the click alone.
        m.docs()->followDocument(d.second);
        QTest::mouseClick(m.docs(), Qt::LeftButton, {}, m.docs()->tabRect(1).center());
        QCoreApplication::processEvents();
        QVERIFY(!d.second->isMinimized());
        QCOMPARE(m.activeDocument(), d.second);
    }

    void modifiedMarkComesAndGoes() {
        TwoDocuments d;
        Tmainfrm &m = d.m();
        Editor *e = d.second->Edit;
        QCOMPARE(m.docs()->tabText(1), QString("b.txt"));
        e->setFocus();
        QTest::keyClicks(e, "x");
        QCoreApplication::processEvents();
        QCOMPARE(m.docs()->tabText(1), QString("b.txt*"));
        QCOMPARE(m.windowTitle(), QString("%1 - [%2*]").arg(kProgram, d.f.path("b.txt")));
        QCOMPARE(m.docs()->tabText(0), QString("a.html")); // the other document is untouched
        // Undoing back to the saved text takes the mark away, so it tells of a difference from the
        // file, not of the fact that keys were pressed.
        QVERIFY(d.f.run("actUndo"));
        QCoreApplication::processEvents();
        QCOMPARE(m.docs()->tabText(1), QString("b.txt"));
        QTest::keyClicks(e, "y");
        QVERIFY(d.f.run("actSave"));
        QCoreApplication::processEvents();
        QCOMPARE(m.docs()->tabText(1), QString("b.txt"));
        QCOMPARE(m.windowTitle(), QString("%1 - [%2]").arg(kProgram, d.f.path("b.txt")));

        // Text replaced in a modified document: still modified, still marked.
        QTest::keyClicks(e, "z");
        // The "z" has already set the mark, so the replacement brings no change from unmodified to
        // modified. The mark must hold all the same, until the save.
        e->replaceWholeText("new");
        QCoreApplication::processEvents();
        QCOMPARE(m.docs()->tabText(1), QString("b.txt*"));
        QVERIFY(d.f.run("actSave"));
        QCoreApplication::processEvents();
        QCOMPARE(m.docs()->tabText(1), QString("b.txt"));
    }

    void untitledDocumentsAreNumbered() {
        MainWindowFixture f;
        f.show();
        Tmainfrm &m = f.main();
        QVERIFY(f.run("actNew"));
        QVERIFY(f.run("actNew"));
        // The first is the window open from the start, which carries no number; the two new ones
        // count on from 2.
        const QStringList three = {"Untitled", "Untitled 2", "Untitled 3"};
        for (int i = 0; i < 3; ++i) QCOMPARE(m.docs()->tabText(i), three[i]);
        QCOMPARE(m.statusPanel(2), QString("Untitled 3"));

        // A number comes free when its document closes or gets a name.
        m.documents()[1]->close();
        QCoreApplication::processEvents();
        f.edit()->replaceSelection("x");
        f.dialogs().fileAnswers.push_back(f.path("saved.txt"));
        QVERIFY(f.run("actSave"));
        QVERIFY(f.run("actNew"));
        QVERIFY(f.run("actNew"));
        QStringList tabs;
        for (int i = 0; i < m.docs()->count(); ++i) tabs << m.docs()->tabText(i);
        // New documents take the lowest free numbers, 2 and then 3, instead of going on with 4.
        // Tabs keep the order of opening, so the saved one stays in second place.
        QCOMPARE(tabs, QStringList({"Untitled", "saved.txt", "Untitled 2", "Untitled 3"}));
    }

    // Panel 0 follows the caret whatever moves it.
    void caretPanelFollowsTheCaret_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        // The first column is the action to run, apart from "End", which is a key. Line and column
        // must agree with what the test sets up: the go-to-line dialog gets 3 and 2, bookmark 4
        // lies at 3 and 4, and End on "first", five letters long, lands in column 6.
        QTest::newRow("go to line") << "actGoto" << 3 << 2;
        QTest::newRow("find") << "actSearch" << 2 << 7; // after "needle" on line 2
        QTest::newRow("bookmark") << "GoToBookmark4" << 3 << 4;
        QTest::newRow("key") << "End" << 1 << 6;
    }
    void caretPanelFollowsTheCaret() {
        QFETCH(QString, how);
        QFETCH(int, line);
        QFETCH(int, column);
        // The second argument prepares the program folder. Find keeps its texts in cfg, so the
        // "find" row needs that folder.
        MainWindowFixture f({}, [](const QString &dir) { QDir(dir).mkpath("cfg"); });
        f.show();
        Editor *e = f.edit();
        e->replaceWholeText("first\nneedle\nthird line");
        e->setBookmark(4, 3, 4);
        QCOMPARE(f.main().statusPanel(0), caretText(1, 1));
        // The same script fits all rows: Find takes the text, go-to-line the two numbers, and the
        // other rows open no dialog.
        f.dialogs().onExec = [](QDialog &d) { return answer(d, "needle", 3, 2); };
        if (how == "End")
            QTest::keyClick(e, Qt::Key_End);
        else
            QVERIFY(f.run(how));
        QCOMPARE(e->caretLine(), line);
        // The editor reports its caret when it next draws itself.
        QTRY_COMPARE(f.main().statusPanel(0), caretText(line, column));
    }

    // Closing the active document shows the next one; with none left the
    // panels are empty.
    void closingShowsTheNextDocumentOrNone() {
        TwoDocuments d;
        Tmainfrm &m = d.m();
        QVERIFY(d.f.run("actCloseCurWin"));
        QCoreApplication::processEvents();
        QCOMPARE(m.activeDocument(), d.first);
        QCOMPARE(m.statusPanel(2), QString("a.html"));
        QCOMPARE(m.windowTitle(), QString("%1 - [%2]").arg(kProgram, d.f.path("a.html")));
        // The tick is called directly, so the test need not wait for the timer to fill panel 4.
        m.statusTimerTick();
        QVERIFY(!m.statusPanel(4).isEmpty());
        QVERIFY(d.f.run("actCloseAll"));
        QCoreApplication::processEvents();
        QVERIFY(m.documents().isEmpty());
        for (int i = 0; i < 6; ++i) QVERIFY2(m.statusPanel(i).isEmpty(), qPrintable(m.statusPanel(i)));
        // A tick with no document open must not fill the panels again after closing has emptied
        // them.
        m.statusTimerTick();
        QVERIFY(m.statusPanel(4).isEmpty());
        QCOMPARE(m.windowTitle(), kProgram);
    }

    // At the start size the length panels show their numbers whole and
    // never look alike.
    void lengthPanelsReadAtTheStartSize_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selected");
        QTest::newRow("empty") << "" << 0;
        // Where panels hold the same number, only their wording keeps them apart, which the last
        // check of the loop relies on.
        QTest::newRow("equal numbers") << "abcdefgh\n" << 8;
        QTest::newRow("long numbers") << QString(123456, 'x') << 12345;
    }
    void lengthPanelsReadAtTheStartSize() {
        QFETCH(QString, text);
        QFETCH(int, selected);
        MainWindowFixture f;
        f.show();
        Tmainfrm &m = f.main();
        f.edit()->replaceWholeText(text);
        f.edit()->setSelectionOffsets(0, selected);
        m.statusTimerTick();
        QCoreApplication::processEvents();
        QStringList shown;
        for (int i = 3; i <= 5; ++i) {
            // The number is the last word of the panel's full text. What is drawn must end with a
            // blank and that whole number, so the words before it may be shortened but no digit
            // lost. An ellipsis (U+2026) is not accepted anywhere.
            const QString number = m.statusPanel(i).section(' ', -1);
            const QString s = panel(m, i)->shownText();
            QVERIFY2(s.endsWith(' ' + number) && !s.contains(QChar(0x2026)), qPrintable(s));
            // Compares with the panels already seen, so that no two of the three read the same.
            QVERIFY(!shown.contains(s));
            shown << s;
        }
    }

    // Maximising, arranging and switching never repeat the program name.
    void titleNamesTheProgramOnce() {
        TwoDocuments d;
        Tmainfrm &m = d.m();
        // Events run first because the title may be set only then. A failing comparison leaves
        // just the lambda, and the later steps are still carried out.
        const auto check = [&](TEditFrm *active) {
            QCoreApplication::processEvents();
            QCOMPARE(m.windowTitle(), QString("%1 - [%2]").arg(kProgram, active->windowTitle()));
        };
        check(d.second);
        QVERIFY(d.f.run("actCascade"));
        check(d.second);
        // Qt itself puts the title of a maximised MDI window into the main window's title, which
        // is where the names could be doubled.
        d.first->showMaximized();
        m.activateDocument(d.first);
        check(d.first);
        m.activateDocument(d.second);
        check(d.second);
        QVERIFY(d.f.run("actNew"));
        check(m.activeDocument());
        // check() takes the document's own title as given, so this comparison with fixed text
        // makes sure the program name has not slipped into that one.
        QCOMPARE(m.windowTitle(), QString("%1 - [Untitled]").arg(kProgram));
    }

    // Home is the editor's key again; the home page took Alt+Home.
    void homeGoesToTheLineStart_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("column");
        QTest::newRow("plain line") << "second line" << 1 << 1;
        // Four blanks come before the text, so the first press stops at column 5; a second one
        // goes on to column 1.
        QTest::newRow("indented, once") << "    text" << 1 << 5; // first the first non-blank
        QTest::newRow("indented, twice") << "    text" << 2 << 1;
    }
    void homeGoesToTheLineStart() {
        QFETCH(QString, line);
        QFETCH(int, presses);
        QFETCH(int, column);
        MainWindowFixture f;
        f.show();
        Tmainfrm &m = f.main();
        QList<QUrl> opened;
        // Takes the place of the desktop's opener: no web browser starts, and the addresses asked
        // for are collected.
        MainShell::of(m)->setDesktopOpener([&](const QUrl &url) {
            opened << url;
            return true;
        });
        activateForKeys(m);
        Editor *e = f.edit();
        // The tested line is the second one, so a Home that ran to the start of the whole text
        // would show in the line number. Column 8 lies inside both sample lines and right of every
        // column expected.
        e->replaceWholeText("one\n" + line);
        e->setFocus();
        e->setCaret(2, 8);
        for (int i = 0; i < presses; ++i) QTest::keyClick(e, Qt::Key_Home);
        QCOMPARE(e->caretColumn(), column);
        QCOMPARE(e->caretLine(), 2);
        QTRY_COMPARE(m.statusPanel(0), caretText(2, column));
        // Home alone must not open the home page; only Alt+Home, pressed next, adds an address.
        QVERIFY(opened.isEmpty());
        QTest::keyClick(e, Qt::Key_Home, Qt::AltModifier);
        QCOMPARE(opened, QList<QUrl>({QUrl(ProductInfo::homePage())}));
    }

    // The dialog lists every pattern set once, its patterns once; entry 32
    // of the filter string is still "All files".
    void openDialogFilterShowsEachEntryOnce() {
        MainWindowFixture f;
        const QString filter = f.main().files().dlgFileOpen.filter;
        const QtFilterList list = qtFilterList(filter);
        // There is one number for each of the 32 entries of the filter string, while the list
        // shown is shorter, as equal entries are merged.
        QCOMPARE(list.shownIndexOf.size(), 32);
        QCOMPARE(list.shown.filter("All files", Qt::CaseInsensitive), QStringList({"All files (*.*)"}));
        QCOMPARE(list.shown.last(), QString("All files (*.*)"));
        QCOMPARE(list.shownIndex(32), list.shown.size() - 1);
        // The string alternates names and patterns, so the name at position 4 belongs to entry 4 /
        // 2 + 1 = 3, counted from 1. A name not found gives -1 / 2 + 1 = 1, the AWK entry, and the
        // comparison two lines on fails.
        const int uriEntry = int(filter.split('|').indexOf("All Files (*.*)")) / 2 + 1; // the URI highlighter's
        QVERIFY(uriEntry < 32);
        QCOMPARE(list.shownIndex(uriEntry), list.shownIndex(32));
        // Two entries share the shown line, so the way back has to choose: it gives 32, not the
        // earlier one.
        QCOMPARE(list.filterIndex(list.shownIndex(32)), 32);
        QCOMPARE(list.shown[list.shownIndex(1)], QString("AWK Scripts (*.awk)"));
        QVERIFY(list.shown.contains("HTML Document (*.htm *.html)"));
        QVERIFY(list.shown.contains("Borland Form Files (*.dfm *.xfm)"));
        // Takes all before the last " (", so patterns repeated in the name are found: "Text
        // (*.txt) (*.txt)" would leave "Text (*.txt)" and fail.
        for (const QString &entry : list.shown) // the patterns only behind the name
            QVERIFY2(!entry.section(" (", 0, -2).contains("*."), qPrintable(entry));
        // The save dialog shows the patterns it really uses.
        QCOMPARE(qtFilters(f.main().files().dlgFileSave.filter).first(), QString("Text files (*.txt)"));
    }

    // The program folder as built holds "cfg", and a Find's text is there
    // for the next start.
    void searchHistoryPersistsInTheShippedFolder() {
        const QString shipped = QStringLiteral(VELMORA_PROGRAM_DIR);
        QVERIFY(QFileInfo(shipped + "/cfg").isDir());
        // The shipped files are copied into the fixture's own folder, so the Find below does not
        // write into the built program's folder.
        MainWindowFixture f({}, [&](const QString &dir) {
            QDir(dir).mkpath("cfg");
            for (const QString &file : QDir(shipped + "/cfg").entryList(QDir::Files))
                QFile::copy(shipped + "/cfg/" + file, dir + "/cfg/" + file);
        });
        f.show();
        f.edit()->replaceWholeText("a needle here");
        f.dialogs().onExec = [](QDialog &d) { return answer(d, "needle", 0, 0); };
        QVERIFY(f.run("actSearch"));
        // The Find must also leave nothing in the error log, as it might if its text could not be
        // stored.
        QCOMPARE(MainWindowFixture::readFile(f.path("errors.log")), QByteArray());

        auto dialogs = std::make_unique<ScriptedDialogs>();
        QStringList remembered;
        dialogs->onExec = [&](QDialog &d) {
            // Only reads what the box offers and then cancels, so this window adds nothing to the
            // history. If the box is not found, the list stays empty and the last comparison fails
            // instead of the program crashing.
            auto *box = d.findChild<QComboBox *>("FindText");
            for (int i = 0; box && i < box->count(); ++i) remembered << box->itemText(i);
            return int(QDialog::Rejected);
        };
        // A second main window on the same folder plays the next start: it can know "needle" only
        // from what the first one has stored.
        Tmainfrm next(f.dir(), {}, programSubsystems(), std::move(dialogs));
        next.setTerminate([] {});
        next.show();
        QCoreApplication::processEvents();
        QVERIFY(next.actions().execute("actSearch"));
        QCOMPARE(remembered, QStringList({"needle"}));
    }

    // F1 without a desktop program for web pages shows the guide in a
    // Browser tab; without the guide it says where it belongs.
    void helpWithoutADesktopHandler() {
        MainWindowFixture f({}, [](const QString &dir) {
            QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR "/Help.html"), dir + "/Help.html");
        });
        f.show();
        Tmainfrm &m = f.main();
        // Returning false stands for a desktop with no program for web pages.
        MainShell::of(m)->setDesktopOpener([](const QUrl &) { return false; });
        QVERIFY(f.run("actHelp"));
        QCOMPARE(m.documents().size(), 2);
        TEditFrm *guide = f.doc();
        QCOMPARE(m.docs()->tabText(m.docs()->currentIndex()), QString("Help.html"));
        // The guide is a document like others, with its source in the editor and the page in front
        // showing it in the browser view. Loading it must not count as an edit, or closing it
        // would ask about saving.
        QCOMPARE(guide->pagec->currentWidget(), guide->TabSheet2);
        QCOMPARE(BrowserView::url(guide->browser()), QUrl::fromLocalFile(f.path("Help.html")));
        QVERIFY(guide->Edit->wholeText().contains("<html"));
        QVERIFY(!guide->Edit->modified());
        QVERIFY(!QFile::exists(f.path("Test.html"))); // shown from the guide itself

        QFile::remove(f.path("Help.html"));
        QVERIFY(f.run("actHelp"));
        // Still two: without the guide no further tab is opened. The single message also shows
        // that the first, successful call gave none, since the list holds all messages since the
        // start.
        QCOMPARE(m.documents().size(), 2);
        QCOMPARE(f.dialogs().messages.size(), 1);
        QVERIFY(f.dialogs().messages[0].text.contains(QDir::toNativeSeparators(f.path("Help.html"))));
    }
};

VELMORA_TEST_MAIN(TestDocState)
#include "tst_docstate.moc"
