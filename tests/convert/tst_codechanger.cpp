// Tests of TCodeChanger, DetectCodeTable and RepairCodeTable; the published
// code pages are checked against the C library's iconv.
#include "convert/core/CodeChanger.h"
#include "convert/core/Cp1251.h"

#include <QHash>
#include <QTest>

#include <iconv.h>

#include <array>
#include <optional>

namespace {

// The characters of one published code page as iconv reads them, and the way
// back. Windows-1251 byte 0x98, which iconv leaves undefined, reads as U+0098.
class PublishedPage {
public:
    // Reads the page one byte at a time and fills the table in both directions. If iconv does not
    // know the name, the object stays empty and valid() is false, which initTestCase() checks
    // before the pages are used.
    explicit PublishedPage(const char *name) {
        // Naming the byte order keeps iconv from putting a byte order mark before the character.
        iconv_t cd = iconv_open("UTF-16LE", name);
        if (cd == iconv_t(-1)) return;
        for (int b = 0; b < 256; ++b) {
            char in = char(b);
            unsigned char out[4];
            // iconv moves these pointers and lowers the counts as it works, so they have to be set
            // again for each byte.
            char *src = &in, *dst = reinterpret_cast<char *>(out);
            size_t srcLeft = 1, dstLeft = sizeof out;
            // A call without buffers resets the descriptor, so that a byte that failed cannot
            // affect the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // A byte the page does not define stays out of both tables. charOf() then falls back
            // to the byte's own value, while byteOf() does not find that character.
            if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1)) continue;
            // The low byte comes first: 0x10 0x04 gives 0x0410, the letter А.
            m_chars[b] = char16_t(out[0] | out[1] << 8);
            m_bytes.insert(*m_chars[b], uchar(b));
        }
        iconv_close(cd);
        m_valid = true;
    }

    bool valid() const { return m_valid; }
    char16_t charOf(uchar b) const { return m_chars[b].value_or(char16_t(b)); }
    // Gives nullopt for a character the page lacks. Callers that dereference the result directly
    // have to be sure that the character is there.
    std::optional<uchar> byteOf(char16_t ch) const {
        const auto it = m_bytes.constFind(ch);
        return it == m_bytes.cend() ? std::nullopt : std::optional(*it);
    }

private:
    bool m_valid = false;
    std::array<std::optional<char16_t>, 256> m_chars;
    QHash<char16_t, uchar> m_bytes;
};

// The four pages are built together on the first call and live until the program ends, so the
// returned reference stays good. Pass only the tables in kPublished: any other value ends in the
// default branch and gets the ISO page.
const PublishedPage &published(TCodeTable table) {
    static const PublishedPage oem("CP866"), win("CP1251"), koi8("KOI8-R"), iso("ISO-8859-5");
    switch (table) {
    case ctOem: return oem;
    case ctWin1251: return win;
    case ctKoi8R: return koi8;
    default: return iso;
    }
}

// The table value is used directly as the index, so the names have to stand in the order of the
// enum, and a new table needs a name here.
const char *tableName(TCodeTable table) {
    static const char *names[] = {"Oem", "Win1251", "Koi8R", "Iso", "Utf16", "Mac"};
    return names[table];
}

// The tables that can be checked against iconv. The Mac layout is not among them, so it is spelled
// out in macLayout(); kEightBit adds it for tests that need no published page.
constexpr std::array<TCodeTable, 4> kPublished{ctOem, ctWin1251, ctKoi8R, ctIso};
constexpr std::array<TCodeTable, 5> kEightBit{ctOem, ctWin1251, ctKoi8R, ctIso, ctMac};

// The 64 letters А to я are contiguous in Unicode. Ё, ё and № lie outside that range and are named
// one by one.
bool isConvertible(char16_t ch) {
    return (ch >= 0x0410 && ch <= 0x044F) || ch == 0x0401 || ch == 0x0451 || ch == 0x2116;
}

// Each byte stands at the index equal to its value, so after a conversion result[b] shows what
// became of byte b.
QByteArray allBytes() {
    QByteArray bytes(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b) bytes[b] = char(b);
    return bytes;
}

// text is taken by value because Change() works in place, and the caller's bytes have to stay as
// they were. The result of Change() is dropped here; tests that care about it call the changer
// themselves.
QByteArray change(TCodeTable from, TCodeTable to, QByteArray text) {
    TCodeChanger changer;
    changer.setSourceCode(from);
    changer.setDestCode(to);
    changer.Change(text);
    return text;
}

// Writes the low byte first, matching the FF FE mark: А (U+0410) becomes 10 04. The high byte is
// wrapped in a QByteArray so that + joins two bytes and does not add two numbers.
QByteArray utf16(const QString &text, bool mark = true) {
    QByteArray bytes = mark ? QByteArray("\xFF\xFE") : QByteArray();
    for (QChar ch : text) bytes += char(ch.unicode() & 0xFF) + QByteArray(1, char(ch.unicode() >> 8));
    return bytes;
}

QByteArray cp1251(const QString &text) { return Cp1251::encode(text); }

} // namespace

class TestCodeChanger : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void startsAtOemAndHasOwner();
    void equalTablesChangeNothing();
    void eightBitMatchesPublishedPages_data();
    void eightBitMatchesPublishedPages();
    void examples_data();
    void examples();
    void macLayout();
    void toUtf16ReadsWholeCodePage_data();
    void toUtf16ReadsWholeCodePage();
    void utf16RoundTripKeepsEveryByte_data();
    void utf16RoundTripKeepsEveryByte();
    void fromUtf16_data();
    void fromUtf16();
    void detect_data();
    void detect();
    void koi8RepairTable();
    void dosRepairTable();
    void repairDosBoxDrawing();
    void windowsTextIsNotRepaired();
};

// QTest runs this before the other tests and skips them if it fails. A missing iconv page is then
// reported by name and does not turn up as a string of wrong bytes.
void TestCodeChanger::initTestCase() {
    for (TCodeTable table : kPublished) QVERIFY2(published(table).valid(), tableName(table));
}

void TestCodeChanger::startsAtOemAndHasOwner() {
    QObject owner;
    auto *changer = new TCodeChanger(&owner);
    QCOMPARE(changer->parent(), &owner);
    QCOMPARE(changer->SourceCode(), ctOem);
    // Reads the value through the property system, so the test also covers DestCode being declared
    // as a property.
    QCOMPARE(changer->property("DestCode").value<TCodeTable>(), ctOem);
}

void TestCodeChanger::equalTablesChangeNothing() {
    // Walks the enum by value from ctOem to ctMac, UTF-16 included. With equal tables Change() has
    // to return false and leave the bytes alone.
    for (int t = ctOem; t <= ctMac; ++t) {
        TCodeChanger changer;
        changer.setSourceCode(TCodeTable(t));
        changer.setDestCode(TCodeTable(t));
        QByteArray text = allBytes();
        QVERIFY(!changer.Change(text));
        QCOMPARE(text, allBytes());
    }
}

void TestCodeChanger::eightBitMatchesPublishedPages_data() {
    QTest::addColumn<TCodeTable>("from");
    QTest::addColumn<TCodeTable>("to");
    for (TCodeTable from : kPublished)
        for (TCodeTable to : kPublished)
            if (from != to) QTest::addRow("%s to %s", tableName(from), tableName(to)) << from << to;
}

// Only the Russian letters and № move; every other byte stays, and № becomes
// N in KOI8-R, which lacks it.
void TestCodeChanger::eightBitMatchesPublishedPages() {
    QFETCH(TCodeTable, from);
    QFETCH(TCodeTable, to);
    const QByteArray result = change(from, to, allBytes());
    QCOMPARE(result.size(), 256);
    for (int b = 0; b < 256; ++b) {
        // Expected values come from the published pages, not from the changer's own tables.
        // Windows-1251 byte 0xCF is П, which KOI8-R keeps at 0xF0, so 0xF0 is expected. A
        // character that is not convertible keeps its byte even if the target page has it
        // elsewhere.
        const char16_t ch = published(from).charOf(b);
        uchar expected = uchar(b);
        if (isConvertible(ch)) {
            if (auto target = published(to).byteOf(ch))
                expected = *target;
            else if (ch == 0x2116 && to == ctKoi8R)
                expected = 'N';
        }
        QVERIFY2(uchar(result[b]) == expected, qPrintable(QStringLiteral("byte %1 became %2, expected %3")
                                                              .arg(b, 2, 16)
                                                              .arg(uchar(result[b]), 2, 16)
                                                              .arg(expected, 2, 16)));
    }
}

void TestCodeChanger::examples_data() {
    QTest::addColumn<TCodeTable>("from");
    QTest::addColumn<TCodeTable>("to");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray privet = cp1251(QStringLiteral("Привет"));
    const QByteArray privetKoi8("\xF0\xD2\xC9\xD7\xC5\xD4");
    QTest::newRow("Привет to KOI8-R") << ctWin1251 << ctKoi8R << privet << privetKoi8;
    QTest::newRow("Привет back") << ctKoi8R << ctWin1251 << privetKoi8 << privet;
    QTest::newRow("№ into KOI8-R") << ctWin1251 << ctKoi8R << cp1251(QStringLiteral("№5")) << QByteArray("N5");
    // The step from № to N cannot be undone: an N may have been a real one, so it stays N.
    QTest::newRow("N out of KOI8-R stays N") << ctKoi8R << ctWin1251 << QByteArray("N5") << QByteArray("N5");
    // Between eight-bit tables № keeps its byte for Mac. From UTF-16 there is no byte to keep, and
    // fromUtf16_data() expects N instead.
    QTest::newRow("№ into Mac keeps its byte") << ctWin1251 << ctMac << QByteArray("\xB9") << QByteArray("\xB9");
    // ў and є are letters, but not Russian ones, so their bytes stay, as do the punctuation and
    // control characters.
    const QByteArray others = cp1251(QStringLiteral("Hi, ўє!\r\n\t"));
    QTest::newRow("other letters stay") << ctWin1251 << ctOem << others << others;
}

void TestCodeChanger::examples() {
    QFETCH(TCodeTable, from);
    QFETCH(TCodeTable, to);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    TCodeChanger changer;
    changer.setSourceCode(from);
    changer.setDestCode(to);
    // Change() has to return true even in the rows where the text comes out the same. The result
    // tells that the tables differ, not that a byte was altered.
    QVERIFY(changer.Change(text));
    QCOMPARE(text, expected);
}

// The Mac order spelled out letter by letter: А to Я at 0x80 to 0x9F, а at 0xFF, б at 0xF0, в to п
// at 0xA2 to 0xAF, р to я at 0xE0 to 0xEF, then Ё at 0xFC and ё at 0xF1. These pieces have to
// follow the order of the letters in win, 66 in both.
void TestCodeChanger::macLayout() {
    const QByteArray win = cp1251(QStringLiteral("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
                                                 "абвгдежзийклмнопрстуфхцчшщъыьэюяЁё"));
    QByteArray mac;
    for (int b = 0x80; b <= 0x9F; ++b) mac += char(b);
    mac += "\xFF\xF0";
    for (int b = 0xA2; b <= 0xAF; ++b) mac += char(b);
    for (int b = 0xE0; b <= 0xEF; ++b) mac += char(b);
    mac += "\xFC\xF1";

    QCOMPARE(change(ctWin1251, ctMac, win), mac);
    QCOMPARE(change(ctMac, ctWin1251, mac), win);
    // Going from Mac to KOI8-R has to agree with going there from Windows-1251, so a pair of
    // tables without Windows-1251 is covered as well.
    QCOMPARE(change(ctMac, ctKoi8R, mac), change(ctWin1251, ctKoi8R, win));
}

void TestCodeChanger::toUtf16ReadsWholeCodePage_data() {
    QTest::addColumn<TCodeTable>("from");
    for (TCodeTable table : kPublished) QTest::newRow(tableName(table)) << table;
}

void TestCodeChanger::toUtf16ReadsWholeCodePage() {
    QFETCH(TCodeTable, from);
    QString expected;
    for (int b = 0; b < 256; ++b) expected += QChar(published(from).charOf(b));
    // Unlike the eight-bit conversions, this one translates the whole page, box drawing and signs
    // included, and puts the byte order mark in front.
    QCOMPARE(change(from, ctUtf16, allBytes()), utf16(expected));
}

void TestCodeChanger::utf16RoundTripKeepsEveryByte_data() {
    QTest::addColumn<TCodeTable>("table");
    for (TCodeTable table : kEightBit) QTest::newRow(tableName(table)) << table;
}

void TestCodeChanger::utf16RoundTripKeepsEveryByte() {
    QFETCH(TCodeTable, table);
    const QByteArray text = change(table, ctUtf16, allBytes());
    // Two bytes for the mark and two for each of the 256 characters, 514 in total. The way back
    // can succeed only if no two bytes of a table share a character.
    QCOMPARE(text.size(), 2 + 2 * 256);
    QCOMPARE(change(ctUtf16, table, text), allBytes());
}

void TestCodeChanger::fromUtf16_data() {
    QTest::addColumn<TCodeTable>("to");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    const QString russian = QStringLiteral("Привет, мир!\r\n\tЁё №1");
    QTest::newRow("Windows-1251") << ctWin1251 << utf16(russian) << cp1251(russian);
    QTest::newRow("DOS-866") << ctOem << utf16(QStringLiteral("Ая№")) << QByteArray("\x80\xEF\xFC");
    QTest::newRow("Mac") << ctMac << utf16(QStringLiteral("аб")) << QByteArray("\xFF\xF0");
    QTest::newRow("№ into KOI8-R") << ctKoi8R << utf16(QStringLiteral("№ё")) << QByteArray("N\xA3");
    QTest::newRow("№ into Mac") << ctMac << utf16(QStringLiteral("№")) << QByteArray("N");
    // A character that the target page lacks becomes a question mark, so the text keeps its length
    // in characters.
    QTest::newRow("missing character") << ctWin1251 << utf16(QStringLiteral("a\u4E2Db")) << QByteArray("a?b");
    // The first two bytes may be skipped only when they are the mark. Here they are the letter A.
    QTest::newRow("text without mark keeps its start")
        << ctWin1251 << utf16(QStringLiteral("AB"), false) << QByteArray("AB");
    // The length is given because the literal contains a zero byte, where a plain C string would
    // end. The split keeps A, a hex digit, out of the \xFE escape. The last byte has no partner
    // and is read as a character with a zero high byte, so 42 gives B.
    QTest::newRow("odd final byte") << ctWin1251
                                    << QByteArray("\xFF\xFE"
                                                  "A\0B",
                                                  5)
                                    << QByteArray("AB");
    QTest::newRow("only the mark") << ctWin1251 << QByteArray("\xFF\xFE") << QByteArray();
}

void TestCodeChanger::fromUtf16() {
    QFETCH(TCodeTable, to);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(change(ctUtf16, to, text), expected);
}

void TestCodeChanger::detect_data() {
    QTest::addColumn<QByteArray>("text");
    // 1 stands for KOI8-R, 2 for DOS-866 and 0 for Windows-1251 or text that gives no hint.
    QTest::addColumn<int>("verdict");
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("ASCII") << QByteArray("plain text") << 0;
    QTest::newRow("KOI8-R small letters") << QByteArray("a\xC0\xD5\xDF") << 1;
    QTest::newRow("DOS letters 0x80..0xAF") << QByteArray("a\x80\x9F\xAF") << 2;
    QTest::newRow("Windows-1251 small letters") << cp1251(QStringLiteral("Привет мир")) << 0;
    // D, K and W in the row names are the counts in favour of DOS-866, KOI8-R and Windows-1251.
    // Here D and K are 1 and W is 0: DOS is preferred to KOI8-R on a tie, and it beats W.
    QTest::newRow("D = K examined as DOS, D > W") << QByteArray("\x80\xC0") << 2;
    // 0xE0 is a small letter in both DOS-866 and Windows-1251, so it counts for both. With 0xC0
    // for KOI8-R the three counts are 1 each, and DOS loses its tie with Windows-1251.
    QTest::newRow("D = K = W gives Windows-1251") << QByteArray("\xC0\xE0") << 0;
    QTest::newRow("D = W gives Windows-1251") << QByteArray("\x80\xB8") << 0;
    // KOI8-R wins a tie with Windows-1251, whereas DOS loses one. In the next row one more Windows
    // letter turns the verdict.
    QTest::newRow("K = W gives KOI8-R") << QByteArray("\xC0\xF0") << 1;
    QTest::newRow("K < W gives Windows-1251") << QByteArray("\xC0\xF0\xF1") << 0;
    // Long enough for the vectorised counting and its remainder.
    QTest::newRow("long KOI8-R") << QByteArray(100000, '\xC1') + QByteArray(99999, '\xE0') + "abc" << 1;
    QTest::newRow("long DOS") << QByteArray(70001, '\x81') + QByteArray(70000, '\xC1') << 2;
}

void TestCodeChanger::detect() {
    QFETCH(QByteArray, text);
    QFETCH(int, verdict);
    QCOMPARE(DetectCodeTable(text), verdict);
}

// Every byte, with extra KOI8-R small letters so that the verdict is KOI8-R.
void TestCodeChanger::koi8RepairTable() {
    // allBytes() alone is judged DOS-866, as dosRepairTable() shows, so forty more KOI8-R letters
    // are needed to tip the verdict. They stand at the end, which leaves byte b at index b.
    const QByteArray text = allBytes() + QByteArray(40, '\xC1');
    QCOMPARE(DetectCodeTable(text), 1);
    const QByteArray repaired = RepairCodeTable(text);
    QCOMPARE(repaired.size(), text.size());

    // Replacements that do not follow from the published pages. KOI8-R byte 0xBF is ©, for
    // example, but it becomes 0xB9, which is № in Windows-1251.
    const QHash<int, int> listed{{0x9A, 0xDA}, {0xA4, 0xBA}, {0xA7, 0xBF}, {0xB0, 0x9C},
                                 {0xB4, 0xAA}, {0xB7, 0xAF}, {0xBF, 0xB9}};
    for (int b = 0; b < 256; ++b) {
        // A byte in neither group has to stay as it is. The letters and the two signs at 0x9C and
        // 0x9E go by their published characters: 0xC1 is а and becomes 0xE0. Each of them exists
        // in Windows-1251, so the lookup can be dereferenced.
        int expected = b;
        if (b >= 0xC0 || b == 0xA3 || b == 0xB3 || b == 0x9C || b == 0x9E)
            expected = *published(ctWin1251).byteOf(published(ctKoi8R).charOf(b));
        else if (listed.contains(b))
            expected = listed[b];
        QVERIFY2(uchar(repaired[b]) == expected, qPrintable(QString::number(b, 16)));
    }
}

// Every byte at once is judged DOS-866.
void TestCodeChanger::dosRepairTable() {
    QCOMPARE(DetectCodeTable(allBytes()), 2);
    const QByteArray repaired = RepairCodeTable(allBytes());

    // Windows-1251 has no box drawing, so those characters are replaced by similar ones: shades by
    // a space, vertical lines by ¦ (0xA6), corners and crossings by +, horizontal lines by - and
    // blocks by _.
    QHash<int, int> groups;
    auto group = [&](std::initializer_list<int> bytes, int to) {
        for (int b : bytes) groups.insert(b, to);
    };
    group({0xB0, 0xB1, 0xB2}, ' ');
    group({0xB3, 0xB4, 0xB5, 0xB6, 0xB9, 0xBA, 0xC6, 0xC7, 0xCC}, 0xA6);
    group({0xB7, 0xB8, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xC3, 0xC5, 0xC8, 0xC9, 0xCE}, '+');
    for (int b = 0xD3; b <= 0xDA; ++b) groups.insert(b, '+');
    group({0xC1, 0xC2, 0xC4, 0xCA, 0xCB, 0xCD, 0xCF, 0xD0, 0xD1, 0xD2}, '-');
    group({0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xFB, 0xFE, 0xFF}, '_');
    // DOS byte 0xF9 is a bullet operator that Windows-1251 lacks, so it is given the middle dot.
    // Byte 0xFA is that middle dot already and is covered by the published pages.
    group({0xF9}, 0xB7);

    for (int b = 0; b < 256; ++b) {
        // The groups are looked up first because their characters have no byte in Windows-1251,
        // and dereferencing the lookup for them would be invalid. The remaining bytes from 0x80 up
        // do have one: 0x80 is А and becomes 0xC0.
        int expected = b;
        if (groups.contains(b))
            expected = groups[b];
        else if (b >= 0x80)
            expected = *published(ctWin1251).byteOf(published(ctOem).charOf(b));
        QVERIFY2(uchar(repaired[b]) == expected, qPrintable(QString::number(b, 16)));
    }
}

void TestCodeChanger::repairDosBoxDrawing() {
    // The frame bytes 0xC8, 0xC9 and 0xCD are also small letters in KOI8-R, and there are six of
    // them here. The sixteen Russian letters outweigh them, so the text is still judged DOS-866; a
    // frame with too little text might not be.
    const QString framed = QStringLiteral("╔══╗\r\n║Да║\r\n╚══╝ Привет, это текст");
    QByteArray dos;
    // value() throws if a character is not in the DOS page, so the sample may use only characters
    // that CP866 has.
    for (QChar ch : framed) dos += char(published(ctOem).byteOf(ch.unicode()).value());
    QCOMPARE(RepairCodeTable(dos), cp1251(QStringLiteral("+--+\r\n¦Да¦\r\n+--+ Привет, это текст")));
}

void TestCodeChanger::windowsTextIsNotRepaired() {
    const QByteArray text = cp1251(QStringLiteral("Съешь же ещё этих мягких французских булок"));
    const QByteArray result = RepairCodeTable(text);
    QCOMPARE(result, text);
    // The result has to share the input's buffer, which shows that text needing no repair is
    // handed back without a copy. Comparing the contents alone would not reveal one.
    QVERIFY(result.isSharedWith(text));
}

// The conversions work on plain bytes and strings, so the test runs without a GUI application or a
// display.
QTEST_GUILESS_MAIN(TestCodeChanger)
#include "tst_codechanger.moc"
