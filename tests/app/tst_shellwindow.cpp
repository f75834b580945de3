// The main window's shell around the commands: owner-drawn menus, files
// dropped on the window, edge snapping, minimising to the tray, autosave.
#include "app/Editor.h"
#include "app/MainShell.h"
#include "app/TEditFrm.h"
#include "app/TrayIcon.h"
#include "controls/ItemDrawer.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

// Delivers a drag entering and a drop of `data` at the middle of `target`.
// Returns whether the drop was accepted.
bool drop(QWidget *target, QMimeData *data) {
    const QPointF at = QRectF(target->rect()).center();
    // The enter event goes first, as in a real drag. Both events are delivered synchronously and
    // only borrow the data, so the caller may free it once this returns.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

QMimeData *urls(const QList<QUrl> &list) {
    // The caller owns the returned object; the tests put it straight into a unique_ptr.
    auto *data = new QMimeData;
    data->setUrls(list);
    return data;
}

} // namespace

// Drives the real main window through a fresh MainWindowFixture in each test, so no state passes
// from one test to the next. Reactions that arrive through the event loop are polled with QTRY_
// macros, while checks that nothing happens first wait long enough for the reaction to have come.
// Files in the fixture's folder, such as errors.log and settings.ini, serve as evidence of what
// the window did.
class TestShellWindow : public QObject {
    Q_OBJECT
private slots:
    void menusAreDrawnByTheDrawer() {
        MainWindowFixture f;
        Tmainfrm &m = f.main();
        ItemDrawer *drawer = MainShell::of(m)->drawer();
        QVERIFY(drawer);
        QCOMPARE(m.menuBar()->objectName(), QString("MainMenu"));
        // Styles are compared by pointer: the menus must share the one drawer object, not merely
        // look alike.
        QCOMPARE(m.menuBar()->style(), drawer);
        QCOMPARE(m.menu("mipEdit")->style(), drawer);
        QCOMPARE(m.menu("miSetBookmark")->style(), drawer); // a submenu of a submenu
        QCOMPARE(m.menu("popup")->style(), drawer);
        QCOMPARE(m.menu("trayMenu")->style(), drawer);
        QVERIFY(!m.menu("popup")->isEmpty());
        // Menus added later are drawn the same way.
        QMenu *later = m.menu("mipFile")->addMenu("Later");
        QCOMPARE(later->style(), drawer);
        // The rest of the window keeps the application's style.
        QVERIFY(m.toolBar("MainBar")->style() != drawer);
    }

    void onlyTheFirstDroppedFileOpens() {
        QTemporaryDir data;
        QList<QUrl> files;
        // The order matters: one.txt is written first and so is the first URL in the dropped list,
        // the one expected to open.
        for (const char *name : {"one.txt", "two.txt", "three.txt"}) {
            MainWindowFixture::writeFile(data.filePath(name), QByteArray(name) + " text");
            files << QUrl::fromLocalFile(data.filePath(name));
        }
        MainWindowFixture f;
        f.show();
        Tmainfrm &m = f.main();
        // The count is taken before the drop, so the check below holds however many documents the
        // window starts with: three files dropped must add exactly one.
        const auto before = m.documents().size();
        std::unique_ptr<QMimeData> mime(urls(files));
        QVERIFY(drop(f.edit()->viewport(), mime.get())); // over an editor, which takes drops itself
        QCOMPARE(m.documents().size(), before + 1);
        QCOMPARE(f.doc()->caption(), data.filePath("one.txt"));
        QCOMPARE(f.edit()->wholeText(), QString("one.txt text"));
    }

    void thingsThatAreNotFilesAreIgnored_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("remote page") << "url";
        QTest::newRow("plain text") << "text";
    }
    void thingsThatAreNotFilesAreIgnored() {
        QFETCH(QString, kind);
        MainWindowFixture f;
        f.show();
        Tmainfrm &m = f.main();
        // Either branch hands a new object to the unique_ptr. For "text" it starts empty and gets
        // its words on the next line, so it carries no URLs at all.
        std::unique_ptr<QMimeData> mime(kind == "url" ? urls({QUrl("https://example.org/page.html")}) : new QMimeData);
        if (kind == "text") mime->setText("some words");
        drop(&m, mime.get());
        QCOMPARE(m.documents().size(), 1);
        // Ignored means not even tried: an attempt to open the page as a file would be expected to
        // leave a log entry, as the missing file does in the next test.
        QVERIFY(!QFile::exists(f.path("errors.log")));
    }

    void unreadableDroppedFileIsLogged() {
        MainWindowFixture f;
        f.show();
        // The URL is local but nothing was written at that path, so the drop passes as a file and
        // fails only when it is read.
        std::unique_ptr<QMimeData> mime(urls({QUrl::fromLocalFile(f.path("missing.txt"))}));
        drop(&f.main(), mime.get());
        QVERIFY(QFile::exists(f.path("errors.log")));
    }

    void movesSnapToTheWorkAreaEdges() {
        MainWindowFixture f;
        f.show();
        Tmainfrm &m = f.main();
        const QRect work = m.screen()->availableGeometry();
        // Starts 60 from the left and 150 from the top, both outside the snapping distance of 50,
        // so the window should stay where it is put.
        m.setOuterGeometry(QRect(work.left() + 60, work.top() + 150, 300, 200));
        const QSize size = m.outerGeometry().size(); // the bars keep the window wider than asked
        // The gap on the right is work.width() - 60 - size.width(). At 50 or less the right edge
        // would attract the window and upset the positions expected below. With a work area 1280
        // wide and a window 300 wide the gap is 920, and the test runs.
        if (60 + size.width() >= work.width() - 50) QSKIP("the screen is too small for the window");
        // Snapping comes after a delay, so a window that must not move is checked only after twice
        // that delay; checking at once would pass even if a snap were pending.
        QTest::qWait(MainShell::kSnapDelayMs * 2);
        QCOMPARE(m.outerGeometry().topLeft(), work.topLeft() + QPoint(60, 150));
        // Now 40 from the left: within the distance, so x goes to the edge while y keeps its 150.
        m.move(work.left() + 40, work.top() + 150);
        QTRY_COMPARE(m.outerGeometry().topLeft(), work.topLeft() + QPoint(0, 150));
        m.move(work.left() + 60, work.top() + 150);
        QTest::qWait(MainShell::kSnapDelayMs * 2);
        QCOMPARE(m.outerGeometry().topLeft(), work.topLeft() + QPoint(60, 150));
    }

    void minimisingGoesToTheTrayAndComesBack() {
        MainWindowFixture f;
        f.show();
        Tmainfrm &m = f.main();
        TrayIcon *tray = MainShell::of(m)->tray();
        // Replaces the question whether a tray exists with a fixed answer, so the result does not
        // depend on the desktop running the test. It has to be set before the window is minimised.
        tray->setTrayAvailable([] { return true; });
        QCOMPARE(tray->icon()->toolTip(), QString("Velmora"));
        QStringList captions;
        for (QAction *a : tray->menu()->actions()) captions << (a->isSeparator() ? "-" : a->text());
        QCOMPARE(captions, QStringList({"Maximize", "Normal", "Minimize", "-", "Close"}));

        m.showMinimized();
        // The window is hidden only after the minimising has been handled by the event loop, hence
        // the polling.
        QTRY_VERIFY(!m.isVisible());
        QVERIFY(tray->isShown());
        tray->restoreFromTray();
        QVERIFY(m.isVisible());
        QVERIFY(!m.isMinimized());
        QVERIFY(!tray->isShown());

        m.showMinimized();
        QTRY_VERIFY(tray->isShown());
        // Actions are found by object name rather than caption. Triggering this one must bring the
        // window back from the tray and maximise it in one step.
        for (QAction *a : tray->menu()->actions())
            if (a->objectName() == "Maximize1") a->trigger();
        QVERIFY(m.isVisible());
        QVERIFY(m.isMaximized());
        QVERIFY(!tray->isShown());

        // "Minimize" from the tray menu minimises in place.
        m.showMinimized();
        QTRY_VERIFY(tray->isShown());
        tray->showMinimized();
        // Lets pending events run, so that a second trip to the tray, set off by this minimising,
        // would show up in the checks below.
        QTest::qWait(20);
        QVERIFY(m.isVisible());
        QVERIFY(m.isMinimized());
        QVERIFY(!tray->isShown());
    }

    void withoutATrayMinimisingSimplyMinimises() {
        MainWindowFixture f;
        f.show();
        Tmainfrm &m = f.main();
        TrayIcon *tray = MainShell::of(m)->tray();
        // With no tray to come back from, hiding the window would leave the user no way to reach
        // it, so it must stay visible.
        tray->setTrayAvailable([] { return false; });
        m.showMinimized();
        QTest::qWait(20);
        QVERIFY(m.isVisible());
        QVERIFY(!tray->isShown());
    }

    void trayCloseClosesTheWindow() {
        MainWindowFixture f;
        f.show();
        TrayIcon *tray = MainShell::of(f.main())->tray();
        // Goes through the menu's own action, so the path from the tray menu to the shut-down is
        // covered, not just the closing itself.
        for (QAction *a : tray->menu()->actions())
            if (a->objectName() == "Close1") a->trigger();
        QCOMPARE(f.terminations(), 1);
        QVERIFY(QFile::exists(f.path("settings.ini"))); // a real shut-down saves the settings
    }

    void autosaveSavesTheModifiedActiveDocument() {
        // Fills the folder it is given with the settings and the page. AutoSave=1 and ASInt=50
        // must come back from the window as an active autosave with an interval of 50.
        const auto prepare = [](const QString &dir) {
            MainWindowFixture::writeFile(dir + "/settings.ini", "[GENERAL]\r\nAutoSave=1\r\nASInt=50\r\n");
            MainWindowFixture::writeFile(dir + "/page.txt", "old");
        };
        MainWindowFixture f({}, prepare);
        f.show();
        QVERIFY(f.main().isAutosaving());
        QCOMPARE(f.main().autosaveInterval(), 50);
        // The answer is queued before the command runs, because the open dialog takes it instead
        // of asking a user.
        f.dialogs().fileAnswers.push_back(f.path("page.txt"));
        QVERIFY(f.run("actOpen"));
        // Covers about three intervals of 50 ms, so autosave has had its chance to write the
        // unmodified page.
        QTest::qWait(150);
        QCOMPARE(MainWindowFixture::readFile(f.path("page.txt")), QByteArray("old")); // unmodified: not written
        f.edit()->setCaret(1, 4);
        f.edit()->insert("er");
        QTRY_COMPARE(MainWindowFixture::readFile(f.path("page.txt")), QByteArray("older"));
        // Saving must also clear the modified mark; otherwise each later interval would find the
        // document changed again.
        QVERIFY(!f.edit()->modified());
    }
};

VELMORA_TEST_MAIN(TestShellWindow)
#include "tst_shellwindow.moc"
