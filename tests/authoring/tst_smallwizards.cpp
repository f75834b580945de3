// The small wizards through the main window: where their commands sit, when
// they are enabled, and what each window inserts into the active document;
// the dialogs are played from the test.
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "authoring/TCalFrm.h"
#include "authoring/TCharTable.h"
#include "authoring/TJSFrm.h"
#include "authoring/TSpecFrm.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QEnterEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// Runs the small wizards as a user would: a fixture builds the main window, a handler is set to
// play the next dialog, the command is run, and the text of the active document is compared. The
// handler must be in place before the command runs, because the dialog is played inside that call.
// The "seen" flag then proves that the right dialog came, since otherwise the checks inside the
// handler would be skipped unnoticed. Tests that need list or script files have them written
// through the fixture's second argument.
QStringList actionNames(const QList<QAction *> &actions) {
    QStringList out;
    for (QAction *a : actions) out << a->objectName();
    return out;
}

// The position in the result is the row in the list, so an indexOf on it gives a row to click.
QStringList listEntries(const QListWidget *list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

QStringList dropDownEntries(const QComboBox *list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
    return out;
}

// Runs `play` on the dialog of type D that the next command shows; fails
// the test when another dialog (or none) comes.
template <class D> void onDialog(MainWindowFixture &f, std::function<int(D &)> play, bool *seen) {
    *seen = false;
    // "seen" is captured as a pointer, so the caller's variable must outlive the command.
    f.dialogs().onExec = [play, seen](QDialog &dialog) {
        auto *d = qobject_cast<D *>(&dialog);
        // A dialog of another type is closed as cancelled and "seen" stays false, so the caller's
        // QVERIFY(seen) fails.
        if (!d) return int(QDialog::Rejected);
        *seen = true;
        return play(*d);
    };
}

// Presses, releases, then double-clicks, as the mouse does.
void doubleClick(QListWidget *list, int row) {
    // visualItemRect is in viewport coordinates, which is why the mouse events below go to the
    // viewport and not to the list itself.
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
}

// It has a bare line feed and no break at the end, so the inserted text shows both the change to
// CR LF and the added final break.
const QByteArray kTwoLineScript = "<script>\nalert(1);";

// The autotexts and events are out of alphabetical order and so are the meta tags and filters: the
// first two are expected sorted in the dialog, the others in file order.
void prepareLists(const QString &dir) {
    MainWindowFixture::writeFile(dir + "/combos/autotext.lst", "hello\r\nabc\r\n");
    MainWindowFixture::writeFile(dir + "/combos/events.lst", "onload=\"\"\r\nonclick=\"\"\r\n");
    MainWindowFixture::writeFile(dir + "/combos/meta.lst", "<meta name=\"b\">\r\n<meta name=\"a\">\r\n");
    MainWindowFixture::writeFile(dir + "/combos/filters.lst", "filter: Gray\r\nfilter: Alpha(Opacity=50)\r\n");
    MainWindowFixture::writeFile(dir + "/combos/ssi.lst", "<!--#include virtual=\"\" -->\r\n");
}

} // namespace

// Checks inside a handler sit in small lambdas that are called at once. On failure QCOMPARE and
// QVERIFY return without a value, which does not fit a handler that returns int. Such a failure
// therefore leaves only the small lambda: the test is marked as failed, but the handler runs on.
class TestSmallWizards : public QObject {
    Q_OBJECT

private slots:
    void commandsSitInTheirMenus() {
        MainWindowFixture f;
        f.show();
        const QStringList insert = actionNames(f.main().menu("mipInsert")->actions());
        const QStringList tools = actionNames(f.main().menu("mipTools")->actions());
        for (const char *name : {"actSpec", "actCharTable", "actColor"}) QVERIFY2(insert.contains(name), name);
        for (const char *name : {"actJSMaker", "actCalendar"}) QVERIFY2(tools.contains(name), name);
        const QStringList bar = actionNames(f.main().toolBar("MainBar")->actions());
        QVERIFY(bar.contains("actSpec") && bar.contains("actColor"));
        QVERIFY(actionNames(f.main().menu("popup")->actions()).contains("actColor"));
        ActionList &actions = f.main().actions();
        QCOMPARE(actions.action("actCharTable")->shortcut(), QKeySequence(Qt::Key_F6));
        QCOMPARE(actions.action("actColor")->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
        QCOMPARE(actions.action("actColor")->toolTip(), "Insert color");
        QCOMPARE(actions.action("actJSMaker")->text(), "JavaScript");
        QCOMPARE(actions.action("actCharTable")->text(), "Char Table");
    }

    void onlyTheCalendarRunsWithoutADocument() {
        MainWindowFixture f;
        f.show();
        // The fixture starts with a document open, so it has to be closed first.
        QVERIFY(f.run("actCloseAll"));
        QStringList shown;
        f.dialogs().onExec = [&shown](QDialog &d) {
            shown << d.objectName();
            return int(QDialog::Rejected);
        };
        // This answer is bait: a colour dialog shown by mistake would take it, and the count
        // checked at the end would drop to 0.
        f.dialogs().colorAnswers.push_back(QColor(Qt::red));
        for (const char *name : {"actJSMaker", "actSpec", "actCharTable", "actColor"}) QVERIFY2(!f.run(name), name);
        QVERIFY(f.run("actCalendar"));
        QCOMPARE(shown, QStringList{"TCalFrm"});
        QCOMPARE(f.dialogs().colorAnswers.size(), size_t(1)); // the colour dialog was not asked
    }

    void scriptsAreListedAndInsertedWithAFinalBreak() {
        MainWindowFixture f({}, [](const QString &dir) {
            MainWindowFixture::writeFile(dir + "/scripts/menu.jst", kTwoLineScript);
            // Only the last suffix is cut from the name, so this file is listed as "clock.v2"; the
            // .txt file is not listed at all.
            MainWindowFixture::writeFile(dir + "/scripts/clock.v2.jst", "clock();\r\n");
            MainWindowFixture::writeFile(dir + "/scripts/notes.txt", "not a script");
        });
        f.show();
        f.edit()->loadText("<p>old</p>");
        // Offsets 3 to 6 cover "old", which the script is to replace between the two tags.
        f.edit()->setSelectionOffsets(3, 6);
        bool seen = false;
        onDialog<TJSFrm>(
            f,
            [&](TJSFrm &d) {
                // The list must be shown before its rows can be clicked, and the visibility check
                // below needs it too.
                d.show();
                QStringList names = listEntries(d.cbjsex);
                // Sorted here so that the comparison does not depend on the order in which the
                // dialog lists the files.
                names.sort();
                [&] {
                    QCOMPARE(names, (QStringList{"clock.v2", "menu"}));
                    QCOMPARE(d.cbjsex->currentRow(), 0);
                }();
                doubleClick(d.cbjsex, listEntries(d.cbjsex).indexOf("menu"));
                [&] { QVERIFY(d.isVisible()); }(); // the dialog stays open
                return int(QDialog::Accepted);
            },
            &seen);
        QVERIFY(f.run("actJSMaker"));
        QVERIFY(seen);
        QCOMPARE(f.edit()->wholeText(), "<p><script>\r\nalert(1);\r\n</p>");
    }

    void withoutTheScriptsFolderTheListIsEmpty() {
        MainWindowFixture f;
        f.show();
        bool seen = false;
        onDialog<TJSFrm>(
            f,
            [](TJSFrm &d) {
                // Calls the double-click handler with no row to act on; it must insert nothing and
                // log nothing.
                d.cbjsexDblClick();
                return d.cbjsex->count();
            },
            &seen);
        QVERIFY(f.run("actJSMaker"));
        QVERIFY(seen);
        QVERIFY(f.edit()->isEmptyText());
        QVERIFY(!QFile::exists(f.path("errors.log")));
    }

    void specialListsInsertTheirEntries() {
        MainWindowFixture f({}, prepareLists);
        f.show();
        bool seen = false;
        onDialog<TSpecFrm>(
            f,
            [](TSpecFrm &d) {
                [&] {
                    QCOMPARE(listEntries(d.AList), (QStringList{"abc", "hello"}));
                    QCOMPARE(dropDownEntries(d.cbEvents), (QStringList{"onclick=\"\"", "onload=\"\""}));
                    QCOMPARE(dropDownEntries(d.cbMeta), (QStringList{"<meta name=\"b\">", "<meta name=\"a\">"}));
                    QCOMPARE(dropDownEntries(d.cbFilter), (QStringList{"filter: Gray", "filter: Alpha(Opacity=50)"}));
                    QCOMPARE(d.cbSSI->count(), 1);
                    QCOMPARE(d.cbEvents->currentIndex(), -1);
                }();
                d.show();
                // The signal is emitted by hand because QComboBox sends "activated" only for a
                // choice made by the user, not for setCurrentIndex. The texts land in the document
                // in the order of these calls.
                emit d.cbMeta->activated(1);
                emit d.cbEvents->activated(0);
                emit d.cbFilter->activated(1);
                emit d.cbSSI->activated(0);
                // After sorting, row 1 is "hello", although it is the first line of the file.
                doubleClick(d.AList, 1);
                return int(QDialog::Accepted);
            },
            &seen);
        QVERIFY(f.run("actSpec"));
        QVERIFY(seen);
        QCOMPARE(f.edit()->wholeText(),
                 "<meta name=\"a\">onclick=\"\"filter: Alpha(Opacity=50)<!--#include virtual=\"\" -->hello");
    }

    void autotextEditsAreWrittenSortedAndReadAgain() {
        MainWindowFixture f({}, prepareLists);
        f.show();
        bool seen = false;
        onDialog<TSpecFrm>(
            f,
            [](TSpecFrm &d) {
                // The list starts with "abc" and "hello". "Hello" differs from an entry only in
                // case and is not added, and the second empty text is refused as a duplicate of
                // the first. Sorting ignores case too, so "Alpha" comes after "abc".
                for (const char *text : {"Hello", "Zeta", "Alpha", "", ""}) {
                    d.edtAText->setText(text);
                    QTest::mouseClick(d.btnAdd, Qt::LeftButton);
                }
                [&] { QCOMPARE(listEntries(d.AList), (QStringList{"", "abc", "Alpha", "hello", "Zeta"})); }();
                // The empty entry sorts first, so row 0 is the one deleted.
                d.AList->setCurrentRow(0);
                QTest::mouseClick(d.btnDel, Qt::LeftButton);
                return int(QDialog::Rejected); // written back however it closes
            },
            &seen);
        QVERIFY(f.run("actSpec"));
        QVERIFY(seen);
        QCOMPARE(MainWindowFixture::readFile(f.path("combos/autotext.lst")), "abc\r\nAlpha\r\nhello\r\nZeta\r\n");

        // The second opening reads the file just written, so it checks both directions of the
        // round trip.
        onDialog<TSpecFrm>(
            f,
            [](TSpecFrm &d) {
                [&] { QCOMPARE(listEntries(d.AList), (QStringList{"abc", "Alpha", "hello", "Zeta"})); }();
                QTest::mouseClick(d.btnClear, Qt::LeftButton);
                return int(QDialog::Accepted);
            },
            &seen);
        QVERIFY(f.run("actSpec"));
        QVERIFY(seen);
        QCOMPARE(MainWindowFixture::readFile(f.path("combos/autotext.lst")), "");
        // Adding, deleting and clearing autotexts leave the document alone; only choosing an entry
        // inserts it.
        QVERIFY(f.edit()->isEmptyText());
    }

    void withoutTheCombosFolderAutotextsAreLost() {
        MainWindowFixture f;
        f.show();
        bool seen = false;
        onDialog<TSpecFrm>(
            f,
            [](TSpecFrm &d) {
                d.edtAText->setText("kept for this opening only");
                d.btnAddClick();
                // Nothing is selected by hand here, so the expected text also shows that a newly
                // added entry becomes the current one.
                d.AListDblClick();
                return int(QDialog::Accepted);
            },
            &seen);
        QVERIFY(f.run("actSpec"));
        QVERIFY(seen);
        // Closing the dialog must not create the folder, and the autotext that could not be kept
        // is not reported as an error.
        QVERIFY(!QDir(f.path("combos")).exists());
        QCOMPARE(f.edit()->wholeText(), "kept for this opening only");
        QVERIFY(!QFile::exists(f.path("errors.log")));
    }

    void charTableLaysOutAndInsertsCharacters() {
        MainWindowFixture f;
        f.show();
        bool seen = false;
        onDialog<TCharTable>(
            f,
            [&f](TCharTable &d) {
                d.show();
                const auto &buttons = d.buttons();
                [&] {
                    // The buttons form a 16 by 16 grid of 20-pixel squares. Button 17 is in row 1,
                    // column 1, at (20, 20); button 255 is in row 15, column 15, at (300, 300),
                    // which gives a window of 320 by 320.
                    QCOMPARE(buttons.size(), 256);
                    QCOMPARE(d.size(), QSize(320, 320));
                    QCOMPARE(buttons[17]->geometry(), QRect(20, 20, 20, 20));
                    QCOMPARE(buttons[255]->geometry(), QRect(300, 300, 20, 20));
                    QVERIFY(buttons[65]->autoRaise());
                    // A single ampersand in a button text marks a shortcut key, so it is doubled
                    // to be shown as one.
                    QCOMPARE(buttons[38]->text(), "&&");
                    // Codes are read as Windows-1251, where C0 is the Cyrillic capital A, U+0410.
                    QCOMPARE(buttons[0xC0]->text(), QString(QChar(0x0410)));
                    QCOMPARE(d.windowTitle(), "Char code: 255");
                    QVERIFY(d.windowFlags() & Qt::WindowStaysOnTopHint);
                    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
                    // sendEvent delivers the event before it returns, so the new title can be
                    // checked at once and no real pointer is needed.
                    QCoreApplication::sendEvent(buttons[65], &enter);
                    QCOMPARE(d.windowTitle(), "Char code: 65");
                }();
                // Code 0 inserts nothing: the expected text has only the three characters for 65,
                // 38 and C0 from these four clicks.
                for (int code : {65, 38, 0, 0xC0}) QTest::mouseClick(buttons[code], Qt::LeftButton);
                // Switched while the window is open, so the setting has to be read at each
                // insertion. From here on 65 gives "&#65;" instead of "A".
                f.main().run().HTMLSymbols = true;
                for (int code : {65, 38}) QTest::mouseClick(buttons[code], Qt::LeftButton);
                QApplication::setActiveWindow(&d); // as the modal dialog is
                QTest::keyClick(&d, Qt::Key_Escape);
                [&] { QVERIFY(!d.isVisible()); }();
                return d.result();
            },
            &seen);
        QVERIFY(f.run("actCharTable"));
        QVERIFY(seen);
        QCOMPARE(f.edit()->wholeText(), QString::fromUtf8("A&А&#65;&#38;"));
    }

    void charTableInsertsNothingOnceTheDocumentIsGone() {
        MainWindowFixture f;
        f.show();
        bool seen = false;
        onDialog<TCharTable>(
            f,
            [&f](TCharTable &d) {
                f.main().run().HTMLSymbols = true;
                // The documents are closed while the window is still open, so Insert has to look
                // for the active document itself and do nothing when there is none.
                f.run("actCloseAll");
                d.Insert(65);
                return int(QDialog::Rejected);
            },
            &seen);
        QVERIFY(f.run("actCharTable"));
        QVERIFY(seen);
        QVERIFY(f.main().documents().isEmpty());
        QVERIFY(!QFile::exists(f.path("errors.log")));
    }

    void calendarShowsToday() {
        MainWindowFixture f;
        f.show();
        bool seen = false;
        onDialog<TCalFrm>(
            f,
            [](TCalFrm &d) {
                [&] {
                    QCOMPARE(d.windowTitle(), "Calendar");
                    QCOMPARE(d.Cal->selectedDate(), QDate::currentDate());
                    QCOMPARE(d.windowType(), Qt::Tool);
                }();
                return int(QDialog::Accepted);
            },
            &seen);
        QVERIFY(f.run("actCalendar"));
        QVERIFY(seen);
        QVERIFY(f.edit()->isEmptyText());
    }

    void colorReplacesTheSelectionWithItsWebCode() {
        MainWindowFixture f;
        f.show();
        f.edit()->loadText("color: blue;");
        // "color: " takes offsets 0 to 6, so 7 to 11 is exactly "blue".
        f.edit()->setSelectionOffsets(7, 11);
        // The three answers serve the three runs below in order; nullopt stands for a cancelled
        // dialog.
        f.dialogs().colorAnswers = {QColor(255, 0, 0), std::nullopt, QColor(0x0a, 0xbc, 0x0d)};
        QVERIFY(f.run("actColor"));
        QCOMPARE(f.edit()->wholeText(), "color: #FF0000;");
        QVERIFY(f.run("actColor")); // cancelled: nothing inserted
        QCOMPARE(f.edit()->wholeText(), "color: #FF0000;");
        QVERIFY(f.run("actColor"));
        // The first run used up the selection, so this code goes in at the caret, right after the
        // first one. Each part has two digits, so 0A and 0D keep their leading zeros.
        QCOMPARE(f.edit()->wholeText(), "color: #FF0000#0ABC0D;");
    }
};

VELMORA_TEST_MAIN(TestSmallWizards)
#include "tst_smallwizards.moc"
