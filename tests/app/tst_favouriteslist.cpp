// The favourites file: reading its lines, writing them back, odd and hostile files.
#include "app/core/Favourites.h"
#include "storage/core/FileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using List = QList<Favourite>;

// Checks the favourites list in both directions: parseFavourites turns bytes into name and path
// pairs, favouritesText turns them back, and readFavourites and writeFavourites do the same
// against a file. Text that is not UTF-8 must survive the round trip unchanged. Apart from the
// disk test, the cases work in memory.
class TestFavouritesList : public QObject {
    Q_OBJECT
private slots:
    void parsing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<List>("expected");
        QTest::newRow("only the first equals sign separates")
            << QByteArray("Notes=C:\\a=b.txt\r\n") << List{{"Notes", "C:\\a=b.txt"}};
        QTest::newRow("same names keep their own paths")
            << QByteArray("A=/x\r\nA=/y\r\n") << List{{"A", "/x"}, {"A", "/y"}};
        // CR, LF and CRLF each end a line, and a last line without a break still counts.
        QTest::newRow("LF, CR and no final break")
            << QByteArray("a=1\nb=2\rc=3") << List{{"a", "1"}, {"b", "2"}, {"c", "3"}};
        // The break that ends the file adds no entry: three breaks give three entries, not four.
        QTest::newRow("an empty line is an empty entry")
            << QByteArray("a=1\r\n\r\nb=2\r\n") << List{{"a", "1"}, {"", ""}, {"b", "2"}};
        QTest::newRow("no equals sign: all name") << QByteArray("plain\r\n") << List{{"plain", ""}};
        QTest::newRow("empty name and path")
            << QByteArray("=\r\n=/p\r\nn=\r\n") << List{{"", ""}, {"", "/p"}, {"n", ""}};
        QTest::newRow("UTF-8 name") << QByteArray("\xd0\x94\xd0\xb0=/tmp/a\r\n")
                                    << List{{QStringLiteral("Да"), "/tmp/a"}};
        // Bytes that are not UTF-8 stand as U+DC00 + byte; a NUL is a character.
        QTest::newRow("binary bytes") << QByteArray("\x00\xff=\xfe\x01\r\n", 7)
                                      << List{{QString(QChar(0)) + QChar(0xdcff), QString(QChar(0xdcfe)) + QChar(1)}};
        QTest::newRow("empty file") << QByteArray() << List{};
    }
    void parsing() {
        QFETCH(QByteArray, bytes);
        QFETCH(List, expected);
        QCOMPARE(parseFavourites(bytes), expected);
    }

    void writing() {
        QCOMPARE(favouritesText({{"Notes", "C:\\a=b.txt"}, {"", ""}, {QStringLiteral("Да"), "/p"}}),
                 QByteArray("Notes=C:\\a=b.txt\r\n=\r\n\xd0\x94\xd0\xb0=/p\r\n"));
        QCOMPARE(favouritesText({}), QByteArray());
        // A path in an old single-byte encoding is written back byte for byte.
        const QByteArray cp1251("\xcf\xf0=/tmp/\xe0.txt\r\n");
        // 0xCF followed by 0xF0 is not valid UTF-8, so the two bytes are held as U+DCCF and U+DCF0
        // and written back as one byte each.
        QCOMPARE(favouritesText(parseFavourites(cp1251)), cp1251);
    }

    void fileOnDisk() {
        QTemporaryDir dir;
        const QString path = dir.filePath("cfg/favourites.lst");
        // A missing file is an empty list, not an error.
        QCOMPARE(readFavourites(path), List{}); // absent
        writeFavourites(path, {{"a", "/b"}});   // creates the folder
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("a=/b\r\n"));
        QCOMPARE(readFavourites(path), (List{{"a", "/b"}}));

        // A pipe is refused at once, never waited on; a folder is refused too.
        const QString pipe = dir.filePath("pipe.lst");
        // Opening a pipe for reading normally blocks until a writer comes, and here none does, so
        // a plain open would hang the test.
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, readFavourites(pipe));
        // The cfg folder exists because writeFavourites made it above, so these two checks must
        // follow that call.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, readFavourites(dir.filePath("cfg")));
        QVERIFY_THROWS_EXCEPTION(FileWriteError, writeFavourites(dir.filePath("cfg"), {}));
    }

    void largeAndBinaryFiles() {
        QByteArray many;
        for (int i = 0; i < 10000; ++i)
            many += "name" + QByteArray::number(i) + "=/p/" + QByteArray::number(i) + "\r\n";
        const List list = parseFavourites(many);
        QCOMPARE(list.size(), 10000);
        QCOMPARE(list.last(), (Favourite{"name9999", "/p/9999"}));

        // Every byte value, many times over: one entry per line break.
        QByteArray junk;
        // 131 is odd, so each run of 256 steps gives every byte value once, 4096 times over the
        // whole loop. The largest product is about 137 million and fits an int.
        for (int i = 0; i < 1 << 20; ++i) junk += char((i * 131 + 7) & 0xff);
        // The last byte is 0x84, so the final line has no break of its own, which is why one is
        // added to the count below.
        QVERIFY(!junk.endsWith('\r') && !junk.endsWith('\n'));
        // A CRLF pair would be counted twice and is taken off once. Neighbouring bytes differ by
        // 131, so no pair occurs here: 4096 + 4096 - 0 + 1 = 8193 entries.
        const qsizetype lines = junk.count('\r') + junk.count('\n') - junk.count("\r\n") + 1;
        QCOMPARE(parseFavourites(junk).size(), lines);
    }
};

QTEST_GUILESS_MAIN(TestFavouritesList)
#include "tst_favouriteslist.moc"
