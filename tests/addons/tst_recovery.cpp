// Recovery copies: kept while a document has unsaved changes and removed when
// it is saved or closed; written at once before a plugin runs; offered at the
// next start (recover, discard, later); damaged, renamed and oversized copies
// reported and left alone. The last test kills a running program.
#include "app/DocumentFiles.h"
#include "app/Editor.h"
#include "app/RecoveryKeeper.h"
#include "app/TEditFrm.h"
#include "app/core/RecoveryCopy.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QTimeZone>

#include <csignal>

namespace {

RecoveryKeeper *keeper(MainWindowFixture &f) { return f.main().findChild<RecoveryKeeper *>("recoveryKeeper"); }

void fastRecovery(const QString &dir) {
    MainWindowFixture::writeFile(dir + "/settings.ini", "[VELMORA]\r\nRecoveryInterval=1\r\n");
}

QStringList copiesIn(const QString &dir) {
    return QDir(dir + "/recovery").entryList({"*.rec"}, QDir::Files, QDir::Name);
}

// A copy as a crashed run "dead" left it, with a lock-free session.
void leaveCopy(const QString &dir, const QString &id, const QString &path, const QString &text) {
    const RecoveryCopy::Header header{id, path,
                                      path.isEmpty() ? QStringLiteral("Untitled 3") : QFileInfo(path).fileName(),
                                      QDateTime(QDate(2026, 12, 1), QTime(10, 30), Qt::UTC)};
    MainWindowFixture::writeFile(dir + "/recovery/" + id + ".rec", RecoveryCopy::format(header, text));
}

QString textOf(TEditFrm *doc) { return doc->Edit->textWithLf(); }

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT

private slots:
    void copyFollowsUnsavedChanges() {
        MainWindowFixture f({}, fastRecovery);
        f.show();
        TEditFrm *doc = f.doc();
        f.edit()->insert(QString::fromUtf8("несохранённый\ntext"));
        QVERIFY(f.edit()->modified());
        QTRY_VERIFY_WITH_TIMEOUT(!keeper(f)->copyOf(doc).isEmpty(), 5000);
        QCOMPARE(RecoveryCopy::readText(keeper(f)->copyOf(doc)), QString::fromUtf8("несохранённый\ntext"));
        // Saved: the copy goes.
        f.dialogs().fileAnswers.push_back(f.path("saved.txt"));
        QVERIFY(f.run("actSaveAs"));
        QVERIFY(!f.edit()->modified());
        QVERIFY(copiesIn(f.dir()).isEmpty());
        // Changed again, then closed without saving: the copy goes too.
        f.edit()->insert("more");
        QTRY_VERIFY_WITH_TIMEOUT(copiesIn(f.dir()).size() == 1, 5000);
        f.dialogs().messageAnswers.push_back(Dialogs::No);
        QVERIFY(f.run("actCloseCurWin"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(copiesIn(f.dir()).isEmpty());
    }

    void pluginRunWritesTheCopiesFirst() {
        MainWindowFixture f({}, [](const QString &dir) {
            QDir().mkpath(dir + "/plugins");
            QFile::copy(PROBE_DIR "/probe.so", dir + "/plugins/probe.so");
        });
        f.show();
        f.edit()->insert("ret3 unsaved");
        TEditFrm *second = f.main().NewDocumentWindow(QString());
        second->Edit->insert("second unsaved");
        QVERIFY(copiesIn(f.dir()).isEmpty()); // the 15 seconds have not passed
        QMenu *plugins = f.main().menu("mipPlug");
        QAction *run = plugins->actions().last();
        f.main().activateDocument(f.main().documents().first());
        run->trigger();
        QCOMPARE(copiesIn(f.dir()).size(), 2);
        QCOMPARE(RecoveryCopy::readText(keeper(f)->copyOf(second)), "second unsaved");
    }

    void leftOverCopiesAreOfferedAtStart() {
        const QString text1 = QString::fromUtf8("первая\nstrange \\ line\n\n");
        std::unique_ptr<QLockFile> live;
        MainWindowFixture f({}, [&](const QString &dir) {
            MainWindowFixture::writeFile(dir + "/page.html", "<p>on disk</p>");
            leaveCopy(dir, "dead-1", dir + "/page.html", text1);
            leaveCopy(dir, "dead-2", QString(), "untitled text");
            leaveCopy(dir, "dead-3", QString(), "discard me");
            leaveCopy(dir, "dead-4", QString(), "later");
            // Truncated, renamed from another document's, and 200 MB.
            leaveCopy(dir, "dead-5", QString(), "truncated text");
            QFile cut(dir + "/recovery/dead-5.rec");
            QVERIFY(cut.resize(cut.size() - 3));
            leaveCopy(dir, "other-1", QString(), "someone else's");
            QVERIFY(QFile::rename(dir + "/recovery/other-1.rec", dir + "/recovery/dead-6.rec"));
            leaveCopy(dir, "dead-7", QString(), "huge");
            QFile huge(dir + "/recovery/dead-7.rec");
            QVERIFY(huge.resize(qint64(200) * 1024 * 1024)); // sparse: quick to make
            // The copy of a session that still runs (this test holds its lock).
            leaveCopy(dir, "live-1", QString(), "still open elsewhere");
            live = std::make_unique<QLockFile>(dir + "/recovery/live.lock");
            QVERIFY(live->tryLock(0));
        });
        f.dialogs().messageAnswers = {Dialogs::Yes, Dialogs::Yes, Dialogs::No, Dialogs::Cancel};
        f.show();
        QTRY_COMPARE(f.dialogs().messages.size(), 5);
        QVERIFY(f.dialogs().messages[0].text.contains(f.path("page.html")));
        const QDateTime written(QDate(2026, 12, 1), QTime(10, 30), Qt::UTC);
        QVERIFY(f.dialogs().messages[0].text.contains(QLocale().toString(written.toLocalTime(), QLocale::ShortFormat)));
        QVERIFY(f.dialogs().messages[1].text.contains("Untitled"));
        const QString report = f.dialogs().messages[4].text;
        for (const char *name : {"dead-5.rec", "dead-6.rec", "dead-7.rec"}) QVERIFY2(report.contains(name), name);
        QVERIFY(!report.contains("live-1"));
        // Recovered: the file's document and an untitled one, modified, with
        // the copies' texts exactly; each kept again in this run's session.
        const QList<TEditFrm *> docs = f.main().documents();
        QCOMPARE(docs.size(), 3); // the first, empty window and the two recovered
        QCOMPARE(docs[1]->caption(), f.path("page.html"));
        QCOMPARE(textOf(docs[1]), text1);
        QVERIFY(docs[1]->Edit->modified());
        QCOMPARE(textOf(docs[2]), "untitled text");
        QVERIFY(docs[2]->Edit->modified());
        QVERIFY(!keeper(f)->copyOf(docs[1]).isEmpty() && !keeper(f)->copyOf(docs[2]).isEmpty());
        // Discarded and recovered copies are gone; later, damaged and live ones stay.
        QStringList left = copiesIn(f.dir());
        left.removeIf([](const QString &name) { return !name.startsWith("dead-") && !name.startsWith("live-"); });
        QCOMPARE(left, QStringList({"dead-4.rec", "dead-5.rec", "dead-6.rec", "dead-7.rec", "live-1.rec"}));
        QCOMPARE(MainWindowFixture::readFile(f.path("page.html")), "<p>on disk</p>");
        live.reset();
    }

    // The program itself, killed after two documents were edited (by the
    // helper library preloaded into it), offers both at the next start.
    void killedProgramOffersBothDocuments() {
        QTemporaryDir dir;
        const QString program = dir.filePath("velmora");
        QVERIFY(QFile::copy(VELMORA_PROGRAM_DIR "/velmora", program));
        fastRecovery(dir.path());
        QProcess velmora;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        env.insert("LD_PRELOAD", EDITOR_HELPER);
        // A sanitized build: the preloaded helper stands before the runtime.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
        velmora.setProcessEnvironment(env);
        velmora.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        velmora.start(program, {});
        QVERIFY(velmora.waitForStarted());
        const auto texts = [&dir] {
            QStringList out;
            for (const QString &name : copiesIn(dir.path()))
                out << RecoveryCopy::readText(dir.filePath("recovery/" + name)).value_or("?");
            out.sort();
            return out;
        };
        QStringList expected = {QString::fromUtf8(HELPER_TEXT_1), QString::fromUtf8(HELPER_TEXT_2)};
        expected.sort();
        QTRY_COMPARE_WITH_TIMEOUT(texts(), expected, 30000);
        ::kill(pid_t(velmora.processId()), SIGKILL);
        QVERIFY(velmora.waitForFinished());
        QCOMPARE(velmora.exitStatus(), QProcess::CrashExit);

        MainWindowFixture f({}, [&dir](const QString &to) {
            QDir().mkpath(to + "/recovery");
            for (const QString &name : QDir(dir.filePath("recovery")).entryList(QDir::Files))
                QFile::copy(dir.filePath("recovery/" + name), to + "/recovery/" + name);
        });
        f.show();
        QTRY_COMPARE(f.dialogs().messages.size(), 2);
        QStringList recovered;
        for (TEditFrm *doc : f.main().documents().mid(1)) recovered << textOf(doc);
        recovered.sort();
        QCOMPARE(recovered, expected);
    }
};

VELMORA_TEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
