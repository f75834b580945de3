// Tests of the document file codec: encodings, line-break forms and byte-exact
// round trips.
#include "convert/Cp1251.h"
#include "convert/FileText.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(TextEncoding)
Q_DECLARE_METATYPE(LineBreak)

namespace {

QByteArray cp1251(const QString &text) { return Cp1251::encode(text); }

QByteArray utf16Le(const QString &text) {
    QByteArray bytes;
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
    return bytes + "\r\n" + QByteArray(40, '\xF0') + "\r\n\0\x98\r\n";
}

} // namespace

class TestFileText : public QObject {
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void roundTrip_data();
    void roundTrip();
    void mixedBreaksAreWrittenAsCrLf();
    void breakFormsAreWritten_data();
    void breakFormsAreWritten();
    void charactersWithoutWindowsByteFallBackToUtf8();
};

void TestFileText::decode_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("useUnicode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<LineBreak>("lineBreak");
    QTest::addColumn<bool>("endsWithBreak");
    using E = TextEncoding;
    using L = LineBreak;

    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << false << "a\nb" << E::Cp1251 << L::CrLf << true;
    QTest::newRow("LF") << QByteArray("a\nb") << false << "a\nb" << E::Cp1251 << L::Lf << false;
    QTest::newRow("CR") << QByteArray("a\rb\r") << false << "a\nb" << E::Cp1251 << L::Cr << true;
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\rd") << false << "a\nb\nc\nd" << E::Cp1251 << L::CrLf << false;
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << false << "a\n\nb" << E::Cp1251 << L::CrLf << false;
    QTest::newRow("empty") << QByteArray() << false << "" << E::Cp1251 << L::CrLf << false;
    QTest::newRow("single-byte without break") << QByteArray("abc") << false << "abc" << E::Cp1251 << L::CrLf << false;
    QTest::newRow("only a break") << QByteArray("\n") << false << "" << E::Cp1251 << L::Lf << true;
    QTest::newRow("blank last line") << QByteArray("a\r\n\r\n") << false << "a\n" << E::Cp1251 << L::CrLf << true;
    QTest::newRow("NUL kept") << QByteArray("a\0b\n", 4) << false << QStringView(u"a\0b", 3).toString() << E::Cp1251 << L::Lf << true;
    QTest::newRow("Windows-1251") << cp1251(u"Привет, мир\r\n"_s) << false << u"Привет, мир"_s
                                  << E::Cp1251 << L::CrLf << true;
    QTest::newRow("KOI8-R repaired") << kKoi8Privet << false << u"привет мир"_s << E::Cp1251 << L::CrLf << false;
    // Russian UTF-8 would be judged KOI8-R by the byte counts.
    QTest::newRow("UTF-8") << u"Привет, мир\n"_s.toUtf8() << false << u"Привет, мир"_s << E::Utf8 << L::Lf << true;
    QTest::newRow("UTF-8 without break") << u"ж"_s.toUtf8() << false << u"ж"_s << E::Utf8 << L::Lf << false;
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF" "abc\r\n") << false << "abc" << E::Utf8Bom << L::CrLf << true;
    QTest::newRow("mark before malformed UTF-8") << QByteArray("\xEF\xBB\xBF\xFF") << false
                                                 << Cp1251::decode("\xEF\xBB\xBF\xFF") << E::Cp1251 << L::CrLf << false;
    QTest::newRow("malformed UTF-8") << QByteArray("\xE0\xE1\xD0") << false << u"абР"_s << E::Cp1251 << L::CrLf << false;
    QTest::newRow("UTF-16") << utf16Le(u"Привет\r\n"_s) << true << u"Привет"_s << E::Utf16Le << L::CrLf << true;
    QTest::newRow("UTF-16 keeps a mark") << QByteArray("\xFF\xFE" "A\0", 4) << true << u"\uFEFFA"_s
                                         << E::Utf16Le << L::CrLf << false;
    QTest::newRow("UTF-16 odd final byte") << QByteArray("A\0B", 3) << true << "A" << E::Utf16Le << L::CrLf << false;
    QTest::newRow("UTF-16 of KOI8-R repaired") << utf16Le(Cp1251::decode(kKoi8Privet)) << true << u"привет мир"_s
                                               << E::Utf16Le << L::CrLf << false;
    QTest::newRow("UTF-16 beyond Windows-1251 untouched") << utf16Le(u"中文 Привет\n"_s) << true
                                                          << u"中文 Привет"_s << E::Utf16Le << L::Lf << true;
}

void TestFileText::decode() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, useUnicode);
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
    QTest::newRow("UTF-16 with NUL and lone surrogate")
        << utf16Le(QStringView(u"\uFEFFa\0😀\r\nb", 8).toString() + QChar(0xD800) + u"\r\n"_s) << true;
    QTest::newRow("UTF-16 empty") << QByteArray() << true;
}

void TestFileText::roundTrip() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, useUnicode);
    bool fellBack = true;
    QCOMPARE(encodeFile(decodeFile(bytes, useUnicode), &fellBack), bytes);
    QVERIFY(!fellBack);
}

void TestFileText::mixedBreaksAreWrittenAsCrLf() {
    QCOMPARE(encodeFile(decodeFile("a\r\nb\nc\rd\n", false)), QByteArray("a\r\nb\r\nc\r\nd\r\n"));
}

void TestFileText::breakFormsAreWritten_data() {
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<LineBreak>("lineBreak");
    QTest::addColumn<bool>("endsWithBreak");
    QTest::addColumn<QByteArray>("expected");
    using E = TextEncoding;
    using L = LineBreak;
    QTest::newRow("CR LF") << E::Cp1251 << L::CrLf << false << cp1251(u"ж\r\n\r\nz"_s);
    QTest::newRow("LF, final break") << E::Cp1251 << L::Lf << true << cp1251(u"ж\n\nz\n"_s);
    QTest::newRow("CR, final break") << E::Utf8 << L::Cr << true << u"ж\r\rz\r"_s.toUtf8();
    QTest::newRow("UTF-8 mark") << E::Utf8Bom << L::CrLf << false << "\xEF\xBB\xBF" + u"ж\r\n\r\nz"_s.toUtf8();
    QTest::newRow("UTF-16") << E::Utf16Le << L::CrLf << true << utf16Le(u"ж\r\n\r\nz\r\n"_s);
}

void TestFileText::breakFormsAreWritten() {
    QFETCH(TextEncoding, encoding);
    QFETCH(LineBreak, lineBreak);
    QFETCH(bool, endsWithBreak);
    const FileText doc{u"ж\n\nz"_s, encoding, lineBreak, endsWithBreak};
    QTEST(encodeFile(doc), "expected");
}

void TestFileText::charactersWithoutWindowsByteFallBackToUtf8() {
    const QString text = u"Цена 5 € — 中文"_s;
    bool fellBack = false;
    const QByteArray bytes = encodeFile({text, TextEncoding::Cp1251, LineBreak::CrLf, true}, &fellBack);
    QVERIFY(fellBack);
    QCOMPARE(bytes, (text + "\r\n").toUtf8());

    const FileText reread = decodeFile(bytes, false);
    QCOMPARE(reread.text, text);
    QCOMPARE(reread.encoding, TextEncoding::Utf8);

    QCOMPARE(encodeFile({u"Цена 5 €"_s, TextEncoding::Cp1251, LineBreak::Lf, false}, &fellBack),
             cp1251(u"Цена 5 €"_s));
    QVERIFY(!fellBack);
}

QTEST_GUILESS_MAIN(TestFileText)
#include "tst_filetext.moc"
