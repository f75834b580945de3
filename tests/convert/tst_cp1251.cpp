// Checks the Windows-1251 table against the C library's iconv for all 256 bytes.
#include "convert/core/Cp1251.h"

#include <QTest>

#include <iconv.h>

#include <optional>

namespace {

// One iconv conversion descriptor, closed on destruction.
class Iconv {
public:
    // iconv_open() takes the target charset first, then the source. It reports failure by
    // returning -1 as a descriptor, so construction itself does not fail and valid() has to be
    // asked before convert().
    Iconv(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Iconv() {
        if (valid()) iconv_close(m_cd);
    }
    // A copy would hold the same descriptor, and the second destructor would close it again.
    Iconv(const Iconv &) = delete;
    Iconv &operator=(const Iconv &) = delete;

    bool valid() const { return m_cd != iconv_t(-1); }

    // The converted bytes, or nothing when iconv rejects the input.
    std::optional<QByteArray> convert(QByteArray in) {
        // The call with null buffers puts the descriptor back in its initial state, so an input
        // rejected earlier leaves nothing behind for this one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        // Room for the single characters these tests convert. Output longer than 16 bytes makes
        // iconv return -1 and so also ends as nothing.
        char out[16];
        char *src = in.data(), *dst = out;
        size_t srcLeft = in.size(), dstLeft = sizeof out;
        if (iconv(m_cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1) || srcLeft != 0) return std::nullopt;
        return QByteArray(out, dst - out);
    }

private:
    iconv_t m_cd;
};

// Low byte first: U+0416 gives 16 04. Starting from an empty QByteArray makes + append bytes,
// where char + char would add numbers.
QByteArray utf16Le(char16_t ch) { return QByteArray{} + char(ch & 0xFF) + char(ch >> 8); }

} // namespace

// Tests the single-character, QString and UTF-8 forms of the Cp1251 functions. The first test
// fixes each byte's character by iconv; the others check whole strings, characters without a byte,
// and line breaks.
class TestCp1251 : public QObject {
    Q_OBJECT

private slots:
    void everyByteAgreesWithIconv();
    void everyByteSurvivesRoundTrip();
    void charactersWithoutByte();
    void utf8FormsAgreeWithIconv();
    void utf8FormsTurnLineBreaks_data();
    void utf8FormsTurnLineBreaks();
};

void TestCp1251::everyByteAgreesWithIconv() {
    // Naming the byte order keeps iconv from writing a byte-order mark, so its output compares
    // directly with utf16Le().
    Iconv decoder("UTF-16LE", "CP1251");
    Iconv encoder("CP1251", "UTF-16LE");
    QVERIFY(decoder.valid() && encoder.valid());

    for (int b = 0; b < 256; ++b) {
        const char16_t ours = Cp1251::toUnicode(uchar(b)).unicode();
        const auto theirs = decoder.convert(QByteArray(1, char(b)));
        if (b == 0x98) {
            // The one byte the code page leaves unassigned keeps its value.
            QVERIFY2(!theirs, "iconv now defines 0x98");
            QCOMPARE(ours, char16_t(0x0098));
            continue;
        }
        QVERIFY2(theirs, qPrintable(QString::number(b, 16)));
        QCOMPARE(utf16Le(ours), *theirs);
        // The way back from our character has to give the same byte; a refusal by iconv is an
        // empty optional and fails too.
        QCOMPARE(encoder.convert(utf16Le(ours)), std::optional(QByteArray(1, char(b))));
    }
}

void TestCp1251::everyByteSurvivesRoundTrip() {
    QByteArray all(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b) all[b] = char(b);

    const QString text = Cp1251::decode(all);
    // 256 different characters mean that no two bytes share one, without which encode() could not
    // restore them all.
    QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 256);
    bool lossless = false;
    QCOMPARE(Cp1251::encode(text, &lossless), all);
    QVERIFY(lossless);
    QVERIFY(Cp1251::canEncode(text));
}

void TestCp1251::charactersWithoutByte() {
    const QString text = QStringLiteral("a\u00E9\u4E2D\u20AC");
    bool lossless = true;
    // One byte for each character: é and 中 become a question mark each, and the euro sign is 0x88.
    QCOMPARE(Cp1251::encode(text, &lossless), QByteArray("a??\x88"));
    QVERIFY(!lossless);
    QVERIFY(!Cp1251::canEncode(text));
    QCOMPARE(Cp1251::fromUnicode(QChar(0x4E2D)), -1);
}

// The editor's UTF-8 form of each byte is iconv's, both ways, in a whole
// string of all bytes (0x98 aside, which iconv leaves unassigned).
void TestCp1251::utf8FormsAgreeWithIconv() {
    Iconv toUtf8("UTF-8", "CP1251");
    QVERIFY(toUtf8.valid());
    QByteArray bytes, utf8;
    for (int b = 1; b < 256; ++b) {
        // CR and LF are left out because these functions rewrite line breaks, which iconv does
        // not.
        if (b == 0x98 || b == '\r' || b == '\n') continue;
        const auto theirs = toUtf8.convert(QByteArray(1, char(b)));
        QVERIFY2(theirs, qPrintable(QString::number(b, 16)));
        QCOMPARE(Cp1251::decodeToUtf8Lf(QByteArray(1, char(b))), *theirs);
        bytes += char(b);
        utf8 += *theirs;
    }
    QCOMPARE(Cp1251::decodeToUtf8Lf(bytes), utf8);
    bool lossless = false;
    QCOMPARE(Cp1251::encodeUtf8CrLf(utf8, &lossless), bytes);
    QVERIFY(lossless);
}

void TestCp1251::utf8FormsTurnLineBreaks_data() {
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("lossless");
    QTest::newRow("LF becomes CR LF") << QByteArray("a\nb\n\n") << QByteArray("a\r\nb\r\n\r\n") << true;
    // The lengths are given because the literals hold a NUL. D0 94 and D0 B0 become C4 and E0, the
    // NUL stays, and LF grows to two bytes.
    QTest::newRow("letters and NUL") << QByteArray("\xd0\x94\xd0\xb0\x00\n", 6) << QByteArray("\xc4\xe0\x00\r\n", 5)
                                     << true;
    // The literal is split so that b is not read as one more hex digit of \xad. The three-byte
    // character gives one question mark.
    QTest::newRow("no byte for it") << QByteArray("a\xe4\xb8\xad"
                                                  "b")
                                    << QByteArray("a?b") << false;
    // The lead byte D0 lacks its second byte. It alone becomes a question mark, and the LF after
    // it still counts as a line break.
    QTest::newRow("malformed byte") << QByteArray("a\xd0\n") << QByteArray("a?\r\n") << false;
}

void TestCp1251::utf8FormsTurnLineBreaks() {
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, lossless);
    // Starts as the opposite of the expected value, so the comparison fails if encodeUtf8CrLf()
    // leaves the flag alone.
    bool all = !lossless;
    QCOMPARE(Cp1251::encodeUtf8CrLf(utf8, &all), bytes);
    QCOMPARE(all, lossless);
    // Back to the editor: CR LF and a lone CR both end a line.
    QCOMPARE(Cp1251::decodeToUtf8Lf("a\r\nb\rc\n\r"), QByteArray("a\nb\nc\n\n"));
}

QTEST_GUILESS_MAIN(TestCp1251)
#include "tst_cp1251.moc"
