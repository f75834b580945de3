// Files changed by another program while open: the user is asked on coming
// back to the document or to the application, and before a save overwrites
// the other program's change.
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "storage/core/FileWriter.h"
#include "storage/core/NativePath.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QScopeGuard>
#include <QTest>
#include <unistd.h>

class TestDiskWatch : public QObject {
    Q_OBJECT

    // A window showing `file` (holding "first"), with a second window open
    // beside it, so that activating the first is "coming back" to it.
    static TEditFrm *openBesideAnother(MainWindowFixture &f, const QString &file) {
        f.show();
        MainWindowFixture::writeFile(file, "first");
        f.dialogs().fileAnswers.push_back(file);
        f.run("actOpen");
        TEditFrm *doc = f.doc();
        f.run("actNew");
        QCoreApplication::processEvents();
        return doc;
    }
    static void comeBackTo(MainWindowFixture &f, TEditFrm *doc) {
        f.main().activateDocument(doc);
        QCoreApplication::processEvents();
    }
    static int questionsAbout(MainWindowFixture &f, const QString &file) {
        int n = 0;
        for (const auto &m : f.dialogs().messages) n += m.text.contains(file);
        return n;
    }

private slots:
    void changedFileIsReloadedOnComingBack() {
        MainWindowFixture f;
        const QString file = f.path("page.txt");
        TEditFrm *doc = openBesideAnother(f, file);
        QCOMPARE(doc->Edit->wholeText(), QString("first"));
        MainWindowFixture::writeFile(file, "written by another program");
        f.dialogs().messageAnswers.push_back(Dialogs::Yes);
        comeBackTo(f, doc);
        QCOMPARE(questionsAbout(f, file), 1);
        QCOMPARE(f.dialogs().messages.last().buttons, Dialogs::Yes | Dialogs::No);
        QCOMPARE(doc->Edit->wholeText(), QString("written by another program"));
        QVERIFY(!doc->Edit->modified());
        // Nothing changed since the reload: leaving and coming back asks nothing.
        f.run("actNew");
        comeBackTo(f, doc);
        QCOMPARE(questionsAbout(f, file), 1);
    }

    void returningToTheApplicationAsks() {
        MainWindowFixture f;
        const QString file = f.path("page.txt");
        TEditFrm *doc = openBesideAnother(f, file);
        comeBackTo(f, doc);
        MainWindowFixture::writeFile(file, "changed elsewhere");
        f.dialogs().messageAnswers.push_back(Dialogs::Yes);
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QCoreApplication::processEvents();
        QCOMPARE(questionsAbout(f, file), 1);
        QCOMPARE(doc->Edit->wholeText(), QString("changed elsewhere"));
    }

    void keptEditsAskBeforeOverwritingTheChange() {
        MainWindowFixture f;
        const QString file = f.path("page.txt");
        TEditFrm *doc = openBesideAnother(f, file);
        comeBackTo(f, doc);
        doc->Edit->selectAll();
        doc->Edit->replaceSelection("my edit");
        MainWindowFixture::writeFile(file, "their edit, longer");
        f.run("actNew");
        f.dialogs().messageAnswers.push_back(Dialogs::No); // keep mine
        comeBackTo(f, doc);
        QCOMPARE(questionsAbout(f, file), 1);
        QVERIFY(f.dialogs().messages.last().text.contains("lose your changes"));
        // Enter pressed as the question pops up keeps the edits.
        QCOMPARE(f.dialogs().messages.last().defaultButton, int(Dialogs::No));
        QCOMPARE(doc->Edit->wholeText(), QString("my edit"));
        QVERIFY(doc->Edit->modified());

        f.dialogs().messageAnswers.push_back(Dialogs::No);
        QVERIFY(f.run("actSave"));
        QCOMPARE(questionsAbout(f, file), 2);
        QCOMPARE(MainWindowFixture::readFile(file), QByteArray("their edit, longer"));
        QVERIFY(doc->Edit->modified());

        f.dialogs().messageAnswers.push_back(Dialogs::Yes);
        QVERIFY(f.run("actSave"));
        QCOMPARE(MainWindowFixture::readFile(file), QByteArray("my edit"));
        QVERIFY(!doc->Edit->modified());
        // Our own save is no change by another program.
        f.run("actNew");
        comeBackTo(f, doc);
        QCOMPARE(questionsAbout(f, file), 3);
    }

    void saveOverUnseenChangeAsksFirst() {
        MainWindowFixture f;
        const QString file = f.path("page.txt");
        TEditFrm *doc = openBesideAnother(f, file);
        comeBackTo(f, doc);
        doc->Edit->replaceSelection("mine ");
        MainWindowFixture::writeFile(file, "theirs, unseen");
        f.dialogs().messageAnswers.push_back(Dialogs::No);
        QVERIFY(f.run("actSave"));
        QCOMPARE(questionsAbout(f, file), 1);
        QVERIFY(f.dialogs().messages.last().text.contains("Overwrite"));
        QCOMPARE(f.dialogs().messages.last().defaultButton, int(Dialogs::No)); // Enter overwrites nothing
        QCOMPARE(MainWindowFixture::readFile(file), QByteArray("theirs, unseen"));
        QVERIFY(doc->Edit->modified());
        // That question told of the change: coming back does not ask again.
        f.run("actNew");
        comeBackTo(f, doc);
        QCOMPARE(questionsAbout(f, file), 1);
    }

    void fileChangedInPlaceWithSameSizeIsSeen() {
        MainWindowFixture f;
        const QString file = f.path("page.txt");
        TEditFrm *doc = openBesideAnother(f, file);
        QTest::qWait(20); // past the file system's clock step
        MainWindowFixture::writeFile(file, "FIRST");
        comeBackTo(f, doc); // unanswered: No, keep the text
        QCOMPARE(questionsAbout(f, file), 1);
        QCOMPARE(doc->Edit->wholeText(), QString("first"));
    }

    void removedFileIsToldAndKept() {
        MainWindowFixture f;
        const QString file = f.path("page.txt");
        TEditFrm *doc = openBesideAnother(f, file);
        QVERIFY(QFile::remove(file));
        comeBackTo(f, doc);
        QCOMPARE(questionsAbout(f, file), 1);
        QVERIFY(f.dialogs().messages.last().text.contains("deleted or moved"));
        QCOMPARE(doc->Edit->wholeText(), QString("first"));
        QVERIFY(doc->Edit->modified()); // closing it now asks about saving
        // Saving writes the file again without asking.
        QVERIFY(f.run("actSave"));
        QCOMPARE(questionsAbout(f, file), 1);
        QCOMPARE(MainWindowFixture::readFile(file), QByteArray("first"));
    }

    // A name that is not UTF-8 (a Windows-1251 byte) is watched like any other.
    void changeToFileWithNonUtf8NameIsSeen() {
        MainWindowFixture f;
        const QString file = NativePath::decode(NativePath::encode(f.path("page-")) + "\xEF.txt");
        // The temporary folder cannot remove a name that is not UTF-8 itself.
        const auto removeFile = qScopeGuard([&] { ::unlink(NativePath::encode(file).constData()); });
        f.show();
        FileWriter::writeWhole(file, "first");
        f.dialogs().fileAnswers.push_back(file);
        f.run("actOpen");
        TEditFrm *doc = f.doc();
        QCOMPARE(doc->Edit->wholeText(), QString("first"));
        f.run("actNew");
        QCoreApplication::processEvents();
        FileWriter::writeWhole(file, "written by another program");
        comeBackTo(f, doc); // unanswered: No, keep the text
        QCOMPARE(questionsAbout(f, file), 1);
        doc->Edit->replaceSelection("mine ");
        f.dialogs().messageAnswers.push_back(Dialogs::No);
        QVERIFY(f.run("actSave"));
        QCOMPARE(questionsAbout(f, file), 2);
    }
};

VELMORA_TEST_MAIN(TestDiskWatch)
#include "tst_diskwatch.moc"
