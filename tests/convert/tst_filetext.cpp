// Tests of the document file codec: encodings, line-break forms and byte-exact
// round trips.
#include "convert/core/Cp1251.h"
#include "convert/core/FileText.h"
#include "convert/core/Utf8Check.h"
#include "support/CodecFixtures.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

// Tests both routes between file bytes and text. decodeFile() and encodeFile() work on a whole
// QString, while decodeFileToUtf8() and encodeUtf8Text() hand UTF-8 over in pieces to a sink or a
// writer. Tables of small files fix what the whole-text route must give, the piecewise route is
// then compared with it, and large single-byte output is compared with iconv. FileText carries
// encoding, main line break, final break and the lines with other breaks from decoding to
// encoding; a file comes back byte for byte only if all of them are passed on.
Q_DECLARE_METATYPE(TextEncoding)
Q_DECLARE_METATYPE(LineBreak)
Q_DECLARE_METATYPE(LineBreakAt)

namespace {

// No flag is asked for, so a character without a Windows-1251 byte would silently become a
// question mark. The texts passed in must keep to that page.
QByteArray cp1251(const QString &text) { return Cp1251::encode(text); }

QByteArray utf16Le(const QString &text) {
    QByteArray bytes;
    // Works unit by unit, low byte first, and adds no mark. Surrogates are not paired up, so a
    // lone one passes through unchanged.
    for (QChar ch : text) bytes += char(ch.unicode() & 0xFF) + QByteArray(1, char(ch.unicode() >> 8));
    return bytes;
}

// The KOI8-R bytes of "привет мир".
const QByteArray kKoi8Privet("\xD0\xD2\xC9\xD7\xC5\xD4 \xCD\xC9\xD2");

// Every byte value with CR and LF only as CR LF pairs, and enough Windows-1251
// small letters that the detector leaves it alone.
QByteArray everyByteWindowsFile() {
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n') bytes += char(b);
    // 0xF0 is the small letter р in Windows-1251 but the capital П in KOI8-R, so a long run of it
    // speaks for Windows-1251.
    return bytes + "\r\n" + QByteArray(40, '\xF0') + "\r\n\0\x98\r\n";
}

// Lines of varied length over several decoder pieces: `line(i)` is line i.
template <typename Line> QByteArray manyLines(qsizetype size, Line line) {
    QByteArray bytes;
    // Only whole lines are added, so the result has at least the asked size and can exceed it by
    // part of a line.
    for (int i = 0; bytes.size() < size; ++i) bytes += line(i);
    return bytes;
}

QByteArray largeWindowsFile() {
    // Each line carries 0 to 6 bytes of 0x98 and 0 to 2 NULs, so line starts drift against any
    // fixed piece size. Every fifth line ends in a lone CR, the others in CR LF.
    return manyLines(700'000, [](int i) {
        return cp1251(u"Строка номер %1 текста, ёлка"_s.arg(i)) + QByteArray(i % 7, '\x98') + QByteArray(i % 3, '\0')
               + (i % 5 ? "\r\n" : "\r");
    });
}

// `utf8` in `page` ("CP1251", "KOI8-R") by iconv; empty when iconv refuses it.
QByteArray iconvTo(const char *page, const QByteArray &utf8) {
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"),
                {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), QString::fromLatin1(page)});
    if (!iconv.waitForStarted()) return {};
    iconv.write(utf8);
    // iconv reads until its input ends, so without closing the channel it would wait and the call
    // below would time out.
    iconv.closeWriteChannel();
    // No transliteration is asked for, so a character the page lacks makes iconv exit with an
    // error, and the result is empty.
    if (!iconv.waitForFinished(60000) || iconv.exitCode() != 0) return {};
    return iconv.readAllStandardOutput();
}

// About 10 MB of lines of Russian text with the page's signs and lines of
// varied length, in the editor's form (LF between lines).
QByteArray largeRussianUtf8() {
    // The repeated щ, 0 to 12 of them, varies the line length. Two-byte letters mix with
    // three-byte signs such as № and €, so the cuts between parts can fall at different places
    // within a character.
    return manyLines(10 << 20, [](int i) {
        return u"Строка %1: «ёлка» — № %2, цена 5 €; Ёж%3"_s.arg(i).arg(i % 97).arg(QString(i % 13, u'щ')).toUtf8()
               + "\n";
    });
}

// Russian words and digits only, the bulk of a Russian text.
QByteArray largePlainRussianUtf8() {
    // The letters all lie in the run from А to я, with no ё and no three-byte signs. The rows
    // built on this text add such letters themselves.
    return manyLines(4 << 20, [](int i) {
        return u"%1 съешь же этих мягких французских булок да выпей чаю ЮЖНЫЙ ПРИМЕР"_s.arg(i).toUtf8() + "\n";
    });
}

// Collects what the piecewise decoder hands over.
class CollectingSink final : public Utf8Sink {
public:
    // Starts at -1 so that a decoder that does not call reserve() differs from one that reserves 0
    // bytes for an empty file.
    qsizetype reserved = -1, lastConsumed = 0;
    bool consumedInOrder = true;
    int reserveCalls = 0;
    QByteArray text;
    void reserve(qsizetype bytes) override {
        reserved = bytes;
        ++reserveCalls;
    }
    void append(QByteArrayView utf8, qsizetype consumed) override {
        // The position in the input may stay the same between two pieces but must not go back.
        // Once false, the flag stays false.
        consumedInOrder = consumedInOrder && consumed >= lastConsumed;
        lastConsumed = consumed;
        text += utf8;
    }
};

} // namespace

// Slots ending in _data supply the rows for the slot of the same name. Several rows compare two
// functions of the codec with each other, so a mistake common to both shows only in the tables
// with literal expectations.
class TestFileText : public QObject {
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void roundTrip_data();
    void roundTrip();
    void eachLineKeepsItsBreak_data();
    void eachLineKeepsItsBreak();
    void editorFormGivesTheBytesBack_data();
    void editorFormGivesTheBytesBack();
    void breakFormsAreWritten_data();
    void breakFormsAreWritten();
    void charactersWithoutWindowsByteFallBackToUtf8();
    void piecewiseDecodeMatchesDecodeFile_data();
    void piecewiseDecodeMatchesDecodeFile();
    void piecewiseEncodeMatchesEncodeFile_data();
    void piecewiseEncodeMatchesEncodeFile();
    void piecewiseEncodeStopsAtAFailedWrite();
    void singleByteWritingMatchesIconv_data();
    void singleByteWritingMatchesIconv();
};

void TestFileText::decode_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("useUnicode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<LineBreak>("lineBreak");
    // The final break is kept in this flag and not in the text: "a\r\nb\r\n" reads as "a\nb" with
    // the flag set.
    QTest::addColumn<bool>("endsWithBreak");
    using E = TextEncoding;
    using L = LineBreak;

    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << false << "a\nb" << E::Cp1251 << L::CrLf << true;
    QTest::newRow("LF") << QByteArray("a\nb") << false << "a\nb" << E::Cp1251 << L::Lf << false;
    QTest::newRow("CR") << QByteArray("a\rb\r") << false << "a\nb" << E::Cp1251 << L::Cr << true;
    // One break of each kind: the tie goes to CR LF.
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd") << false << "a\nb\nc\nd" << E::Cp1251 << L::CrLf << false;
    // One LF and one CR: between these two the tie goes to LF.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << false << "a\n\nb" << E::Cp1251 << L::Lf << false;
    QTest::newRow("empty") << QByteArray() << false << "" << E::Cp1251 << L::CrLf << false;
    // Without any break to go by, single-byte and UTF-16 files get CR LF, while UTF-8 files get
    // LF, as the rows below show.
    QTest::newRow("single-byte without break") << QByteArray("abc") << false << "abc" << E::Cp1251 << L::CrLf << false;
    QTest::newRow("only a break") << QByteArray("\n") << false << "" << E::Cp1251 << L::Lf << true;
    // Only the last break moves into the flag. The one before it stays as a LF, so the blank line
    // is not lost.
    QTest::newRow("blank last line") << QByteArray("a\r\n\r\n") << false << "a\n" << E::Cp1251 << L::CrLf << true;
    // The lengths are given because a literal would otherwise end at its NUL.
    QTest::newRow("NUL kept") << QByteArray("a\0b\n", 4) << false << QStringView(u"a\0b", 3).toString() << E::Cp1251
                              << L::Lf << true;
    QTest::newRow("Windows-1251") << cp1251(u"Привет, мир\r\n"_s) << false << u"Привет, мир"_s << E::Cp1251 << L::CrLf
                                  << true;
    // The text is repaired, and the encoding reported is Windows-1251, so saving writes
    // Windows-1251 and not the KOI8-R the file had.
    QTest::newRow("KOI8-R repaired") << kKoi8Privet << false << u"привет мир"_s << E::Cp1251 << L::CrLf << false;
    // Russian UTF-8 would be judged KOI8-R by the byte counts.
    QTest::newRow("UTF-8") << u"Привет, мир\n"_s.toUtf8() << false << u"Привет, мир"_s << E::Utf8 << L::Lf << true;
    QTest::newRow("UTF-8 without break") << u"ж"_s.toUtf8() << false << u"ж"_s << E::Utf8 << L::Lf << false;
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF"
                                              "abc\r\n")
                                << false << "abc" << E::Utf8Bom << L::CrLf << true;
    // The editor keeps malformed bytes; its text reads each as U+FFFD.
    QTest::newRow("mark before malformed UTF-8")
        << QByteArray("\xEF\xBB\xBF\xFF") << false << u"\uFFFD"_s << E::Utf8Bom << L::Lf << false;
    QTest::newRow("mostly UTF-8") << u"Привет, "_s.toUtf8() + "\xFF" + u"мир\n"_s.toUtf8() << false
                                  << u"Привет, \uFFFDмир"_s << E::Utf8 << L::Lf << true;
    QTest::newRow("truncated UTF-8 at the end")
        << u"Привет"_s.toUtf8() + "\xD0" << false << u"Привет\uFFFD"_s << E::Utf8 << L::Lf << false;
    // E0 asks for continuation bytes and E1 is none, so no UTF-8 character is found and the three
    // bytes read as Windows-1251 letters.
    QTest::newRow("malformed UTF-8") << QByteArray("\xE0\xE1\xD0") << false << u"абР"_s << E::Cp1251 << L::CrLf
                                     << false;
    // The literal is split after the mark because A would be taken as a hex digit of \xFE. The
    // length counts the NULs: mark, A, CR and LF make 8 bytes.
    QTest::newRow("UTF-16 LE mark") << QByteArray("\xFF\xFE"
                                                  "A\0\r\0\n\0",
                                                  8)
                                    << false << u"A"_s << E::Utf16LeBom << L::CrLf << true;
    QTest::newRow("UTF-16 BE mark") << QByteArray("\xFE\xFF\x04\x16\0\n", 6) << false << u"Ж"_s << E::Utf16BeBom
                                    << L::Lf << true;
    // Three bytes cannot be whole UTF-16 units, so the mark is not taken as one, and its two bytes
    // read as Windows-1251 letters.
    QTest::newRow("UTF-16 mark, odd length") << QByteArray("\xFF\xFE"
                                                           "A",
                                                           3)
                                             << false
                                             << Cp1251::decode("\xFF\xFE"
                                                               "A")
                                             << E::Cp1251 << L::CrLf << false;
    QTest::newRow("UTF-16") << utf16Le(u"Привет\r\n"_s) << true << u"Привет"_s << E::Utf16Le << L::CrLf << true;
    QTest::newRow("UTF-16 mark recognised") << QByteArray("\xFF\xFE"
                                                          "A\0",
                                                          4)
                                            << true << u"A"_s << E::Utf16LeBom << L::CrLf << false;
    // Odd-length bytes are no UTF-16 text: read as they are, no byte dropped.
    QTest::newRow("UTF-16 setting, odd length")
        << cp1251(u"Ёлка\n"_s) << true << u"Ёлка"_s << E::Cp1251 << L::Lf << true;
    // KOI8-R bytes once misread as Windows-1251 and then stored as UTF-16. The letters are put
    // right, while the file's encoding stays UTF-16.
    QTest::newRow("UTF-16 of KOI8-R repaired")
        << utf16Le(Cp1251::decode(kKoi8Privet)) << true << u"привет мир"_s << E::Utf16Le << L::CrLf << false;
    QTest::newRow("UTF-16 beyond Windows-1251 untouched")
        << utf16Le(u"中文 Привет\n"_s) << true << u"中文 Привет"_s << E::Utf16Le << L::Lf << true;
}

void TestFileText::decode() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, useUnicode);
    // useUnicode lets bytes without a mark be read as UTF-16. A mark is recognised with either
    // value, as the rows show.
    const FileText doc = decodeFile(bytes, useUnicode);
    QTEST(doc.text, "text");
    QTEST(doc.encoding, "encoding");
    QTEST(doc.lineBreak, "lineBreak");
    QTEST(doc.endsWithBreak, "endsWithBreak");
}

void TestFileText::roundTrip_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("useUnicode");
    QTest::newRow("every byte, Windows-1251") << everyByteWindowsFile() << false;
    QTest::newRow("LF with final break") << QByteArray("a\nb\n\n") << false;
    QTest::newRow("CR") << QByteArray("a\rb") << false;
    QTest::newRow("only breaks") << QByteArray("\r\n\r\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("UTF-8") << u"Привет\nмир 中文 😀\n"_s.toUtf8() << false;
    QTest::newRow("UTF-8 mark, CR LF") << QByteArray("\xEF\xBB\xBF") + u"Ёж\r\nx"_s.toUtf8() << false;
    // The eight units are the mark, a, NUL, the two surrogates of the emoji, CR, LF and b. A high
    // surrogate without its partner follows and has to survive.
    QTest::newRow("UTF-16 with NUL and lone surrogate")
        << utf16Le(QStringView(u"\uFEFFa\0😀\r\nb", 8).toString() + QChar(0xD800) + u"\r\n"_s) << true;
    QTest::newRow("UTF-16 empty") << QByteArray() << true;
}

void TestFileText::roundTrip() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, useUnicode);
    // Starts true, so encodeFile() has to clear it. A fallback to UTF-8 would mean that decoding
    // gave a character its own encoding cannot write.
    bool fellBack = true;
    QCOMPARE(encodeFile(decodeFile(bytes, useUnicode), &fellBack), bytes);
    QVERIFY(!fellBack);
}

void TestFileText::eachLineKeepsItsBreak_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<LineBreak>("main");
    // The lines whose break differs from the main one, by line number from 0.
    QTest::addColumn<QList<LineBreakAt>>("others");
    using L = LineBreak;
    QByteArray mostlyLf = QByteArray("x\n").repeated(999);
    mostlyLf.insert(2 * 500 + 1, '\r');
    QTest::newRow("999 LF and one CR LF") << mostlyLf << L::Lf << QList<LineBreakAt>{{500, L::CrLf}};
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb\r\r\n") << L::CrLf << QList<LineBreakAt>{{0, L::Cr}, {2, L::Cr}};
    QTest::newRow("mixed, final break of its own")
        << QByteArray("a\r\nb\nc\rd\ne\r") << L::Lf << QList<LineBreakAt>{{0, L::CrLf}, {2, L::Cr}, {4, L::Cr}};
    QTest::newRow("tie goes to CR LF") << QByteArray("a\nb\r\n") << L::CrLf << QList<LineBreakAt>{{0, L::Lf}};
}

void TestFileText::eachLineKeepsItsBreak() {
    QFETCH(QByteArray, bytes);
    // The same breaks as single bytes and as UTF-16 with a mark; line numbers and main form must
    // not depend on the encoding.
    for (const bool utf16 : {false, true}) {
        const QByteArray file =
            utf16 ? CodecFixtures::iconv(bytes, u"UTF-8"_s, u"UTF-16LE"_s).prepend("\xFF\xFE") : bytes;
        const FileText doc = decodeFile(file, false);
        QTEST(doc.lineBreak, "main");
        QTEST(doc.otherBreaks, "others");
        QCOMPARE(encodeFile(doc), file);
        // Dos, Unix and Mac drop the lines' own breaks.
        FileText uniform = doc;
        // Both fields matter: with otherBreaks left in place, the listed lines would keep their
        // own form whatever lineBreak says.
        uniform.otherBreaks.clear();
        uniform.lineBreak = LineBreak::CrLf;
        // When every break is CR LF, no CR follows a CR and no LF follows a LF directly. In UTF-16
        // two such LFs would show as 0A 00 0A.
        QVERIFY(!encodeFile(uniform).contains(utf16 ? QByteArray("\n\0\n", 3) : QByteArray("\r\r")));
    }
}

// What the editor holds, written back, gives the file byte for byte: UTF-8
// with malformed bytes, UTF-16 with an unpaired surrogate, binary files.
void TestFileText::editorFormGivesTheBytesBack_data() {
    QTest::addColumn<QByteArray>("bytes");
    for (const auto &fixture : CodecFixtures::roundTripFixtures()) QTest::newRow(fixture.name) << fixture.bytes;
}

void TestFileText::editorFormGivesTheBytesBack() {
    QFETCH(QByteArray, bytes);
    // An empty fixture would pass the comparison below without testing anything.
    QVERIFY(!bytes.isEmpty());
    CollectingSink sink;
    // The text goes to the sink only; the returned FileText brings the encoding and the line
    // breaks needed to write it back.
    const FileText doc = decodeFileToUtf8(bytes, false, sink);
    QByteArray written;
    bool fellBack = true;
    // The writer adds each piece to the result and returns true, which asks for the next. Leaving
    // out doc.otherBreaks would write the main break on every line and change files with mixed
    // breaks.
    QVERIFY(encodeUtf8Text(
        sink.text, doc.encoding, doc.lineBreak, doc.endsWithBreak,
        [&](QByteArrayView piece) { return written += piece, true; }, &fellBack, doc.otherBreaks));
    QVERIFY(!fellBack);
    QCOMPARE(written, bytes);
}

void TestFileText::breakFormsAreWritten_data() {
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<LineBreak>("lineBreak");
    QTest::addColumn<bool>("endsWithBreak");
    QTest::addColumn<QByteArray>("expected");
    using E = TextEncoding;
    using L = LineBreak;
    // The blank line in the middle must come out as two full breaks, and nothing follows z while
    // the final break is off.
    QTest::newRow("CR LF") << E::Cp1251 << L::CrLf << false << cp1251(u"ж\r\n\r\nz"_s);
    QTest::newRow("LF, final break") << E::Cp1251 << L::Lf << true << cp1251(u"ж\n\nz\n"_s);
    QTest::newRow("CR, final break") << E::Utf8 << L::Cr << true << u"ж\r\rz\r"_s.toUtf8();
    QTest::newRow("UTF-8 mark") << E::Utf8Bom << L::CrLf << false << "\xEF\xBB\xBF" + u"ж\r\n\r\nz"_s.toUtf8();
    // Without a mark in the encoding none is written; compare the row with the UTF-8 mark.
    QTest::newRow("UTF-16") << E::Utf16Le << L::CrLf << true << utf16Le(u"ж\r\n\r\nz\r\n"_s);
}

void TestFileText::breakFormsAreWritten() {
    QFETCH(TextEncoding, encoding);
    QFETCH(LineBreak, lineBreak);
    QFETCH(bool, endsWithBreak);
    // otherBreaks is left empty here, so every line gets the form of the row.
    const FileText doc{u"ж\n\nz"_s, encoding, lineBreak, endsWithBreak};
    QTEST(encodeFile(doc), "expected");
}

void TestFileText::charactersWithoutWindowsByteFallBackToUtf8() {
    const QString text = u"Цена 5 € — 中文"_s;
    bool fellBack = false;
    const QByteArray bytes = encodeFile({text, TextEncoding::Cp1251, LineBreak::CrLf, true}, &fellBack);
    // The euro sign and the dash have Windows-1251 bytes, but 中文 has none. The whole text then
    // changes to UTF-8, and no character is replaced by a question mark.
    QVERIFY(fellBack);
    // Only the encoding changes; CR LF and the final break are written as asked.
    QCOMPARE(bytes, (text + "\r\n").toUtf8());

    // The fallback is of use only if the file is recognised as UTF-8 on the next opening.
    const FileText reread = decodeFile(bytes, false);
    QCOMPARE(reread.text, text);
    QCOMPARE(reread.encoding, TextEncoding::Utf8);

    // The flag is still true from the call above, so this also checks that encodeFile() clears it.
    QCOMPARE(encodeFile({u"Цена 5 €"_s, TextEncoding::Cp1251, LineBreak::Lf, false}, &fellBack), cp1251(u"Цена 5 €"_s));
    QVERIFY(!fellBack);
}

void TestFileText::piecewiseDecodeMatchesDecodeFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("useUnicode");
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("only CR LF") << QByteArray("\r\n") << false;
    // Breaks at the very end, where one CR stands alone and the next belongs to a CR LF.
    QTest::newRow("CR then CR LF") << QByteArray("a\r\r\n") << false;
    QTest::newRow("LF CR at the end") << QByteArray("a\n\r") << false;
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd") << false;
    QTest::newRow("every byte") << everyByteWindowsFile() << false;
    QTest::newRow("KOI8-R") << kKoi8Privet + "\r\n" << false;
    QTest::newRow("UTF-8 mark only") << QByteArray("\xEF\xBB\xBF") << false;
    QTest::newRow("UTF-8 mark, CR") << QByteArray("\xEF\xBB\xBF") + u"ж\rx\r"_s.toUtf8() << false;
    // Seven bytes under the UTF-16 setting: both ways of decoding have to make the same choice for
    // an odd length.
    QTest::newRow("UTF-16 odd length") << QByteArray("A\0\r\0\n\0B", 7) << true;
    QTest::newRow("UTF-16 of KOI8-R") << utf16Le(Cp1251::decode(kKoi8Privet) + u"\r"_s) << true;
    const QByteArray windows = largeWindowsFile();
    QTest::newRow("large Windows-1251") << windows << false;
    QTest::newRow("large KOI8-R") << manyLines(600'000, [](int i) {
        return kKoi8Privet + QByteArray::number(i) + "\r\n";
    }) << false;
    const QByteArray utf8 =
        manyLines(600'000, [](int i) { return u"Ёж %1 中文 😀"_s.arg(i).toUtf8() + (i % 4 ? "\r\n" : "\n"); });
    // Every fourth line ends in LF, the rest in CR LF, so the list of other breaks grows long and
    // must match across all pieces.
    QTest::newRow("large UTF-8 mixed breaks") << utf8 << false;
    // Taking out the CRs leaves LF on every line, and the list of other breaks has to stay empty.
    QTest::newRow("large UTF-8 LF, mark") << "\xEF\xBB\xBF" + QByteArray(utf8).replace('\r', "") << false;
    QTest::newRow("large UTF-16") << utf16Le(QString::fromUtf8(utf8)) << true;
}

void TestFileText::piecewiseDecodeMatchesDecodeFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, useUnicode);
    const FileText whole = decodeFile(bytes, useUnicode);
    CollectingSink sink;
    const FileText pieces = decodeFileToUtf8(bytes, useUnicode, sink);
    // The sink holds UTF-8 and decodeFile() gives a QString, so one has to be converted before
    // they compare.
    QCOMPARE(Utf8Check::toString(sink.text, useUnicode), whole.text);
    QCOMPARE(sink.reserveCalls, 1);
    // The size announced has to be exact, not an estimate, and it comes in a single call even when
    // the file is empty.
    QCOMPARE(sink.reserved, sink.text.size());
    QVERIFY(sink.consumedInOrder);
    // consumed counts bytes of the file, not of the UTF-8 text, which can be longer.
    QVERIFY(sink.lastConsumed <= bytes.size());
    // The text must not be held twice: it is in the sink, and the returned FileText leaves its own
    // text empty.
    QVERIFY(pieces.text.isEmpty());
    QCOMPARE(pieces.encoding, whole.encoding);
    QCOMPARE(pieces.lineBreak, whole.lineBreak);
    QCOMPARE(pieces.endsWithBreak, whole.endsWithBreak);
    QCOMPARE(pieces.otherBreaks, whole.otherBreaks);
}

void TestFileText::piecewiseEncodeMatchesEncodeFile_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<LineBreak>("lineBreak");
    QTest::addColumn<bool>("endsWithBreak");
    const QString windows = decodeFile(largeWindowsFile(), false).text;
    // The last text has a euro sign, which the page knows, and then 中, which it lacks. The need
    // for UTF-8 shows only at the last character, when no Windows-1251 bytes may have gone out.
    const QList<std::pair<const char *, QString>> texts{
        {"empty", QString()},
        {"only a break", u"\n"_s},
        {"mark first", u"\uFEFFa\nb"_s},
        {"Windows-1251 with NUL", QStringView(u"Ёж\0\u0098\n\nx", 8).toString()},
        {"beyond Windows-1251", u"Привет\n中文 😀\n"_s},
        {"large Windows-1251", windows},
        {"large, one character without a byte at the end", windows + u"€中"_s},
    };
    const QList<std::pair<const char *, TextEncoding>> encodings{{"1251", TextEncoding::Cp1251},
                                                                 {"UTF-8", TextEncoding::Utf8},
                                                                 {"UTF-8 mark", TextEncoding::Utf8Bom},
                                                                 {"UTF-16", TextEncoding::Utf16Le}};
    const QList<std::pair<const char *, LineBreak>> forms{
        {"CR LF", LineBreak::CrLf}, {"LF", LineBreak::Lf}, {"CR", LineBreak::Cr}};
    // Every text is combined with every encoding, break form and final break: 7 * 4 * 3 * 2 makes
    // 168 rows.
    for (const auto &[textName, text] : texts)
        for (const auto &[encodingName, encoding] : encodings)
            for (const auto &[formName, form] : forms)
                for (const bool endsWithBreak : {false, true})
                    QTest::addRow("%s, %s, %s%s", textName, encodingName, formName,
                                  endsWithBreak ? ", final break" : "")
                        << text << encoding << form << endsWithBreak;
}

void TestFileText::piecewiseEncodeMatchesEncodeFile() {
    QFETCH(QString, text);
    QFETCH(TextEncoding, encoding);
    QFETCH(LineBreak, lineBreak);
    QFETCH(bool, endsWithBreak);
    // piecesFellBack starts true, so where encodeFile() reports no fallback, the piecewise writer
    // has to clear its flag.
    bool wholeFellBack = false, piecesFellBack = !wholeFellBack;
    const QByteArray whole = encodeFile(FileText{text, encoding, lineBreak, endsWithBreak}, &wholeFellBack);
    QByteArray pieces;
    QVERIFY(encodeUtf8Text(
        text.toUtf8(), encoding, lineBreak, endsWithBreak, [&](QByteArrayView piece) { return pieces += piece, true; },
        &piecesFellBack));
    QCOMPARE(pieces, whole);
    QCOMPARE(piecesFellBack, wholeFellBack);
}

void TestFileText::piecewiseEncodeStopsAtAFailedWrite() {
    const QByteArray utf8 = decodeFile(largeWindowsFile(), false).text.toUtf8();
    int writes = 0;
    // The writer refuses the first piece. The function must return false and not offer another
    // piece, so the count stays at one.
    QVERIFY(!encodeUtf8Text(utf8, TextEncoding::Cp1251, LineBreak::CrLf, true,
                            [&](QByteArrayView) { return ++writes, false; }));
    QCOMPARE(writes, 1);
}

// A large text is checked and converted in parts on several threads: the
// bytes are those iconv gives, and a character anywhere that the page lacks,
// or a malformed byte, writes the text as UTF-8 instead.
void TestFileText::singleByteWritingMatchesIconv_data() {
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<bool>("fallsBack");
    QTest::addColumn<QList<LineBreakAt>>("ownBreaks");
    const QByteArray large = largeRussianUtf8();
    QTest::newRow("small") << u"Цена — 5 €, № 7 «ёлка»\nабв xyz"_s.toUtf8() << TextEncoding::Cp1251 << false
                           << QList<LineBreakAt>{};
    // The last character is two bytes long and nothing follows it, so a reader that looks ahead
    // has to stop at the end of the text.
    QTest::newRow("ends in a two-byte form")
        << u"abc\nЖ"_s.toUtf8() << TextEncoding::Cp1251 << false << QList<LineBreakAt>{};
    QTest::newRow("large") << large << TextEncoding::Cp1251 << false << QList<LineBreakAt>{};
    QByteArray koi8 = large;
    // KOI8-R has no guillemets, numero sign, euro sign or long dash. Left in, they would make
    // iconv refuse the text and the writer fall back to UTF-8.
    koi8.replace(u"«"_s.toUtf8(), "\"").replace(u"»"_s.toUtf8(), "\"").replace(u"№"_s.toUtf8(), "N");
    koi8.replace(u"€"_s.toUtf8(), "EUR").replace(u"—"_s.toUtf8(), "-");
    // The text ends in a LF, so line number `lines` is the empty one after it. Its entry below
    // sets the final break, which the test always asks for.
    const qsizetype lines = large.count('\n');
    QTest::newRow("large, lines of their own break")
        << large << TextEncoding::Cp1251 << false
        << QList<LineBreakAt>{
               {0, LineBreak::Lf}, {lines / 3, LineBreak::Cr}, {lines / 2, LineBreak::Lf}, {lines, LineBreak::Cr}};
    QTest::newRow("large, KOI8-R") << koi8 << TextEncoding::Koi8R << false << QList<LineBreakAt>{};
    QTest::newRow("large, lacking at the end")
        << large + u"中"_s.toUtf8() << TextEncoding::Cp1251 << true << QList<LineBreakAt>{};
    QByteArray middle = large;
    // Put in at the start of a line some 6 MiB into the text, so the neighbouring characters stay
    // whole and only the missing letter can cause the fallback.
    middle.insert(middle.indexOf('\n', 6 << 20) + 1, u"Ā"_s.toUtf8());
    QTest::newRow("large, lacking in the middle") << middle << TextEncoding::Cp1251 << true << QList<LineBreakAt>{};
    QByteArray stray = large;
    // Each stray byte follows a LF and so has no lead byte. Spread through the text, they reach
    // many parts and not just one.
    for (qsizetype at = 1 << 20; at < stray.size(); at += 1 << 20) stray.insert(stray.indexOf('\n', at) + 1, '\x80');
    QTest::newRow("large, a continuation byte after each MiB")
        << stray << TextEncoding::Cp1251 << true << QList<LineBreakAt>{};
    // Plain Russian text with, in the middle of a word, a letter beside А to я:
    // one the page has, one it lacks, and a letter cut short.
    const QByteArray plain = largePlainRussianUtf8();
    QTest::newRow("large, plain Russian") << plain << TextEncoding::Cp1251 << false << QList<LineBreakAt>{};
    QTest::newRow("large, plain Russian, KOI8-R") << plain << TextEncoding::Koi8R << false << QList<LineBreakAt>{};
    const auto inWords = [&plain](const QByteArray &letter) {
        QByteArray text = plain;
        // Each letter of the word takes two bytes, so at + 2 falls between м and я. The step of
        // 8192 spaces the insertions out and moves past the one just made.
        for (qsizetype at = 0; (at = text.indexOf(u"мягких"_s.toUtf8(), at)) >= 0; at += 8192)
            text.insert(at + 2, letter);
        return text;
    };
    // Џ is U+040F, just below А, and ё is U+0451, two above я. Both have Windows-1251 bytes
    // although they lie outside the run.
    QTest::newRow("large, plain Russian with Џ and ё")
        << inWords(u"Џё"_s.toUtf8()) << TextEncoding::Cp1251 << false << QList<LineBreakAt>{};
    // ѐ is U+0450, the code point right after я, so a range check that is off by one would let it
    // through.
    QTest::newRow("large, plain Russian with ѐ, which the page lacks")
        << inWords(u"ѐ"_s.toUtf8()) << TextEncoding::Cp1251 << true << QList<LineBreakAt>{};
    // D0 now stands before D1, the first byte of я, where a continuation byte is due.
    QTest::newRow("large, plain Russian with a letter cut short")
        << inWords("\xD0") << TextEncoding::Cp1251 << true << QList<LineBreakAt>{};
    QByteArray cut = large;
    // Here the byte after the lead is a LF, so a break directly follows a character that was cut
    // short.
    cut.insert(cut.indexOf('\n', 5 << 20) + 1, "\xD0\n");
    QTest::newRow("large, a two-byte form cut short") << cut << TextEncoding::Cp1251 << true << QList<LineBreakAt>{};
}

void TestFileText::singleByteWritingMatchesIconv() {
    QFETCH(QByteArray, utf8);
    QFETCH(TextEncoding, encoding);
    QFETCH(bool, fallsBack);
    QFETCH(QList<LineBreakAt>, ownBreaks);
    // Every line's break, the final one included: CR LF unless its own.
    QByteArray crLf;
    qsizetype line = 0;
    // split() gives one piece more than there are LFs, and each piece gets a break. "a\nb" thus
    // ends in a break too, as the call below asks for; a text that ends in LF gets one more for
    // its empty last line.
    for (const QByteArray &text : utf8.split('\n')) {
        const auto own =
            std::find_if(ownBreaks.begin(), ownBreaks.end(), [&](const LineBreakAt &b) { return b.line == line; });
        const LineBreak form = own == ownBreaks.end() ? LineBreak::CrLf : own->form;
        crLf += text + (form == LineBreak::Lf ? "\n" : form == LineBreak::Cr ? "\r" : "\r\n");
        ++line;
    }
    // After a fallback the UTF-8 bytes are expected as they were, malformed ones included, with
    // only the breaks changed. Otherwise iconv converts the same text to the page.
    const QByteArray expected = fallsBack ? crLf : iconvTo(encoding == TextEncoding::Koi8R ? "KOI8-R" : "CP1251", crLf);
    // iconvTo() returns nothing when iconv cannot be started or refuses the text; that has to fail
    // here and not as a difference in the output.
    QVERIFY(!expected.isEmpty());
    QByteArray written;
    // Starts as the opposite of the expected value, so the flag has to be written in both cases.
    bool fellBack = !fallsBack;
    QVERIFY(encodeUtf8Text(
        utf8, encoding, LineBreak::CrLf, true, [&](QByteArrayView piece) { return written += piece, true; }, &fellBack,
        ownBreaks));
    QCOMPARE(fellBack, fallsBack);
    QVERIFY(written == expected); // QCOMPARE would print megabytes
}

QTEST_GUILESS_MAIN(TestFileText)
#include "tst_filetext.moc"
