// A document file's bytes while it is decoded: let go of and read again from
// the file, they are the same bytes; a file changed or cut short meanwhile is
// reported, and a cut one does not bring the program down.
#include "storage/core/FileBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <numeric>

namespace {

// 3 MiB of varied bytes, written by the test itself.
QByteArray sample() {
    QByteArray bytes(3 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 7 + i / 4096) & 0xFF);
    return bytes;
}

void write(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Reads every byte of the view, as a decoder does.
qint64 sum(QByteArrayView view) {
    return std::accumulate(view.begin(), view.end(), qint64(0),
                           [](qint64 s, char c) { return s + static_cast<unsigned char>(c); });
}

// The sample written to a temporary file and read into a FileBytes that
// reads the file again after releasing, or keeps its own copy.
struct ReadSample {
    QTemporaryDir dir;
    const QString path = dir.filePath("big.txt");
    const QByteArray bytes = sample();
    FileBytes read;
    explicit ReadSample(bool readAgain) : read(readAgain) {}
    bool readIt() {
        write(path, bytes);
        QFile f(path);
        return f.open(QIODevice::ReadOnly) && read.read(f);
    }
};

} // namespace

class TestFileBytes : public QObject {
    Q_OBJECT
private slots:
    void readAgainGivesTheSameBytes() {
        ReadSample s(true);
        QVERIFY(s.readIt());
        FileBytes &read = s.read;
        const QByteArray &bytes = s.bytes;
        read.release(1 << 20);
        read.releaseAll();
        QVERIFY(read.view() == QByteArrayView(bytes));
        read.release(2 << 20);
        QVERIFY(read.view() == QByteArrayView(bytes));
        QVERIFY(read.intact());
    }

    // The file changes after it was read: cut short (reading its mapping
    // past the new end would raise SIGBUS), or rewritten at the same size.
    void changedFileIsNotIntact_data() {
        QTest::addColumn<bool>("cut");
        QTest::newRow("cut short") << true;
        QTest::newRow("rewritten") << false;
    }
    void changedFileIsNotIntact() {
        QFETCH(bool, cut);
        ReadSample s(true);
        QVERIFY(s.readIt());
        FileBytes &read = s.read;
        const QString &path = s.path;
        read.releaseAll();
        QTest::qWait(20); // a later modification time
        if (cut)
            QVERIFY(QFile::resize(path, 4096));
        else
            write(path, QByteArray(s.bytes.size(), 'x'));
        sum(read.view()); // no crash
        QVERIFY(!read.intact());
    }

    // Without reading again the bytes stay in memory: a later change of the
    // file does not reach them.
    void keptBytesStayIntact() {
        ReadSample s(false);
        QVERIFY(s.readIt());
        s.read.releaseAll();
        QVERIFY(QFile::resize(s.path, 4096));
        QVERIFY(s.read.view() == QByteArrayView(s.bytes));
        QVERIFY(s.read.intact());
    }
};

QTEST_GUILESS_MAIN(TestFileBytes)
#include "tst_filebytes.moc"
