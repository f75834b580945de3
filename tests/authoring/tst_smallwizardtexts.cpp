// The texts of the small wizards without a window: character table faces and
// insertions, colour codes, list files, the autotext list and script texts.
// Windows-1251 bytes and characters below were taken from iconv.
#include "authoring/core/CharCodes.h"
#include "authoring/core/SpecialTexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A failed check returns from this helper alone: the running test is marked as failed, but its
// caller goes on with the next line.
void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray readBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Qt Test pairs a slot named with "_data" with the slot of the same name and runs the latter once
// per row; slots without such a partner run once. File tests work in a temporary folder of their
// own, so they can run in any order.
class TestSmallWizardTexts : public QObject {
    Q_OBJECT

private slots:
    void charTableTexts_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("reference");
        QTest::newRow("A") << 65 << "A"
                           << "A"
                           << "&#65;";
        // A button takes a single "&" as the mark of a shortcut letter, so the face doubles it,
        // while the inserted text stays a single "&".
        QTest::newRow("ampersand shows itself") << 38 << "&&"
                                                << "&"
                                                << "&#38;";
        QTest::newRow("zero inserts nothing") << 0 << ""
                                              << ""
                                              << "&#0;";
        QTest::newRow("tab has no face") << 9 << ""
                                         << "\t"
                                         << "&#9;";
        // The code is the Windows-1251 byte, not the Unicode value: 0xC0 stands for U+0410, yet
        // the reference says 192, the byte's number. Bytes 0xC0 to 0xFF run in step with U+0410 to
        // U+044F.
        QTest::newRow("cyrillic A") << 0xC0 << QString(QChar(0x0410)) << QString(QChar(0x0410)) << "&#192;";
        // This letter lies outside that even run, so adding a fixed distance to the byte would
        // give the wrong character.
        QTest::newRow("yo") << 0xB8 << QString(QChar(0x0451)) << QString(QChar(0x0451)) << "&#184;";
        QTest::newRow("ya, the last") << 255 << QString(QChar(0x044F)) << QString(QChar(0x044F)) << "&#255;";
        // Windows-1251 assigns no character to 0x98: the face is empty, but the insertion still
        // yields the character with the same number, U+0098.
        QTest::newRow("unassigned byte") << 0x98 << "" << QString(QChar(0x98)) << "&#152;";
        QTest::newRow("euro") << 0x88 << QString(QChar(0x20AC)) << QString(QChar(0x20AC)) << "&#136;";
    }
    void charTableTexts() {
        QFETCH(int, code);
        QFETCH(QString, face);
        QFETCH(QString, plain);
        QFETCH(QString, reference);
        QCOMPARE(CharCodes::buttonCaption(code), face);
        QCOMPARE(CharCodes::insertText(code, false), plain);
        QCOMPARE(CharCodes::insertText(code, true), reference);
    }

    void codesOutsideTheTableAreErrors() {
        // 256 and -1 are the nearest values outside the 0 to 255 range; a colour part has the same
        // upper limit.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, CharCodes::insertText(256, false));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, CharCodes::buttonCaption(-1));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, CharCodes::colorCode(256, 0, 0));
        QCOMPARE(CharCodes::codeCaption(200), "Char code: 200");
    }

    void colorCodes_data() {
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::addColumn<QString>("code");
        QTest::newRow("red") << 255 << 0 << 0 << "#FF0000";
        QTest::newRow("blue last") << 0 << 0 << 255 << "#0000FF";
        // Parts below 0x10 need a leading zero: 0x0A gives "0A" and 0x0D gives "0D", without which
        // the code would be shorter than six digits.
        QTest::newRow("upper-case, padded") << 0x0A << 0xBC << 0x0D << "#0ABC0D";
    }
    void colorCodes() {
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        QFETCH(QString, code);
        QCOMPARE(CharCodes::colorCode(r, g, b), code);
    }

    void autotextListKeepsOrderAndRefusesDuplicates() {
        SpecialTexts::AutotextList list;
        // Loading keeps entries that differ in case alone, whereas add() compares without case and
        // answers -1 for a duplicate, as "Hello" shows against "hello".
        list.setEntries({"hello", "Beta", "alpha", "beta"});
        QCOMPARE(list.entries(), (QStringList{"alpha", "Beta", "beta", "hello"})); // from a file: kept
        QCOMPARE(list.add("Hello"), -1);
        // add() returns the place where the entry landed: after "alpha", "Beta" and "beta" at 0 to
        // 2, "Gamma" takes 3 and pushes "hello" to 4.
        QCOMPARE(list.add("Gamma"), 3);
        QCOMPARE(list.add(""), 0);
        QCOMPARE(list.add(""), -1);
        QCOMPARE(list.entries(), (QStringList{"", "alpha", "Beta", "beta", "Gamma", "hello"}));
        // Index 1 is "alpha" here because the empty entry holds 0. An index past the end, such as
        // 99, changes nothing.
        list.removeAt(1);
        list.removeAt(99);
        QCOMPARE(list.entries(), (QStringList{"", "Beta", "beta", "Gamma", "hello"}));
        list.clear();
        QVERIFY(list.entries().isEmpty());
    }

    void cyrillicSortsAlphabetically() {
        // "ё" sorts as "е", not before "а" as its code point would put it.
        const QString yo = QString::fromUtf8("ёж"), a = QString::fromUtf8("Арбуз"), e = QString::fromUtf8("ель"),
                      ya = QString::fromUtf8("яма");
        SpecialTexts::AutotextList list;
        list.setEntries({ya, yo, e, a});
        // With "ё" taken as "е", "ёж" and "ель" are decided by their second letters, and "ж" comes
        // before "л".
        QCOMPARE(list.entries(), (QStringList{a, yo, e, ya}));
        QCOMPARE(list.add(QString::fromUtf8("ЁЖ")), -1);
    }

    void listFilesAreReadAsLines_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        // CR LF counts as one break, and a lone LF or a lone CR ends a line too, so three kinds of
        // break give four lines.
        QTest::newRow("mixed breaks") << QByteArray("a\r\nb\nc\rd") << QStringList{"a", "b", "c", "d"};
        QTest::newRow("final break adds nothing") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("empty line kept") << QByteArray("a\r\n\r\nb") << QStringList{"a", "", "b"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // These bytes are not valid UTF-8, since 0xF0 cannot follow 0xCF there, so they are read
        // as Windows-1251. The next row holds the same word in UTF-8 and must give the same line.
        QTest::newRow("windows-1251") << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2\r\n")
                                      << QStringList{QString::fromUtf8("Привет")};
        QTest::newRow("utf-8") << QByteArray("Привет\n") << QStringList{QString::fromUtf8("Привет")};
        QTest::newRow("utf-8 behind its mark") << QByteArray("\xef\xbb\xbfx\n") << QStringList{"x"};
    }
    void listFilesAreReadAsLines() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath("list.lst");
        writeBytes(path, bytes);
        const auto read = SpecialTexts::readLines(path);
        QVERIFY(read);
        QCOMPARE(*read, lines);
    }

    void missingFilesAreEmptyButUnreadableOnesAreErrors() {
        QTemporaryDir dir;
        // readLines() tells a missing file apart by an empty result, whereas readList() turns it
        // into an empty list.
        QVERIFY(!SpecialTexts::readLines(dir.filePath("none.lst")));
        QVERIFY(SpecialTexts::readList(dir.filePath("none.lst")).isEmpty());
        // A folder is a name that exists but cannot be read as a file, which has to raise an error
        // instead of passing for a missing list.
        QVERIFY(QDir(dir.path()).mkdir("folder.lst"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, SpecialTexts::readLines(dir.filePath("folder.lst")));
    }

    void listsAreWrittenWithCrLf() {
        QTemporaryDir dir;
        const QString path = dir.filePath("autotext.lst");
        SpecialTexts::writeList(path, {"", QString::fromUtf8("ёлка"), "b"});
        // The empty first entry is written as a bare CR LF, and "ёлка" takes one byte per letter,
        // so the file is in Windows-1251.
        QCOMPARE(readBytes(path), QByteArray("\r\n\xb8\xeb\xea\xe0\r\nb\r\n"));
        // Writing an empty list leaves an empty file: the earlier content is gone, but the file
        // itself remains.
        SpecialTexts::writeList(path, {});
        QCOMPARE(readBytes(path), QByteArray());
        // A character Windows-1251 lacks: the file is UTF-8 and reads back whole.
        const QStringList wide{QString::fromUtf8("Привет"), QString::fromUtf8("中文")};
        SpecialTexts::writeList(path, wide);
        // The encoding is chosen for the file as a whole: "中文" makes "Привет" UTF-8 as well,
        // although that word alone would fit Windows-1251. No byte order mark is written.
        QCOMPARE(readBytes(path), QByteArray("Привет\r\n中文\r\n"));
        QCOMPARE(SpecialTexts::readList(path), wide);
    }

    void scriptTextEndsEveryLine() {
        // The last line gets its CR LF too, while an empty list gives an empty text and not a lone
        // break.
        QCOMPARE(SpecialTexts::scriptText({"<script>", "</script>"}), "<script>\r\n</script>\r\n");
        QCOMPARE(SpecialTexts::scriptText({}), "");
    }
};

QTEST_GUILESS_MAIN(TestSmallWizardTexts)
#include "tst_smallwizardtexts.moc"
