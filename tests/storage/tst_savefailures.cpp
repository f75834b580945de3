// Saving and opening through the commands when the file system says no: a
// full disk under a document, "settings.ini" and "History.ini"; a read-only
// disk under a document and under the program folder; pipes and devices;
// hard links; a file name that is not UTF-8.
#include "app/DocumentFiles.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "storage/SmallDisk.h"
#include "storage/core/NativePath.h"
#include "support/MainWindowFixture.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <optional>
#include <sys/stat.h>

namespace {

QByteArray readNative(const QByteArray &path) {
    QFile f;
    const int fd = ::open(path.constData(), O_RDONLY);
    return fd >= 0 && f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle) ? f.readAll() : QByteArray();
}

QByteArray lines(int size) {
    QByteArray out;
    for (int i = 0; out.size() < size; ++i) out += "line " + QByteArray::number(i) + "\r\n";
    return out.left(size);
}

} // namespace

class TestSaveFailures : public QObject {
    Q_OBJECT

    static void open(MainWindowFixture &f, const QString &path) {
        f.dialogs().fileAnswers.push_back(path);
        f.run("actOpen");
    }

private slots:
    void cleanup() { FileWriter::failWritesForTesting(0, -1); }

    // A full disk under the document: the old bytes stay, the reason is
    // told, the document stays modified.
    void documentOnAFullDisk() {
        QTemporaryDir data;
        SmallDisk::Mount disk(data.path(), 64);
        const QString file = data.filePath("doc.txt");
        const QByteArray old = lines(16 * 1024);
        MainWindowFixture::writeFile(file, old);
        MainWindowFixture f;
        f.show();
        open(f, file);
        f.edit()->replaceSelection("x");
        const SmallDisk::Full full(data.path(), disk.mounted());
        f.run("actSave");
        QCOMPARE(MainWindowFixture::readFile(file), old);
        QVERIFY(f.edit()->modified());
        QCOMPARE(f.dialogs().messages.last().text, "Cannot create file \"" + file + "\". No space left on device");
    }

    // A full program folder: "History.ini" and "settings.ini" stay as they
    // were, and as "errors.log" cannot be written either, the messages give
    // the reason instead of sending the user to it.
    void settingsAndHistoryOnAFullDisk() {
        const QByteArray oldSettings = "[GENERAL]\r\nMaxf=10\r\n";
        const QByteArray oldHistory = "[HISTORY]\r\nCount=1\r\nFile1=/old/path.txt\r\n";
        std::optional<SmallDisk::Mount> disk;
        MainWindowFixture f({}, [&](const QString &dir) {
            disk.emplace(dir, 64);
            MainWindowFixture::writeFile(dir + "/settings.ini", oldSettings);
            MainWindowFixture::writeFile(dir + "/History.ini", oldHistory);
            if (!disk->mounted()) QDir(dir).mkdir("errors.log"); // the seam fills no disk
        });
        f.show();
        QTemporaryDir data;
        MainWindowFixture::writeFile(data.filePath("doc.txt"), "text");
        const SmallDisk::Full full(f.dir(), disk->mounted());

        open(f, data.filePath("doc.txt"));
        QCOMPARE(f.edit()->wholeText(), QString("text"));
        QCOMPARE(MainWindowFixture::readFile(f.path("History.ini")), oldHistory);
        const QString historyFile = f.path("History.ini");
        QCOMPARE(f.dialogs().messages.size(), 1);
        QCOMPARE(f.dialogs().messages[0].text, "The history could not be saved to \"" + historyFile
                                                   + "\". Cannot create file \"" + historyFile
                                                   + "\". No space left on device");

        f.main().close();
        QCOMPARE(MainWindowFixture::readFile(f.path("settings.ini")), oldSettings);
        QCOMPARE(f.dialogs().messages.size(), 2);
        const QString told = f.dialogs().messages[1].text;
        QVERIFY2(told.startsWith("The settings could not be saved to \"" + f.path("settings.ini")
                                 + "\". Cannot create file"),
                 qPrintable(told));
        QVERIFY2(told.endsWith("No space left on device"), qPrintable(told));
        QVERIFY(!told.contains("errors.log"));
        disk.reset(); // before the fixture removes its folder
    }

    // A file the system will not let us write (on a read-only disk; without
    // mounts, a read-only file): the old bytes stay, the document stays
    // modified and untitled, and the reason is told.
    void failedSaveKeepsTheOldFile() {
        QTemporaryDir data;
        SmallDisk::Mount disk(data.path(), 64);
        const QString target = data.filePath("doc.txt");
        MainWindowFixture::writeFile(target, "old");
        QVERIFY(disk.mounted() ? disk.makeReadOnly() : QFile::setPermissions(target, QFile::ReadOwner));
        if (QFile(target).open(QIODevice::WriteOnly | QIODevice::Append))
            QSKIP("no mounts, and rights that ignore file permissions");
        MainWindowFixture f;
        f.show();
        f.edit()->replaceSelection("new");
        f.dialogs().fileAnswers.push_back(target);
        f.dialogs().messageAnswers.push_back(Dialogs::Yes); // replace the existing file
        f.run("actSave");
        QCOMPARE(MainWindowFixture::readFile(target), QByteArray("old"));
        QVERIFY(f.edit()->modified());
        QCOMPARE(f.doc()->caption(), QString());
        QVERIFY(f.dialogs().messages.last().text.startsWith("Cannot create file \"" + target + "\"."));
    }

    // A program folder that cannot be written (a read-only disk; without
    // mounts, a read-only folder): files still load, and the application
    // still closes although history and settings cannot be saved.
    void unwritableProgramFolderStillWorks() {
        QTemporaryDir data;
        const QString file = data.filePath("a.txt");
        MainWindowFixture::writeFile(file, "text");
        std::optional<SmallDisk::Mount> disk;
        MainWindowFixture f({}, [&](const QString &dir) { disk.emplace(dir, 64); });
        const auto writable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        QVERIFY(disk->mounted() ? disk->makeReadOnly()
                                : QFile::setPermissions(f.dir(), QFile::ReadOwner | QFile::ExeOwner));
        if (QFile(f.path("probe")).open(QIODevice::WriteOnly)) {
            QFile::setPermissions(f.dir(), writable);
            QSKIP("no mounts, and rights that ignore folder permissions");
        }
        f.show();
        f.main().files().LoadFileAnsi(file);
        QCOMPARE(f.edit()->wholeText(), QString("text"));
        QVERIFY(f.edit()->currentSettings().wordWrap); // the load finished
        QVERIFY(!QFile::exists(f.path("History.ini")));
        f.main().close();
        QCOMPARE(f.terminations(), 1);
        QVERIFY(!QFile::exists(f.path("settings.ini")));
        if (!disk->mounted()) QFile::setPermissions(f.dir(), writable);
        disk.reset(); // before the fixture removes its folder
    }

    // Where the log is written, the message still points to it.
    void settingsMessageNamesTheLogWhenItHoldsTheRecord() {
        MainWindowFixture f({}, [](const QString &dir) { QDir(dir).mkdir("settings.ini"); });
        f.show();
        f.main().close();
        QCOMPARE(f.dialogs().messages.last().text,
                 "The settings could not be saved to \"" + f.path("settings.ini") + "\". See \"errors.log\".");
        QVERIFY(MainWindowFixture::readFile(f.path("errors.log")).contains("It is a folder."));
    }

    // Pipes and devices are refused at once, never read until memory runs out.
    void specialFilesAreNotRead_data() {
        QTest::addColumn<bool>("onCommandLine");
        QTest::newRow("pipe on the command line") << true;
        QTest::newRow("device through Open") << false;
    }
    void specialFilesAreNotRead() {
        QFETCH(bool, onCommandLine);
        QTemporaryDir data;
        const QString pipe = data.filePath("pipe");
        QCOMPARE(mkfifo(QFile::encodeName(pipe), 0600), 0);
        const QString path = onCommandLine ? pipe : QString("/dev/zero");
        MainWindowFixture f(onCommandLine ? QStringList{pipe} : QStringList{});
        f.show();
        if (!onCommandLine) open(f, path);
        QCOMPARE(f.dialogs().messages.size(), 1);
        QCOMPARE(f.dialogs().messages[0].text,
                 "Cannot open file \"" + path + "\". It is not a regular file (a pipe, a device or a socket).");
        QVERIFY(f.edit()->isEmptyText());
    }

    // The window of a refused pipe keeps its name: saving it is refused too.
    void saveOntoAPipeIsRefused() {
        QTemporaryDir data;
        const QString pipe = data.filePath("pipe");
        QCOMPARE(mkfifo(QFile::encodeName(pipe), 0600), 0);
        MainWindowFixture f;
        f.show();
        open(f, pipe);
        f.edit()->replaceSelection("text");
        f.run("actSave");
        struct stat info {};
        QCOMPARE(stat(QFile::encodeName(pipe), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
        QVERIFY(f.edit()->modified());
        QVERIFY(f.dialogs().messages.last().text.endsWith("It is not a regular file (a pipe, a device or a socket)."));
    }

    // A save that changes nothing keeps the file and its links as they are;
    // a real edit reaches both names.
    void bothHardLinksSeeTheEdit() {
        QTemporaryDir data;
        const QString first = data.filePath("a.txt"), second = data.filePath("b.txt");
        MainWindowFixture::writeFile(first, "old\r\n");
        QCOMPARE(::link(QFile::encodeName(first), QFile::encodeName(second)), 0);
        const auto inode = [](const QString &path) {
            struct stat info {};
            return stat(QFile::encodeName(path), &info) == 0 ? info.st_ino : ino_t(0);
        };
        const ino_t before = inode(first);
        MainWindowFixture f;
        f.show();
        open(f, first);
        QTest::keyClick(f.edit(), Qt::Key_X);
        QTest::keyClick(f.edit(), Qt::Key_Backspace);
        QVERIFY(f.run("actSave"));
        QCOMPARE(MainWindowFixture::readFile(first), QByteArray("old\r\n"));
        QCOMPARE(inode(first), before);
        QCOMPARE(inode(second), before);
        f.edit()->replaceSelection("new ");
        QVERIFY(f.run("actSave"));
        QCOMPARE(MainWindowFixture::readFile(first), QByteArray("new old\r\n"));
        QCOMPARE(MainWindowFixture::readFile(second), QByteArray("new old\r\n"));
    }

    // A Windows-1251 file name from an old archive opens and saves under its
    // own bytes.
    void nameThatIsNotUtf8() {
        QTemporaryDir data;
        const QByteArray native = QFile::encodeName(data.path()) + "/\xce\xf2\xf7\xb8\xf2.txt";
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0 && ::write(fd, "old", 3) == 3);
        ::close(fd);
        MainWindowFixture f({NativePath::decode(native)});
        f.show();
        QCOMPARE(f.edit()->wholeText(), QString("old"));
        f.edit()->replaceSelection("new ");
        QVERIFY(f.run("actSave"));
        QCOMPARE(readNative(native), QByteArray("new old"));
        QCOMPARE(::unlink(native.constData()), 0); // QTemporaryDir cannot name it
        QVERIFY(QDir(data.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    }
};

int main(int argc, char **argv) {
    SmallDisk::mountsPossible(); // before the application starts any thread
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestSaveFailures test;
    QTEST_SET_MAIN_SOURCE_PATH
    return VelmoraTest::runTests(&test, argc, argv);
}

#include "tst_savefailures.moc"
