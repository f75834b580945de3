// Reopening the last documents: what Exit and Close record, and what the
// next start makes of it.
#include "app/DocumentFiles.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"
#include "program/ProgramSubsystems.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedProcesses.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One run of the program over a program folder that outlives it.
class Run {
public:
    explicit Run(const QString &dir, const QStringList &arguments = {}) {
        auto dialogs = std::make_unique<ScriptedDialogs>();
        m_dialogs = dialogs.get();
        m_main = std::make_unique<Tmainfrm>(dir, arguments, programSubsystems(), std::move(dialogs));
        m_main->setProcesses(std::make_unique<ScriptedProcesses>());
        m_main->setTerminate([] {});
        m_main->show();
        QCoreApplication::processEvents();
    }
    Tmainfrm &main() { return *m_main; }
    ScriptedDialogs &dialogs() { return *m_dialogs; }
    QStringList paths() {
        QStringList out;
        for (TEditFrm *d : m_main->documents()) out << d->caption();
        return out;
    }

private:
    ScriptedDialogs *m_dialogs = nullptr;
    std::unique_ptr<Tmainfrm> m_main;
};

const QByteArray kText = "line one\nline two\nline three\nline four\nline five\n";

void writeOption(const QString &dir, bool on) {
    MainWindowFixture::writeFile(dir + "/settings.ini",
                                 QByteArray("[VELMORA]\r\nReopenLastDocuments=") + (on ? "1" : "0") + "\r\n");
}

// Opens three files, puts their carets and bookmarks in places, and leaves
// the second one active.
QStringList openThree(Run &run, const QString &dir) {
    QStringList paths;
    for (int i = 1; i <= 3; ++i) {
        const QString path = dir + QStringLiteral("/doc%1.txt").arg(i);
        MainWindowFixture::writeFile(path, kText);
        Editor *e = run.main().files().openDocument(path, FileForm::BySetting)->Edit;
        e->setCaret(i + 1, i + 2);
        e->setBookmark(i, i, 2);
        paths << path;
    }
    run.main().activateDocument(run.main().documents()[2]);
    return paths;
}

} // namespace

class TestLastDocuments : public QObject {
    Q_OBJECT
private slots:
    // With the option on, three files come back where they were, after
    // Close and after Exit; the untitled window of the start gives way.
    void threeFilesComeBackWhereTheyWere_data() {
        QTest::addColumn<bool>("byExit");
        QTest::newRow("Close") << false;
        QTest::newRow("Exit") << true;
    }
    void threeFilesComeBackWhereTheyWere() {
        QFETCH(bool, byExit);
        QTemporaryDir dir;
        writeOption(dir.path(), true);
        QStringList paths;
        {
            Run first(dir.path());
            paths = openThree(first, dir.path());
            if (byExit)
                first.main().exitApplication();
            else
                first.main().close();
        }
        Run second(dir.path());
        QCOMPARE(second.paths(), paths);
        for (int i = 1; i <= 3; ++i) {
            Editor *e = second.main().documents()[i - 1]->Edit;
            QCOMPARE(e->caretLine(), i + 1);
            QCOMPARE(e->caretColumn(), i + 2);
            int line = 0, column = 0;
            QVERIFY(e->bookmark(i, &line, &column));
            QCOMPARE(line, i);
            QCOMPARE(column, 2);
        }
        QCOMPARE(second.main().activeDocument(), second.main().documents()[1]);
        QVERIFY(!QFile::exists(dir.filePath("errors.log")));
    }

    // A file that has gone since is passed over without a word; a file
    // named on the command line keeps its own window and stays active.
    void vanishedFilesAndTheCommandLine() {
        QTemporaryDir dir;
        writeOption(dir.path(), true);
        QStringList paths;
        {
            Run first(dir.path());
            paths = openThree(first, dir.path());
            first.main().close();
        }
        QVERIFY(QFile::remove(paths[0]));
        const QString named = dir.filePath("named.txt");
        MainWindowFixture::writeFile(named, "x\n");
        Run second(dir.path(), {named});
        QCOMPARE(second.paths(), QStringList({named, paths[1], paths[2]}));
        QCOMPARE(second.main().activeDocument(), second.main().documents()[0]);
        QVERIFY(second.dialogs().messages.isEmpty());
        QVERIFY(!QFile::exists(dir.filePath("errors.log")));
    }

    // Off (the default), start-up is as ever and Close leaves no list behind.
    void offLeavesStartUpAlone() {
        QTemporaryDir dir;
        const QString path = dir.filePath("doc1.txt");
        MainWindowFixture::writeFile(path, kText);
        MainWindowFixture::writeFile(dir.filePath("settings.ini"), "[VELMORA]\r\nReopenLastDocuments=0\r\n"
                                                                   "[LASTDOCUMENTS]\r\nCount=1\r\nFile1="
                                                                       + path.toUtf8() + "\r\n");
        {
            Run run(dir.path());
            QCOMPARE(run.paths(), QStringList({QString()}));
            run.main().close();
        }
        QVERIFY(!MainWindowFixture::readFile(dir.filePath("settings.ini")).contains("LASTDOCUMENTS"));
    }
};

VELMORA_TEST_MAIN(TestLastDocuments)
#include "tst_lastdocuments.moc"
