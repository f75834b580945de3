// Keys and clicks that must never throw work away: the document window's
// close box, Delete All, Save As over an existing file, the Browser tab,
// Exit, the replace-in-files confirmation and selections holding NULs.
#include "app/DocumentFiles.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "controls/KestrinControls.h"
#include "search/TFR_Form.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

QString ru(const char *utf8) { return QString::fromUtf8(utf8); }

// A file from an hour ago, so that any rewrite shows in its time stamp.
void writeOldFile(const QString &path, const QByteArray &bytes) {
    MainWindowFixture::writeFile(path, bytes);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
}

QDateTime modificationTime(const QString &path) { return QFileInfo(path).lastModified(); }

// The selection as the editor control copies it (a NUL ends it).
QString editorsOwnCopy(Editor &e) {
    QByteArray buffer(e.SendScintilla(QsciScintilla::SCI_GETSELTEXT, 0UL, static_cast<char *>(nullptr)) + 1, '\0');
    e.SendScintilla(QsciScintilla::SCI_GETSELTEXT, 0UL, buffer.data());
    return QString::fromUtf8(buffer.constData());
}

// The main window with `name` loaded from the program folder, the window
// active so that shortcuts reach the commands.
void openFile(MainWindowFixture &f, const QString &name) {
    f.show();
    f.main().files().LoadFileAnsi(f.path(name));
    f.main().activateWindow();
    f.edit()->setFocus();
}

enum class CloseWay { CloseBox, SystemMenu, Command };

void closeBy(MainWindowFixture &f, CloseWay way) {
    TEditFrm *doc = f.doc();
    switch (way) {
    case CloseWay::CloseBox: {
        // A maximised document window keeps its buttons at the right end of
        // the menu bar; the close box is the last of them.
        QWidget *buttons = f.main().menuBar()->cornerWidget(Qt::TopRightCorner);
        QVERIFY(buttons && buttons->isVisible());
        QTest::mouseClick(buttons, Qt::LeftButton, {}, QPoint(buttons->width() - 6, buttons->height() / 2));
        break;
    }
    case CloseWay::SystemMenu: {
        QAction *close = nullptr;
        for (QAction *a : doc->systemMenu()->actions())
            if (a->text().remove('&') == "Close") close = a;
        QVERIFY(close);
        close->trigger();
        break;
    }
    case CloseWay::Command: QVERIFY(f.run("actCloseCurWin")); break;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

Q_DECLARE_METATYPE(CloseWay)

class TestKeepWork : public QObject {
    Q_OBJECT
private slots:
    // Every way of closing a modified document asks once; Cancel keeps the
    // window, No drops the changes, Yes saves them.
    void closingAModifiedDocumentAsks_data() {
        QTest::addColumn<CloseWay>("way");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("stillOpen");
        QTest::addColumn<QByteArray>("onDisk");
        QTest::newRow("close box, Cancel") << CloseWay::CloseBox << int(Dialogs::Cancel) << true << QByteArray("old");
        QTest::newRow("close box, No") << CloseWay::CloseBox << int(Dialogs::No) << false << QByteArray("old");
        QTest::newRow("close box, Yes") << CloseWay::CloseBox << int(Dialogs::Yes) << false << QByteArray("new old");
        QTest::newRow("window menu, Cancel")
            << CloseWay::SystemMenu << int(Dialogs::Cancel) << true << QByteArray("old");
        QTest::newRow("Close Current Window, No")
            << CloseWay::Command << int(Dialogs::No) << false << QByteArray("old");
    }
    void closingAModifiedDocumentAsks() {
        QFETCH(CloseWay, way);
        QFETCH(int, answer);
        QFETCH(bool, stillOpen);
        QFETCH(QByteArray, onDisk);
        MainWindowFixture f({}, [](const QString &dir) { MainWindowFixture::writeFile(dir + "/a.txt", "old"); });
        openFile(f, "a.txt");
        f.edit()->replaceSelection("new ");
        f.dialogs().messageAnswers = {answer};
        QPointer<TEditFrm> doc = f.doc();

        closeBy(f, way);
        QCOMPARE(f.dialogs().messages.size(), 1);
        QVERIFY(f.dialogs().messages[0].text.contains(f.path("a.txt")));
        QCOMPARE(!doc.isNull(), stillOpen);
        if (stillOpen) QCOMPARE(doc->Edit->wholeText(), QString("new old"));
        QCOMPARE(MainWindowFixture::readFile(f.path("a.txt")), onDisk);
    }

    void closeBoxOfAnUnmodifiedDocumentAsksNothing() {
        MainWindowFixture f;
        f.show();
        QPointer<TEditFrm> doc = f.doc();
        closeBy(f, CloseWay::CloseBox);
        QVERIFY(doc.isNull());
        QVERIFY(f.dialogs().messages.isEmpty());
    }

    // Ctrl+Del is one step that Ctrl+Z takes back; until then the document
    // counts as modified, so saving and closing know about it.
    void deleteAllIsUndoable() {
        MainWindowFixture f({}, [](const QString &dir) { MainWindowFixture::writeFile(dir + "/a.txt", "one\ntwo"); });
        openFile(f, "a.txt");
        f.edit()->setCaret(2, 2);
        f.main().actions().updateAll(); // as when the application goes idle
        QTest::keyClick(f.edit(), Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(f.edit()->isEmptyText());
        QVERIFY(f.edit()->modified());
        f.main().actions().updateAll();
        QVERIFY(f.main().actions().action("actSave")->isEnabled());
        QTest::keyClick(f.edit(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.edit()->wholeText(), QString("one\r\ntwo"));
        QVERIFY(!f.edit()->canUndoEdit()); // one step: the load is not undone
        QCOMPARE(MainWindowFixture::readFile(f.path("a.txt")), QByteArray("one\ntwo"));
    }

    // Save As onto a file that exists asks, with No as the default; only
    // Yes replaces it.
    void saveAsOverAnExistingFileAsks_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QByteArray>("onDisk");
        QTest::addColumn<bool>("saved");
        QTest::newRow("No keeps the old file")
            << "old.txt" << QList<int>{Dialogs::No} << 1 << QByteArray("old bytes") << false;
        QTest::newRow("Enter keeps the old file") << "old.txt" << QList<int>{} << 1 << QByteArray("old bytes") << false;
        QTest::newRow("Yes replaces it") << "old.txt" << QList<int>{Dialogs::Yes} << 1 << QByteArray("mine") << true;
        QTest::newRow("a new name asks nothing") << "new.txt" << QList<int>{} << 0 << QByteArray("mine") << true;
    }
    void saveAsOverAnExistingFileAsks() {
        QFETCH(QString, target);
        QFETCH(QList<int>, answers);
        QFETCH(int, questions);
        QFETCH(QByteArray, onDisk);
        QFETCH(bool, saved);
        MainWindowFixture f({},
                            [](const QString &dir) { MainWindowFixture::writeFile(dir + "/old.txt", "old bytes"); });
        f.show();
        f.edit()->replaceSelection("mine");
        f.dialogs().fileAnswers = {f.path(target)};
        f.dialogs().messageAnswers.assign(answers.begin(), answers.end());

        QCOMPARE(f.main().files().saveAs(f.doc()), saved);
        QCOMPARE(f.dialogs().messages.size(), questions);
        if (questions) QCOMPARE(f.dialogs().messages[0].defaultButton, int(Dialogs::No));
        QCOMPARE(MainWindowFixture::readFile(f.path(target)), onDisk);
        QCOMPARE(f.doc()->caption(), saved ? f.path(target) : QString());
        QCOMPARE(f.edit()->modified(), !saved);
    }

    // Save As of a saved document opens on its own file, not on the name
    // chosen last in the save dialog.
    void saveAsOpensOnTheDocumentsFile() {
        MainWindowFixture f({}, [](const QString &dir) { MainWindowFixture::writeFile(dir + "/sub/a.txt", "a"); });
        f.show();
        f.dialogs().fileAnswers = {f.path("c.txt")};
        QVERIFY(f.run("actSaveAs"));
        f.dialogs().fileAnswers = {f.path("sub/a.txt")};
        QVERIFY(f.run("actOpen"));
        f.dialogs().fileAnswers = {std::nullopt};
        QVERIFY(f.run("actSaveAs"));
        const auto &shown = f.dialogs().fileDialogs;
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[2].fileName, f.path("sub/a.txt"));
        QCOMPARE(MainWindowFixture::readFile(f.path("sub/a.txt")), QByteArray("a"));
    }

    // The Browser tab shows the text as it stands without writing the
    // document's file; a page too large to show from memory is shown from a
    // temporary file beside the document, gone when the Editor tab returns.
    // Under root the engine starts here without the test runner's sandbox
    // variable (see main), as a user's run does.
    void browserTabLeavesTheFileAlone_data() {
        QTest::addColumn<int>("padding");
        QTest::addColumn<bool>("fromFile");
        QTest::newRow("a page") << 0 << false;
        QTest::newRow("a page too large for memory") << 800 * 1024 << true;
    }
    void browserTabLeavesTheFileAlone() {
        QFETCH(int, padding);
        QFETCH(bool, fromFile);
        MainWindowFixture f;
        const QString path = f.path("site/page.html");
        writeOldFile(path, "<html><head><title>Saved</title></head><body>saved</body></html>\n");
        const QDateTime before = modificationTime(path);
        f.show();
        f.main().files().LoadFileAnsi(path);
        // Cyrillic letters take six bytes each in the address the engine builds.
        f.edit()->selectAll();
        f.edit()->replaceSelection("<html><head><title>" + ru("Правка") + "</title></head><body>"
                                   + QString(padding, QChar(0x0436)) + "</body></html>");
        const QByteArray text = f.edit()->textWithLf().toUtf8();

        f.doc()->pagec->setCurrentWidget(f.doc()->TabSheet2);
        QCOMPARE(MainWindowFixture::readFile(path),
                 QByteArray("<html><head><title>Saved</title></head><body>saved</body></html>\n"));
        QCOMPARE(modificationTime(path), before);
        QVERIFY(f.edit()->modified());
        QCOMPARE(QDir(f.path("site")).entryList(QDir::Files | QDir::Hidden).size(), fromFile ? 2 : 1);
        const QString preview = f.doc()->previewFile();
        QCOMPARE(preview.isEmpty(), !fromFile);
        if (fromFile) {
            QCOMPARE(QFileInfo(preview).absolutePath(), QFileInfo(path).absolutePath());
            // Marked as UTF-8, which the browser honours over any declared charset.
            QCOMPARE(MainWindowFixture::readFile(preview), "\xEF\xBB\xBF" + text);
        }
        QWidget *view = f.doc()->browser();
        QTRY_COMPARE_WITH_TIMEOUT(view->property("title").toString(), ru("Правка"), 20000);

        f.doc()->pagec->setCurrentWidget(f.doc()->TabSheet1);
        QCOMPARE(modificationTime(path), before);
        QCOMPARE(QDir(f.path("site")).entryList(QDir::Files | QDir::Hidden), QStringList{"page.html"});
    }

    // "Replace text" in Extended search rewrites every listed file: Enter
    // on its question must answer No.
    void replaceInFilesDefaultsToNo() {
        QTemporaryDir tree;
        const QString file = tree.filePath("a.html");
        MainWindowFixture::writeFile(file, "<p>old</p>");
        MainWindowFixture f;
        TFR_Form form(f.main());
        form.list->addItem(file);
        form.OldText->setPlainText("old");
        form.NewText->setPlainText("new");
        form.Button2->click(); // nothing queued: the default button answers
        QCOMPARE(f.dialogs().messages.size(), 1);
        QCOMPARE(f.dialogs().messages[0].defaultButton, int(Dialogs::No));
        QCOMPARE(MainWindowFixture::readFile(file), QByteArray("<p>old</p>"));
    }

    // The desktop's message box presses the default button on Enter.
    void messageBoxEnterPressesTheDefault_data() {
        QTest::addColumn<int>("defaultButton");
        QTest::newRow("No") << int(Dialogs::No);
        QTest::newRow("Yes") << int(Dialogs::Yes);
    }
    void messageBoxEnterPressesTheDefault() {
        QFETCH(int, defaultButton);
        QTimer press;
        int presses = 0;
        connect(&press, &QTimer::timeout, [&presses] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                if (presses++ == 0)
                    QTest::keyClick(box, Qt::Key_Return);
                else
                    box->done(-1); // Enter did not answer it
            }
        });
        press.start(50);
        QtDialogs dialogs;
        const int answer = dialogs.message(nullptr, "Attention", "Want you really make changes?",
                                           Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No, defaultButton);
        QCOMPARE(presses, 1);
        QCOMPARE(answer, defaultButton);
    }

    // Selection commands take the selection with its NULs and give them back.
    void selectionCommandsKeepNuls_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("saved");
        const QChar nul(0);
        QTest::newRow("Upper Case") << "Uppercase1" << QString("a%1b%1c").arg(nul) << QByteArray("A\0B\0C", 5);
        QTest::newRow("Translit") << "actTranslit" << ru("ж%1ш\nщ").arg(nul) << QByteArray("zh\0sh\nch", 8);
        QTest::newRow("F10 quotes") << "F10" << QString("a%1b\nc").arg(nul) << QByteArray("\"a\0b\nc\"", 7);
    }
    void selectionCommandsKeepNuls() {
        QFETCH(QString, command);
        QFETCH(QString, text);
        QFETCH(QByteArray, saved);
        MainWindowFixture f;
        f.show();
        f.edit()->loadText(text);
        f.edit()->selectAll();
        if (command == "F10")
            QTest::keyClick(f.edit(), Qt::Key_F10);
        else
            QVERIFY(f.run(command));
        f.dialogs().fileAnswers = {f.path("out.txt")};
        QVERIFY(f.run("actSave"));
        QCOMPARE(MainWindowFixture::readFile(f.path("out.txt")), saved);
    }

    // A column selection reads as the editor's own copy of it, NULs kept.
    void columnSelectionReadsEveryRow() {
        MainWindowFixture f;
        f.show();
        Editor &e = *f.edit();
        const auto selectColumns = [&e] {
            e.setSelMode(Editor::SelMode::Column);
            e.SendScintilla(QsciScintilla::SCI_SETRECTANGULARSELECTIONANCHOR, 1UL);
            e.SendScintilla(QsciScintilla::SCI_SETRECTANGULARSELECTIONCARET,
                            static_cast<unsigned long>(e.positionOfOffset(15)));
        };
        e.loadText("abcd\nefgh\nijkl");
        selectColumns();
        QCOMPARE(e.selectedTextCrLf(), editorsOwnCopy(e).replace("\n", "\r\n"));
        QCOMPARE(e.selectedTextCrLf(), QString("bc\r\nfg\r\njk\r\n"));
        e.loadText(QString("a%1cd\ne%1gh\ni%1kl").arg(QChar(0)));
        selectColumns();
        QCOMPARE(e.selectedTextCrLf(), QString("%1c\r\n%1g\r\n%1k\r\n").arg(QChar(0)));
    }

    // Exit asks its question once, also when the end of the run closes the
    // main window afterwards, and then saves no settings.
    void exitAsksOnce() {
        MainWindowFixture f;
        f.show();
        f.main().setTerminate([] { QCoreApplication::quit(); });
        f.main().activateWindow();
        f.edit()->setFocus();
        f.edit()->replaceSelection("unsaved");
        f.dialogs().messageAnswers = {Dialogs::No};
        QTimer::singleShot(0, f.edit(), [&f] { QTest::keyClick(f.edit(), Qt::Key_Escape, Qt::ShiftModifier); });
        QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(1); }); // a run that did not end
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(f.dialogs().messages.size(), 1);
        QVERIFY(!QFile::exists(f.path("settings.ini")));
    }
};

int main(int argc, char **argv) {
    // The browser starts as in a user's run, without the variable the test
    // runner sets for widget tests: as root it must still start (the tests
    // run as root in CI).
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestKeepWork test;
    QTEST_SET_MAIN_SOURCE_PATH
    return VelmoraTest::runTests(&test, argc, argv);
}

#include "tst_keepwork.moc"
