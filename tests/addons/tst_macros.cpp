// "Activate Macroses", "Insert Macros" and the insert-information commands,
// through the main window.
#include "addons/core/DatePictures.h"
#include "addons/core/SystemInfo.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>

// Runs macro activation and the insert commands by name in a real main window and compares the
// editor's text afterwards. Answers to file and input dialogs are queued before a command runs and
// used up in order, one for each dialog. Activation replaces value markers in a fixed sequence of
// steps, whereas action markers cause an effect and stay in the text. Started mail and web targets
// are recorded by the fixture, so the tests can compare them as a list.
class TestMacros : public QObject {
    Q_OBJECT

    static QString text(MainWindowFixture &f) { return f.edit()->wholeText(); }

private slots:
    // Markers are matched exactly, step after step; the whole expansion is
    // one undoable change.
    void valueMarkersExpandInOrder() {
        MainWindowFixture f;
        f.show();
        // "<@Date>" with a capital must stay as it is, and the doubled user name shows that every
        // occurrence is replaced. The bars separate the values for the comparison below.
        const QString source = "<@Date>|<@fnprogram>|<@snprogram>|<@curfile>|<@scurfile>|<@language>|"
                               "<@username><@username>|<@date><@time>";
        f.edit()->replaceWholeText(source);
        QVERIFY(f.run("actActivMacro"));
        const QStringList parts = text(f).split('|');
        // The two empty parts are the file name markers: this document has not been saved and has
        // no name.
        QCOMPARE(parts.mid(0, 6),
                 (QStringList{"<@Date>", "Solvanta 2.0", "Velmora v0.2", "", "", f.main().languageNameOf(f.doc())}));
        QCOMPARE(parts[6], loggedOnUserName() + loggedOnUserName());
        const QLocale locale = QLocale::system();
        // Only the beginning is compared, because the time behind the date moves on between
        // expansion and check.
        QVERIFY2(parts[7].startsWith(shortDateText(QDate::currentDate(), locale)), qPrintable(parts[7]));
        QVERIFY(!parts[7].contains("<@"));
        // A single undo must bring back the source, however many markers were replaced.
        f.edit()->undo();
        QCOMPARE(text(f), source);
    }

    // A value that holds a later step's marker is expanded by that step.
    void laterStepsSeeEarlierValues() {
        MainWindowFixture f;
        // The file name is itself a marker. The short name step yields "<@language>.txt" and the
        // later language step turns that into the name plus ".txt"; in the reverse order the
        // marker would remain.
        const QString file = f.path("<@language>.txt");
        MainWindowFixture::writeFile(file, "<@scurfile>");
        f.show();
        // Queued before the command, since opening asks for the file while it runs.
        f.dialogs().fileAnswers.push_back(file);
        QVERIFY(f.run("actOpen"));
        QVERIFY(f.run("actActivMacro"));
        QCOMPARE(text(f), f.main().languageNameOf(f.doc()) + ".txt");
    }

    // Action markers act once per activation and stay; the history goes
    // before its file.
    void actionMarkersActAndStay() {
        MainWindowFixture f;
        MainWindowFixture::writeFile(f.path("settings.ini"),
                                     "[GENERAL]\nAuthorMail=me@example.org\nHomePage=https://example.org/\n");
        f.show();
        const QString source = "<@mail> <@www> <@mail> <@clearhistory> <@clearsettings>";
        f.edit()->replaceWholeText(source);
        // Clears the flag set by filling the editor, so that the later check tells whether
        // activation changed the document.
        f.edit()->setModifiedFlag(false);
        MainWindowFixture::writeFile(f.path("History.ini"), "[History]\n");
        QVERIFY(f.run("actActivMacro"));
        QCOMPARE(text(f), source);
        QVERIFY(!f.edit()->modified());
        QVERIFY(!QFile::exists(f.path("History.ini")));
        // By now the history file is gone, so clearing it a second time must be harmless.
        QVERIFY(f.run("actActivMacro"));
        // Two activations give four starts and not six, because the second "<@mail>" in the text
        // does not act again.
        const QList<ScriptedProcesses::Started> expected{{"mailto:me@example.org", {}, {}},
                                                         {"https://example.org/", {}, {}},
                                                         {"mailto:me@example.org", {}, {}},
                                                         {"https://example.org/", {}, {}}};
        QCOMPARE(f.processes().started, expected);
    }

    void insertMacrosItemsTypeTheirMarker() {
        MainWindowFixture f;
        f.show();
        QVERIFY(f.run("miInsMacdatetime"));
        QVERIFY(f.run("miInsMacclearhistory"));
        // Must add nothing, or the exact comparison below would fail.
        QVERIFY(f.run("actSpecial")); // on its own: nothing
        QCOMPARE(text(f), QString("<@datetime><@clearhistory>"));
        QVERIFY(f.main().menu("miInsMac"));
        QCOMPARE(f.main().menu("miInsMac")->actions().size(), 12);
    }

    void dateAndTimePictures() {
        MainWindowFixture f;
        f.show();
        // One answer for each of the four runs. An empty string is a confirmed but empty picture,
        // std::nullopt a cancelled dialog; both insert nothing.
        f.dialogs().inputAnswers = {QString("yyyy"), QString(), std::nullopt, QString("'T'HH")};
        QVERIFY(f.run("actDate"));
        QVERIFY(f.run("actDate")); // empty: nothing
        QVERIFY(f.run("actTime")); // cancelled: nothing
        QVERIFY(f.run("actTime"));
        const QString year = QString::number(QDate::currentDate().year());
        // Quoted letters are literal, so a year such as 2031 gives "2031T", five characters, and
        // the two-digit hour makes seven.
        QCOMPARE(text(f).left(5), year + 'T');
        QCOMPARE(text(f).size(), 7);
    }

    // "File..." joins the lines with CR LF and ends with one; the text ends
    // at a zero byte. "File Size" is the size in bytes.
    void fileTextAndSize() {
        MainWindowFixture f;
        f.show();
        // The explicit length keeps the zero byte in the middle. The 18 characters written here
        // and the literal's closing zero make 19 bytes.
        MainWindowFixture::writeFile(f.path("three.txt"), QByteArray("one\ntwo\rthree\0rest", 19));
        MainWindowFixture::writeFile(f.path("empty.txt"), "");
        f.dialogs().fileAnswers = {f.path("three.txt"), f.path("empty.txt"), f.path("three.txt")};
        QVERIFY(f.run("actInsertFile"));
        // A lone LF and a lone CR both end a line, and "rest" is missing because it stands behind
        // the zero byte.
        QCOMPARE(text(f), QString("one\r\ntwo\r\nthree\r\n"));
        f.edit()->replaceWholeText("");
        QVERIFY(f.run("actFileSize"));
        QVERIFY(f.run("actFileSize"));
        // "0" for the empty file is followed directly by "19" for the other one, as nothing is put
        // between insertions.
        QCOMPARE(text(f), QString("019"));
    }

    // A file that cannot be read inserts nothing and the error is logged.
    void unreadableFileInsertsNothing() {
        MainWindowFixture f;
        f.show();
        // A folder exists but cannot be read as a file, which is a different failure from a
        // missing path.
        QDir(f.dir()).mkdir("folder");
        f.dialogs().fileAnswers = {f.path("folder"), f.path("missing.txt")};
        QVERIFY(!f.run("actInsertFile"));
        QVERIFY(!f.run("actFileSize"));
        QCOMPARE(text(f), QString());
        QVERIFY(MainWindowFixture::readFile(f.path("errors.log")).contains("missing.txt"));
    }

    void namesAndFolders() {
        MainWindowFixture f;
        const QString file = f.path("page one.html");
        MainWindowFixture::writeFile(file, "");
        f.show();
        // The first answer serves actOpen, the others actFileName and actFFileName; the two
        // commands with "actC" use the open document and ask nothing.
        f.dialogs().fileAnswers = {file, file, file};
        QVERIFY(f.run("actOpen"));
        for (const char *command :
             {"actCFileName", "actCFFileName", "actFileName", "actFFileName", "actTempDir", "actWorkDir", "actUser"}) {
            QVERIFY(f.run(command));
            // With nothing selected this inserts at the cursor. Seven commands leave seven bars,
            // so the split gives eight parts, the last one empty.
            f.edit()->replaceSelection("|");
        }
        const QStringList expected{
            "page one.html",    file, "page one.html", file, temporaryDirectory(), QDir::currentPath(),
            loggedOnUserName(), ""};
        QCOMPARE(text(f).split('|'), expected);
        QVERIFY(temporaryDirectory().endsWith('/'));
    }

    void commandsNeedADocument() {
        MainWindowFixture f;
        f.show();
        QVERIFY(f.run("actClose"));
        // Confirms that no document is left, so the failures below come from its absence.
        QVERIFY(!f.main().activeDocument());
        for (const char *command : {"actActivMacro", "actDate", "actUser", "actInsertFile"})
            QVERIFY2(!f.run(command), command);
    }
};

VELMORA_TEST_MAIN(TestMacros)
#include "tst_macros.moc"
