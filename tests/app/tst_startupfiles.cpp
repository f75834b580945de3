// Files the program reads when it starts or opens a window: the autocomplete
// list (read once for every window, special files refused), a history of the
// most entries allowed, and a relative name given on the command line.
#include "app/DocumentFiles.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <optional>
#include <sys/stat.h>

namespace {

void writeSettings(const QString &dir, const QByteArray &general) {
    MainWindowFixture::writeFile(dir + "/settings.ini", "[GENERAL]\r\n" + general);
}

// Puts the working directory back however the test ends.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const QString &path) : m_saved(QDir::currentPath()) { QDir::setCurrent(path); }
    ~WorkingDirectory() { QDir::setCurrent(m_saved); }

private:
    QString m_saved;
};

} // namespace

class TestStartupFiles : public QObject {
    Q_OBJECT

private slots:
    void autocompleteListIsReadOnceForEveryWindow() {
        QString list;
        MainWindowFixture f({}, [&](const QString &dir) {
            list = dir + "/autocomp/list.dci";
            MainWindowFixture::writeFile(list, "for\n=for i := 0 to | do\n");
            writeSettings(dir, "ACFile=" + list.toUtf8() + "\r\n");
        });
        f.show();
        TEditFrm *first = f.doc();
        f.run("actNew");
        TEditFrm *second = f.doc();
        QVERIFY(first != second);
        const auto &entries = first->Edit->autoCompleteList().entries();
        QCOMPARE(entries.size(), 1);
        // One read, one list: both windows hold the same entries.
        QCOMPARE(second->Edit->autoCompleteList().entries().constData(), entries.constData());

        MainWindowFixture::writeFile(list, "while\n=while | do\nrepeat\n=repeat | until\n");
        f.run("actNew");
        QCOMPARE(f.edit()->autoCompleteList().entries().size(), 2);
        QCOMPARE(first->Edit->autoCompleteList().entries().size(), 1); // open windows keep theirs
    }

    void specialAutocompleteFileIsRefused() {
        QString fifo;
        MainWindowFixture f({}, [&](const QString &dir) {
            fifo = dir + "/list.dci";
            QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
            writeSettings(dir, "ACFile=" + fifo.toUtf8() + "\r\n");
        });
        f.show();
        QVERIFY(f.doc());
        QVERIFY(f.edit()->autoCompleteList().isEmpty());
        const QByteArray log = MainWindowFixture::readFile(f.path("errors.log"));
        QVERIFY2(log.contains("not a regular file"), log.constData());
    }

    void largestHistoryStartsQuickly() {
        constexpr int kEntries = 65535;
        QElapsedTimer clock;
        clock.start();
        MainWindowFixture f({}, [&](const QString &dir) {
            QByteArray ini = "[HISTORY]\r\nCount=" + QByteArray::number(kEntries) + "\r\n";
            for (int i = 1; i <= kEntries; ++i)
                ini += "File" + QByteArray::number(i) + "=/data/file" + QByteArray::number(i) + ".txt\r\n";
            MainWindowFixture::writeFile(dir + "/History.ini", ini);
            writeSettings(dir, "Maxf=65535\r\n");
            clock.restart();
        });
        f.show();
        const qint64 ms = clock.elapsed();
        // Linear work takes a fraction of a second here; the quadratic reader took minutes.
        QVERIFY2(ms < 3000, qPrintable(QStringLiteral("start-up took %1 ms").arg(ms)));
        QMenu *menu = f.main().menu("miHistory");
        emit menu->aboutToShow(); // such a long menu is filled when it opens
        const QList<QAction *> items = menu->actions();
        QCOMPARE(items.size(), kEntries + 2); // "Clear History", the separator, the entries
        QCOMPARE(items[2]->data().toString(), QString("/data/file1.txt"));
        QCOMPARE(items.last()->data().toString(), QString("/data/file%1.txt").arg(kEntries));
    }

    void relativeArgumentBecomesAbsolute_data() {
        QTest::addColumn<QString>("argument");
        QTest::newRow("bare name") << "note.txt";
        QTest::newRow("dotted path") << "./sub/../note.txt";
    }
    void relativeArgumentBecomesAbsolute() {
        QFETCH(QString, argument);
        QTemporaryDir data;
        const QString file = QDir(data.path()).canonicalPath() + "/note.txt";
        MainWindowFixture::writeFile(file, "text");
        QDir(data.path()).mkdir("sub");
        std::optional<WorkingDirectory> cwd(std::in_place, data.path());
        MainWindowFixture f({argument});
        cwd.reset(); // the file is read when the window shows, from elsewhere
        f.show();
        QCOMPARE(f.edit()->wholeText(), QString("text"));
        QCOMPARE(f.doc()->caption(), file);
        QCOMPARE(f.main().files().history().entries().value(0), file);
    }
};

VELMORA_TEST_MAIN(TestStartupFiles)
#include "tst_startupfiles.moc"
