// The file writer, the regular-file checks, path bytes and the folder lock,
// on real file systems: a full tmpfs, hard links, long names, pipes, a
// read-only folder, names that are not UTF-8, two processes at once.
#include "app/core/SettingsStore.h"
#include "storage/SmallDisk.h"
#include "storage/core/FileAccess.h"
#include "storage/core/FileWriter.h"
#include "storage/core/NativePath.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <dirent.h>
#include <future>
#include <sys/stat.h>
#include <thread>

namespace {

QByteArray readBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

struct stat statOf(const QString &path) {
    struct stat info {};
    lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

// The folder's names other than "." and "..", by their bytes (Qt's own
// listing leaves out names that are not UTF-8).
QStringList namesIn(const QString &folder) {
    QStringList names;
    DIR *d = opendir(QFile::encodeName(folder).constData());
    while (const dirent *e = d ? readdir(d) : nullptr)
        if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0) names << NativePath::decode(e->d_name);
    if (d) closedir(d);
    names.sort();
    return names;
}

QByteArray text(int size, char seed) {
    QByteArray out;
    while (out.size() < size) out += QByteArray("line ") + seed + QByteArray::number(out.size()) + "\r\n";
    return out.left(size);
}

// History-style read-modify-write repeated by one of two processes.
void hammer(const QString &file, const QString &name, int rounds) {
    for (int i = 0; i < rounds; ++i) {
        SettingsStore ini(file);
        ini.update([&] {
            const qint64 count = ini.readInteger("HISTORY", "Count", 0);
            QList<std::pair<QString, QString>> entries{{"Count", QString::number(count + 1)}};
            entries.append({"File1", QStringLiteral("%1-%2").arg(name).arg(i)});
            for (qint64 k = 1; k <= count; ++k)
                entries.append({QStringLiteral("File%1").arg(k + 1),
                                ini.readString("HISTORY", QStringLiteral("File%1").arg(k), "")});
            ini.replaceSection("HISTORY", entries);
        });
    }
}

} // namespace

class TestFileWriter : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { FileWriter::failWritesForTesting(0, -1); }

    // A full disk: the old file stays whole, the reason is the system's,
    // no temporary file is left behind.
    void fullDiskKeepsTheOldFile_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("tiny") << 10;
        QTest::newRow("16 KiB, buffered whole") << 16 * 1024;
        QTest::newRow("100 KiB, written in pieces") << 100 * 1024;
    }
    void fullDiskKeepsTheOldFile() {
        QFETCH(int, size);
        QTemporaryDir dir;
        SmallDisk::Mount disk(dir.path(), 256);
        const QString target = dir.filePath("doc.txt");
        const QByteArray old = text(size, 'o');
        writeBytes(target, old);
        const SmallDisk::Full full(dir.path(), disk.mounted());
        FileWriter writer(target);
        QVERIFY(writer.open(QIODevice::WriteOnly));
        const QByteArray replacement = text(size, 'n');
        for (qsizetype at = 0; at < replacement.size(); at += 1000) writer.write(replacement.mid(at, 1000));
        QVERIFY(!writer.commit());
        QCOMPARE(writer.errorString(), QString("No space left on device"));
        QCOMPARE(readBytes(target), old);
        QCOMPARE(namesIn(dir.path()).filter(".velmora"), QStringList());
        try {
            FileWriter::writeWhole(target, replacement);
            QFAIL("no error");
        } catch (const FileWriteError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), "Cannot create file \"" + target + "\". No space left on device");
        }
        QCOMPARE(readBytes(target), old);
    }

    // Files prepared together and put in place with their folders' syncs
    // left for later: one that fails keeps its old content and says why.
    void preparedFilesCommitWithFoldersSyncedLater() {
        QTemporaryDir dir;
        const QString small = dir.filePath("small.txt"), large = dir.filePath("large.txt");
        const QString fresh = dir.filePath("sub/new.txt");
        writeBytes(small, "old");
        writeBytes(large, "old");
        QVERIFY(QDir().mkdir(dir.filePath("sub")));
        // A disk that takes no file of more than 100 bytes.
        FileWriter::failWritesForTesting(ENOSPC, 100);
        const std::pair<QString, QByteArray> files[] = {{small, "new"}, {large, text(1000, 'n')}, {fresh, "fresh"}};
        std::vector<std::unique_ptr<FileWriter>> writers;
        QStringList prepared;
        for (const auto &[path, bytes] : files) {
            writers.push_back(std::make_unique<FileWriter>(path));
            FileWriter &writer = *writers.back();
            if (writer.open(QIODevice::WriteOnly) && writer.write(bytes) == bytes.size() && writer.prepare())
                prepared.append(path);
        }
        FileWriter::failWritesForTesting(0, -1);
        QCOMPARE(prepared, (QStringList{small, fresh}));
        QCOMPARE(writers[1]->errorString(), QString("No space left on device"));
        // Prepared, the targets are still as they were.
        QCOMPARE(readBytes(small), QByteArray("old"));
        QVERIFY(!QFile::exists(fresh));
        std::vector<QByteArray> folders;
        for (const auto &writer : writers) {
            QCOMPARE(writer->commit(FileWriter::FolderSync::Later), prepared.contains(writer->path()));
            folders.push_back(writer->folderToSync());
        }
        QCOMPARE(folders,
                 (std::vector<QByteArray>{QFile::encodeName(dir.path()), {}, QFile::encodeName(dir.filePath("sub"))}));
        FileWriter::syncFolders(folders);
        QCOMPARE(readBytes(small), QByteArray("new"));
        QCOMPARE(readBytes(large), QByteArray("old"));
        QCOMPARE(readBytes(fresh), QByteArray("fresh"));
        QCOMPARE(namesIn(dir.path()).filter(".velmora"), QStringList());
    }

    // Other names of the file, its owner, group and permissions all stay.
    void replacementKeepsLinksOwnerAndPermissions_data() {
        QTest::addColumn<bool>("secondLink");
        QTest::newRow("one name") << false;
        QTest::newRow("two hard links") << true;
    }
    void replacementKeepsLinksOwnerAndPermissions() {
        QFETCH(bool, secondLink);
        QTemporaryDir dir;
        const QString target = dir.filePath("page.html");
        const QString other = dir.filePath("other.html");
        writeBytes(target, "old content");
        if (secondLink) QCOMPARE(::link(QFile::encodeName(target), QFile::encodeName(other)), 0);
        chmod(QFile::encodeName(target), 0640);
        // Root can give the file to someone else; a user keeps it.
        const bool chowned = chown(QFile::encodeName(target), 4321, 8765) == 0;
        const struct stat before = statOf(target);

        FileWriter::writeWhole(target, "new content");

        const struct stat after = statOf(target);
        QCOMPARE(readBytes(target), QByteArray("new content"));
        QCOMPARE(after.st_mode & 07777, mode_t(0640));
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        if (chowned) QCOMPARE(after.st_uid, uid_t(4321));
        if (secondLink) {
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(readBytes(other), QByteArray("new content"));
        }
        QCOMPARE(namesIn(dir.path()).filter(".velmora"), QStringList());
    }

    // A rewrite in place that the disk stops half-way: the complete new
    // content stays in its copy, and the error says where.
    void failedRewriteInPlaceKeepsTheCopy() {
        QTemporaryDir dir;
        SmallDisk::Mount disk(dir.path(), 64);
        if (!disk.mounted()) QSKIP("needs a small disk to fill between the copy and the rewrite");
        const QString target = dir.filePath("a.txt");
        writeBytes(target, text(4 * 1024, 'o'));
        QCOMPARE(::link(QFile::encodeName(target), QFile::encodeName(dir.filePath("b.txt"))), 0);
        writeBytes(dir.filePath("filler"), QByteArray(24 * 1024, 'f'));
        // 36 KiB free: the 24 KiB copy fits, and after the old 4 KiB go only 16 KiB remain.
        const QByteArray replacement = text(24 * 1024, 'n');
        try {
            FileWriter::writeWhole(target, replacement);
            QFAIL("no error");
        } catch (const FileWriteError &e) {
            static const QRegularExpression form("^No space left on device\\. The new content is kept in \"(.+)\"\\.$");
            const QRegularExpressionMatch kept = form.match(e.reason());
            QVERIFY2(kept.hasMatch(), qPrintable(e.reason()));
            QCOMPARE(readBytes(kept.captured(1)), replacement);
        }
    }

    void newFileTakesTheUsualPermissions() {
        QTemporaryDir dir;
        const mode_t mask = umask(022);
        FileWriter::writeWhole(dir.filePath("new.txt"), "x");
        umask(mask);
        QCOMPARE(statOf(dir.filePath("new.txt")).st_mode & 07777, mode_t(0644));
    }

    // The link stays a link and its target gets the content; the temporary
    // copy is made beside the target, so the link's folder keeps no trace.
    void symbolicLinkStaysALink_data() {
        QTest::addColumn<QByteArray>("linkText"); // as stored in "links/link.txt"
        QTest::addColumn<QString>("target");      // relative to the test folder
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("beside the link") << QByteArray("real.txt") << "links/real.txt" << true;
        QTest::newRow("in another folder") << QByteArray("../files/real.txt") << "files/real.txt" << true;
        QTest::newRow("through a second link") << QByteArray("hop.txt") << "files/real.txt" << true;
        QTest::newRow("not there yet") << QByteArray("../files/new.txt") << "files/new.txt" << false;
    }
    void symbolicLinkStaysALink() {
        QFETCH(QByteArray, linkText);
        QFETCH(QString, target);
        QFETCH(bool, targetExists);
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("links");
        QDir(dir.path()).mkpath("files");
        if (targetExists) writeBytes(dir.filePath(target), "old");
        QCOMPARE(::symlink("../files/real.txt", QFile::encodeName(dir.filePath("links/hop.txt")).constData()), 0);
        const QString link = dir.filePath("links/link.txt");
        QCOMPARE(::symlink(linkText.constData(), QFile::encodeName(link).constData()), 0);
        FileWriter::writeWhole(link, "new");
        QVERIFY(S_ISLNK(statOf(link).st_mode));
        QCOMPARE(QFile::symLinkTarget(link), QFileInfo(QFileInfo(link).path() + '/' + linkText).absoluteFilePath());
        QVERIFY(S_ISREG(statOf(dir.filePath(target)).st_mode));
        QCOMPARE(readBytes(dir.filePath(target)), QByteArray("new"));
        QCOMPARE(namesIn(dir.filePath("links")),
                 (QStringList{"hop.txt", "link.txt"}
                  + (target.startsWith("links/") ? QStringList{"real.txt"} : QStringList{})));
    }

    void linkLoopIsRefused() {
        QTemporaryDir dir;
        const QString link = dir.filePath("loop.txt");
        QCOMPARE(::symlink("loop.txt", QFile::encodeName(link).constData()), 0);
        QVERIFY_THROWS_EXCEPTION(FileWriteError, FileWriter::writeWhole(link, "new"));
        QVERIFY(S_ISLNK(statOf(link).st_mode));
        QCOMPARE(namesIn(dir.path()), QStringList{"loop.txt"});
    }

    // The temporary name is short: the longest names a folder allows save.
    void longNamesSave_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("exists");
        QTest::newRow("249 bytes, new") << 249 << false;
        QTest::newRow("255 bytes, new") << 255 << false;
        QTest::newRow("255 bytes, replaced") << 255 << true;
        QTest::newRow("254 bytes of Cyrillic UTF-8, replaced") << 254 << true;
    }
    void longNamesSave() {
        QFETCH(int, length);
        QFETCH(bool, exists);
        QTemporaryDir dir;
        const QString name = length == 254 ? QString(127, QChar(0x0416)) : QString(length - 4, 'n') + ".txt";
        QCOMPARE(name.toUtf8().size(), length);
        const QString target = dir.filePath(name);
        if (exists) writeBytes(target, "old");
        FileWriter::writeWhole(target, "new");
        QCOMPARE(readBytes(target), QByteArray("new"));
        QCOMPARE(namesIn(dir.path()), QStringList{name});
    }

    // A pipe, a folder or a device is never replaced by a regular file, and
    // the reader neither waits on a pipe nor reads a device without end.
    void specialFilesAreRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("folder") << "folder";
        QTest::newRow("device") << "device";
    }
    void specialFilesAreRefused() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString path = dir.filePath("special");
        if (kind == "pipe") QCOMPARE(mkfifo(QFile::encodeName(path), 0600), 0);
        if (kind == "folder") QVERIFY(QDir(dir.path()).mkdir("special"));
        if (kind == "device") path = "/dev/zero";
        const mode_t type = statOf(path).st_mode & S_IFMT;

        // Opening runs on its own thread: a reader that waited would hang here.
        auto result = std::make_shared<std::promise<std::pair<int, QString>>>();
        std::future<std::pair<int, QString>> opened = result->get_future();
        std::thread([result, path] {
            QString reason;
            const int fd = FileAccess::openRegularFile(path, &reason);
            result->set_value({fd, reason});
        }).detach();
        QCOMPARE(opened.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        const auto [fd, reason] = opened.get();
        QCOMPARE(fd, -1);
        QCOMPARE(reason, kind == "folder" ? QString("It is a folder.")
                                          : QString("It is not a regular file (a pipe, a device or a socket)."));
        QString why;
        QVERIFY(!FileAccess::isRegularFileOrAbsent(path, &why));
        QCOMPARE(why, reason);

        if (kind != "device") { // a device is not ours to try to replace
            FileWriter writer(path);
            QVERIFY(!writer.open(QIODevice::WriteOnly));
            QCOMPARE(writer.errorString(), reason);
            QCOMPARE(statOf(path).st_mode & S_IFMT, type);
            QCOMPARE(namesIn(dir.path()), QStringList{"special"});
        }
    }

    void regularOrAbsentFilesPass() {
        QTemporaryDir dir;
        writeBytes(dir.filePath("list.dci"), "x");
        QVERIFY(FileAccess::isRegularFileOrAbsent(dir.filePath("list.dci")));
        QVERIFY(FileAccess::isRegularFileOrAbsent(dir.filePath("missing.dci")));
    }

    // A writable file in a folder where nothing can be created is rewritten
    // in place from a complete copy; a new file there is refused, naming the
    // folder. The file is a mount of its own over a read-only folder (root
    // ignores folder permissions); without mounts, folder permissions do it.
    void fileInAReadOnlyFolder_data() {
        QTest::addColumn<bool>("folderReadOnly");
        QTest::newRow("read-only folder") << true;
        QTest::newRow("file mounted on its own") << false;
    }
    void fileInAReadOnlyFolder() {
        QFETCH(bool, folderReadOnly);
        QTemporaryDir dir, elsewhere;
        const QString target = dir.filePath("doc.txt");
        SmallDisk::Mount disk(dir.path(), 64);
        writeBytes(target, "old");
        const QString backing = elsewhere.filePath("backing.txt");
        writeBytes(backing, "old");
        bool ownMount = false;
        if (disk.mounted()) {
            ownMount = mount(QFile::encodeName(backing), QFile::encodeName(target), nullptr, MS_BIND, nullptr) == 0;
            QVERIFY(ownMount);
            if (folderReadOnly) QVERIFY(disk.makeReadOnly());
        } else if (!folderReadOnly || geteuid() == 0) {
            QSKIP("needs mounts (folder permissions do not bind root)");
        } else {
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        }

        FileWriter::writeWhole(target, "new content");
        QCOMPARE(readBytes(target), QByteArray("new content"));
        if (ownMount) QCOMPARE(readBytes(backing), QByteArray("new content"));
        QCOMPARE(namesIn(QDir::tempPath()).filter(".velmora"), QStringList());

        if (folderReadOnly) {
            try {
                FileWriter::writeWhole(dir.filePath("new.txt"), "x");
                QFAIL("no error");
            } catch (const FileWriteError &e) {
                QVERIFY2(e.reason().startsWith("No file can be created in the folder \"" + dir.path() + "\": "),
                         qPrintable(e.reason()));
            }
        }
        if (ownMount) umount2(QFile::encodeName(target), MNT_DETACH);
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Bytes that are not UTF-8 are held as U+DC00 + byte and come back as
    // they were; valid UTF-8 is decoded as usual.
    void nameBytesRoundTrip_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // "Отчёт" in Windows-1251 (iconv -t cp1251): every byte escaped.
        QTest::newRow("Windows-1251") << QByteArray("\xce\xf2\xf7\xb8\xf2.txt")
                                      << QString::fromUtf16(u"\xdcce\xdcf2\xdcf7\xdcb8\xdcf2.txt");
        QTest::newRow("UTF-8 stays") << QByteArray("\xd0\x9e\xf0\x9f\x98\x80")
                                     << QString::fromUtf16(u"\u041e\U0001F600");
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QString::fromUtf16(u"\xdcc0\xdcaf");
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << QString::fromUtf16(u"\xdced\xdca0\xdc80");
        QTest::newRow("truncated at the end") << QByteArray("a\xd0") << QString::fromUtf16(u"a\xdcd0");
    }
    void nameBytesRoundTrip() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(NativePath::decode(bytes), text);
        QCOMPARE(NativePath::encode(text), bytes);
    }

    void nameThatIsNotUtf8OpensAndSaves() {
        QTemporaryDir dir;
        const QByteArray native = QFile::encodeName(dir.path()) + "/\xce\xf2\xf7\xb8\xf2.txt";
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0 && ::write(fd, "old", 3) == 3);
        ::close(fd);
        const QString path = NativePath::decode(native);

        QString reason;
        const int readFd = FileAccess::openRegularFile(path, &reason);
        QVERIFY2(readFd >= 0, qPrintable(reason));
        ::close(readFd);
        FileWriter::writeWhole(path, "new");
        QFile saved;
        const int savedFd = ::open(native.constData(), O_RDONLY);
        QVERIFY(savedFd >= 0 && saved.open(savedFd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
        QCOMPARE(saved.readAll(), QByteArray("new"));
        QCOMPARE(namesIn(dir.path()), QStringList{path.section('/', -1)});
        ::unlink(native.constData()); // QTemporaryDir cannot name it
    }

    // Two processes doing read-modify-writes of one file: none is lost.
    void twoInstancesLoseNothing() {
        QTemporaryDir dir;
        const QString file = dir.filePath("History.ini");
        const int rounds = 150;
        QList<QProcess *> children;
        for (const char *name : {"a", "b"}) {
            auto *p = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("VELMORA_HAMMER", QStringLiteral("%1|%2|%3").arg(file, name).arg(rounds));
            p->setProcessEnvironment(env);
            p->start(QCoreApplication::applicationFilePath(), {});
            children << p;
        }
        for (QProcess *p : children) {
            QVERIFY(p->waitForFinished(60000));
            QCOMPARE(p->exitCode(), 0);
        }
        const SettingsStore ini(file);
        QCOMPARE(ini.readInteger("HISTORY", "Count", 0), 2 * rounds);
        QSet<QString> seen;
        for (int k = 1; k <= 2 * rounds; ++k) seen << ini.readString("HISTORY", QStringLiteral("File%1").arg(k), "");
        QCOMPARE(seen.size(), 2 * rounds);
        QVERIFY(!seen.contains(""));
    }
};

int main(int argc, char **argv) {
    if (const QByteArray job = qgetenv("VELMORA_HAMMER"); !job.isEmpty()) {
        const QList<QByteArray> parts = job.split('|');
        hammer(QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]), parts[2].toInt());
        return 0;
    }
    SmallDisk::mountsPossible(); // before any thread starts
    QCoreApplication app(argc, argv);
    TestFileWriter test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filewriter.moc"
