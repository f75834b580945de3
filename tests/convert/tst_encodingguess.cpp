// The open-path encoding decision: the code pages against the system's
// iconv, the decision on typical files, and its accuracy on short snippets.
#include "convert/core/CodeChanger.h"
#include "convert/core/CodePages.h"
#include "convert/core/Cp1251.h"
#include "convert/core/EncodingGuess.h"
#include "convert/core/FileText.h"
#include "convert/core/Utf8Check.h"
#include "support/CodecFixtures.h"

#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;
using CodecFixtures::fromUtf8;

// Checks the encoding decision from its tables up to its results. The page tables and the UTF-8
// scan are compared with iconv and with hand-counted samples, guessEncoding() is asked about
// typical files, and snippets cut from two texts measure how often the answer is right. The
// snippet test runs the older RepairCodeTable() and DetectCodeTable() on the same bytes for
// comparison, but only the new decision has to meet a limit. Most encoded input is made by iconv
// through CodecFixtures, so the code under test does not supply its own expectations.
Q_DECLARE_METATYPE(CodePage)

namespace {

// Russian running text for the snippets (not the text the model was counted from).
const QString kRussian = u"В начале лета мы поехали к бабушке в деревню. Дорога шла через лес, и отец "
                         u"рассказывал, как в детстве ловил здесь рыбу. «Смотри, вот наша река!» — сказал он. "
                         u"Бабушка встретила нас у калитки, напекла пирогов с капустой и яблоками. "
                         u"Вечером соседи пришли на чай; говорили о погоде, урожае и новостях из города… "
                         u"Отчёт о работе отдела за третий квартал следует сдать до пятницы. В документе "
                         u"нужно указать объём продаж, расходы на рекламу и «прочие издержки» — по статьям. "
                         u"Программа читает файл, проверяет кодировку и показывает текст пользователю. "
                         u"Если что-то пошло не так, она сообщает об ошибке и ничего не портит. "
                         u"Ёжик шёл по тропинке, съел яблоко и уснул под ёлкой; утром его разбудили птицы. "
                         u"Уважаемые коллеги! Напоминаем, что собрание состоится в среду в десять часов. "
                         u"Вчера Иван Петрович и Мария Сергеевна ездили в Москву, а оттуда в Санкт-Петербург и Ялту."_s;

// Latin-script text with the signs of Windows-1252 and Latin-1.
const QString kLatin = u"Copyright © 2024 Example Corp. All rights reserved — “quoted” text… "
                       u"The price is 20 € per unit™, see «notes» below. Straße und Grüße aus München; "
                       u"Café déjà vu, naïve façade, señor niño. Ça coûte cher, n’est-ce pas? "
                       u"Größe: 5 cm × 3 cm ± 1 mm; °C and ½ of ¾. Don’t “panic” — it’s fine. "
                       u"Æsop’s fables, Øresund, Åland, Þór, Ðuro, ¡Hola! ¿Qué tal? Ñandú."_s;

// Windows of `length` characters starting at each word.
QStringList snippets(const QString &text, int length) {
    // A window starts at the beginning and after each space, and may end inside a word. With
    // length 10 the Russian text gives "В начале л", then "начале лет". A text shorter than the
    // length gives no snippets.
    QStringList out;
    for (qsizetype at = 0; at + length <= text.size(); ++at)
        if (at == 0 || text[at - 1] == u' ') out << text.mid(at, length);
    return out;
}

// Each line converted alone would start a process per snippet: one iconv
// run converts them all, one per line.
QList<QByteArray> encodeLines(const QStringList &lines, const char *charset) {
    // The transliteration suffix lets iconv put a substitute for a character the charset lacks,
    // where it would otherwise fail. Snippets hold no LF of their own, so the joining LF marks
    // exactly where each one ends.
    const QByteArray out =
        CodecFixtures::iconv(lines.join(u'\n').toUtf8(), u"UTF-8"_s, QString::fromLatin1(charset) + u"//TRANSLIT"_s);
    return out.split('\n');
}

// The older way of reading a file: RepairCodeTable() first, then its result read as Windows-1251.
QString decodedByOldCounters(const QByteArray &bytes) { return Cp1251::decode(RepairCodeTable(bytes)); }

// Counts for one group of snippets. Russian runs fill right and total; Latin runs fill total and
// wrongRepairs.
struct Tally {
    int right = 0, total = 0, wrongRepairs = 0;
    // An empty group counts as 100 percent, which avoids a division by zero. The factor 100.0
    // keeps the fraction: 3 right of 4 is 75.0.
    double percent() const { return total ? 100.0 * right / total : 100.0; }
};

} // namespace

// Each slot whose name ends in _data fills the table for the slot without that ending, which QTest
// then runs once for each row.
class TestEncodingGuess : public QObject {
    Q_OBJECT

private slots:
    void codePagesAgreeWithIconv_data();
    void codePagesAgreeWithIconv();
    void decisions_data();
    void decisions();
    void accuracyOnSnippets();
    void utf8ScanCounts_data();
    void utf8ScanCounts();
};

void TestEncodingGuess::codePagesAgreeWithIconv_data() {
    QTest::addColumn<CodePage>("page");
    QTest::addColumn<QString>("charset");
    QTest::newRow("Windows-1251") << CodePage::Windows1251 << u"CP1251"_s;
    QTest::newRow("KOI8-R") << CodePage::Koi8R << u"KOI8-R"_s;
    QTest::newRow("DOS-866") << CodePage::Dos866 << u"IBM866"_s;
    QTest::newRow("ISO 8859-5") << CodePage::Iso88595 << u"ISO-8859-5"_s;
    QTest::newRow("Mac Cyrillic") << CodePage::MacCyrillic << u"MACCYRILLIC"_s;
}

void TestEncodingGuess::codePagesAgreeWithIconv() {
    QFETCH(CodePage, page);
    QFETCH(QString, charset);
    // Indexed by byte value, giving the UTF-16 unit that the page assigns to it.
    const auto &ours = CodePages::toUnicode(page);
    // The one byte Windows-1251 leaves unassigned keeps its value.
    const bool gap = page == CodePage::Windows1251;
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        if (!gap || b != 0x98) bytes += char(b);
    const QByteArray theirs = CodecFixtures::iconv(bytes, charset, u"UTF-16LE"_s);
    // Two bytes of UTF-16 for each input byte, so that result i starts at offset 2 * i. For
    // Windows-1251 this is 510 bytes for 255.
    QCOMPARE(theirs.size(), 2 * bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // The value comes from the byte and not from i, since the two part after the gap: in
        // Windows-1251 index 0x98 holds byte 0x99. Without the cast a signed char would give a
        // negative index for bytes from 0x80 up.
        const auto b = static_cast<unsigned char>(bytes[i]);
        QCOMPARE(ours[b], qFromLittleEndian<char16_t>(theirs.constData() + 2 * i));
        // The way back must find the same byte, which also fails if two bytes of a page share one
        // character.
        QCOMPARE(CodePages::fromUnicode(page, ours[b]), int(b));
    }
    if (gap) QCOMPARE(ours[0x98], char16_t(0x98));
    QCOMPARE(CodePages::fromUnicode(page, U'中'), -1);
}

// The column "told" is the text of describeDecision(). An arrow appears for KOI8-R and DOS-866
// recognised from their bytes, "(declared)" where the encoding named in the file was followed, and
// the bare name otherwise.
void TestEncodingGuess::decisions_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("told");
    const QString russian = CodecFixtures::russianText();
    // ASCII bytes read the same in all five pages, so nothing speaks against the default,
    // Windows-1251.
    QTest::newRow("ASCII") << QByteArray("plain text\n") << u"Windows-1251"_s;
    QTest::newRow("Windows-1251") << fromUtf8(russian, "CP1251") << u"Windows-1251"_s;
    // KOI8-R keeps its small letters where Windows-1251 has its capitals, and the reverse. Text in
    // capitals therefore looks like small letters of the other page, and letter case alone would
    // mislead the decision.
    QTest::newRow("all capitals") << fromUtf8(u"СРОЧНО: ПРОВЕРИТЬ ОТЧЁТ"_s, "CP1251") << u"Windows-1251"_s;
    // Its one capital reads as a small letter in Mac Cyrillic: not enough to switch.
    QTest::newRow("Windows-1251, only capital Я") << fromUtf8(u"мы поехали в Ялту"_s, "CP1251") << u"Windows-1251"_s;
    QTest::newRow("KOI8-R") << fromUtf8(russian, "KOI8-R") << u"KOI8-R → Windows-1251"_s;
    QTest::newRow("KOI8-R capitals") << fromUtf8(u"СРОЧНО: ПРОВЕРИТЬ ОТЧЁТ"_s, "KOI8-R") << u"KOI8-R → Windows-1251"_s;
    QTest::newRow("DOS-866") << fromUtf8(russian, "IBM866") << u"DOS-866 → Windows-1251"_s;
    // Unlike KOI8-R and DOS-866, this page and Mac Cyrillic are told without an arrow.
    QTest::newRow("ISO 8859-5") << fromUtf8(russian, "ISO-8859-5") << u"ISO 8859-5"_s;
    QTest::newRow("Mac Cyrillic") << fromUtf8(russian, "MACCYRILLIC") << u"Mac Cyrillic"_s;
    QTest::newRow("Windows-1252 signs") << fromUtf8(u"Copyright © 2024 — “quoted” … € ™"_s, "WINDOWS-1252")
                                        << u"Windows-1251"_s;
    // ß is the byte 0xDF, which Windows-1251 reads as Я. One such letter inside a Latin word must
    // not set off a repair.
    QTest::newRow("Latin-1 ß") << fromUtf8(u"Straße"_s, "ISO-8859-1") << u"Windows-1251"_s;
    QTest::newRow("UTF-8") << russian.toUtf8() << u"UTF-8"_s;
    // A single malformed byte at the end does not push a text that is otherwise UTF-8 into a
    // single-byte page.
    QTest::newRow("UTF-8 one bad byte") << russian.toUtf8() + "\xFF" << u"UTF-8, invalid bytes kept"_s;
    QTest::newRow("UTF-8 mark") << "\xEF\xBB\xBF" + russian.toUtf8() << u"UTF-8 BOM"_s;
    // iconv writes no mark when the byte order is named, so the mark is put in front by hand.
    QTest::newRow("UTF-16 LE") << "\xFF\xFE" + fromUtf8(russian, "UTF-16LE") << u"UTF-16 LE"_s;
    QTest::newRow("UTF-16 BE") << "\xFE\xFF" + fromUtf8(russian, "UTF-16BE") << u"UTF-16 BE"_s;
    // A real program from the system running the test. If it reads as empty, decisions() fails on
    // its first check.
    QTest::newRow("executable") << CodecFixtures::readFile(u"/bin/ls"_s) << u"Binary, bytes kept"_s;
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b) everyByte += char(b);
    QTest::newRow("all 256 bytes") << everyByte << u"Binary, bytes kept"_s;
    // The Russian words in the body give the bytes something to say for or against the declared
    // charset.
    const QString meta = u"<html><head><meta charset=\"%1\"></head><body>Привет, мир</body></html>"_s;
    QTest::newRow("declares utf-8") << meta.arg("utf-8").toUtf8() << u"UTF-8 (declared)"_s;
    QTest::newRow("declares koi8-r") << fromUtf8(meta.arg("koi8-r"), "KOI8-R") << u"KOI8-R (declared)"_s;
    QTest::newRow("declares windows-1251 in http-equiv")
        << fromUtf8(u"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\">Ёж"_s, "CP1251")
        << u"Windows-1251 (declared)"_s;
    QTest::newRow("XML declares ISO 8859-5")
        << fromUtf8(u"<?xml version=\"1.0\" encoding='ISO-8859-5'?><a>Привет</a>"_s, "ISO-8859-5")
        << u"ISO 8859-5 (declared)"_s;
    // KOI8-R bytes of Russian words are not valid UTF-8, so the declaration is dropped and the
    // bytes decide: the arrow form is expected and not "(declared)".
    QTest::newRow("declared utf-8 the bytes do not allow")
        << fromUtf8(meta.arg("utf-8"), "KOI8-R") << u"KOI8-R → Windows-1251"_s;
    // The reverse case: the bytes are valid UTF-8 with Russian letters in it, which outweighs the
    // page named in the file.
    QTest::newRow("declared koi8-r yields to valid UTF-8") << meta.arg("koi8-r").toUtf8() << u"UTF-8"_s;
    QTest::newRow("unknown declaration ignored") << fromUtf8(meta.arg("x-unknown"), "CP1251") << u"Windows-1251"_s;
}

void TestEncodingGuess::decisions() {
    QFETCH(QByteArray, bytes);
    // Stops a row whose bytes could not be made or read, before an empty input is judged as if it
    // were a file.
    QVERIFY(!bytes.isEmpty());
    QTEST(describeDecision(guessEncoding(bytes)), "told");
}

// Snippets of Russian text in each table must read as they were written,
// and text in Latin script must never be repaired. Prints the figures of the
// decision and of the old byte counters (which only know KOI8-R and DOS-866).
void TestEncodingGuess::accuracyOnSnippets() {
    // The name printed in the report, then the charset name iconv knows.
    const std::pair<const char *, const char *> tables[] = {{"Windows-1251", "CP1251"},
                                                            {"KOI8-R", "KOI8-R"},
                                                            {"DOS-866", "IBM866"},
                                                            {"ISO 8859-5", "ISO-8859-5"},
                                                            {"Mac Cyrillic", "MACCYRILLIC"}};
    QString report = u"\nRussian snippets read right (new decision / old counters), and Latin text repaired:\n"_s;
    // Length 10 is only reported for Russian text; the limit of 99 percent holds from 20
    // characters on. Latin text must stay unrepaired at all three lengths.
    for (const int length : {10, 20, 80}) {
        Tally all, old;
        QString rows;
        for (const bool capitals : {false, true}) {
            rows += u"%1 characters, %2:"_s.arg(length).arg(capitals ? u"capitals"_s : u"mixed case"_s);
            const QStringList texts = snippets(capitals ? kRussian.toUpper() : kRussian, length);
            for (const auto &[name, charset] : tables) {
                const QList<QByteArray> encoded = encodeLines(texts, charset);
                // What the snippets read as in that table, after any transliteration.
                const QList<QByteArray> expectedLines =
                    CodecFixtures::iconv(encoded.join('\n'), QString::fromLatin1(charset), u"UTF-8"_s).split('\n');
                // The lists are matched by index below, so a line lost or added by iconv has to
                // stop the test here.
                QCOMPARE(encoded.size(), texts.size());
                QCOMPARE(expectedLines.size(), texts.size());
                Tally t, o;
                for (qsizetype i = 0; i < encoded.size(); ++i) {
                    const QByteArray &bytes = encoded[i];
                    const QString expected = QString::fromUtf8(expectedLines[i]);
                    ++t.total, ++o.total;
                    // The comparison adds 0 or 1. The decoded text has to match in full, so one
                    // wrong character makes the snippet wrong.
                    t.right += decodeFile(bytes, false).text == expected;
                    o.right += decodedByOldCounters(bytes) == expected;
                }
                // Sums over the five tables and both letter cases; the limit below applies to this
                // sum and not to a single table.
                all.right += t.right, all.total += t.total, old.right += o.right, old.total += o.total;
                rows +=
                    u" %1 %2%/%3%"_s.arg(QLatin1String(name)).arg(t.percent(), 0, 'f', 1).arg(o.percent(), 0, 'f', 1);
            }
            rows += u'\n';
        }
        Tally latin, latinOld;
        for (const char *charset : {"WINDOWS-1252", "ISO-8859-1"}) {
            // ISO-8859-1 has no euro sign or curly quotes, so those snippets hold the substitutes
            // iconv chose.
            for (const QByteArray &bytes : encodeLines(snippets(kLatin, length), charset)) {
                ++latin.total, ++latinOld.total;
                const EncodingDecision d = guessEncoding(bytes);
                // Anything other than plain Windows-1251 without repair counts as wrong, an answer
                // of UTF-8 included.
                latin.wrongRepairs += d.encoding != TextEncoding::Cp1251 || d.repair != Repair::None;
                latinOld.wrongRepairs += DetectCodeTable(bytes) != 0;
            }
        }
        report += rows
                  + u"  all Russian: %1% (old %2%) of %3; Latin text repaired: %4 of %5 (old %6)\n"_s
                        .arg(all.percent(), 0, 'f', 1)
                        .arg(old.percent(), 0, 'f', 1)
                        .arg(all.total)
                        .arg(latin.wrongRepairs)
                        .arg(latin.total)
                        .arg(latinOld.wrongRepairs);
        QCOMPARE(latin.wrongRepairs, 0);
        // On failure the message is the whole report so far, which shows the table that pulled the
        // figure down.
        if (length >= 20) QVERIFY2(all.percent() >= 99.0, qPrintable(report));
    }
    // noquote() prints the line breaks and Cyrillic letters as they are; qInfo() would otherwise
    // escape them.
    qInfo().noquote() << report;
}

// Well-formed sequences and malformed bytes by the UTF-8 rules (RFC 3629),
// each sample behind 0 to 9 ASCII bytes and before a few more, so it falls
// across every place of the scan's eight-byte steps.
void TestEncodingGuess::utf8ScanCounts_data() {
    QTest::addColumn<QByteArray>("sample");
    // Well-formed sequences are counted once whatever their length, while malformed input is
    // counted byte by byte.
    QTest::addColumn<qsizetype>("multibyte");
    QTest::addColumn<qsizetype>("invalid");
    QTest::newRow("ASCII") << QByteArray("plain text, 0123456789") << qsizetype(0) << qsizetype(0);
    QTest::newRow("Cyrillic, two bytes each") << QByteArray("\xD0\x9F\xD1\x80\xD0\xB8") << qsizetype(3) << qsizetype(0);
    QTest::newRow("three and four bytes") << QByteArray("\xE2\x82\xAC\xF0\x9F\x98\x80") << qsizetype(2) << qsizetype(0);
    // C0 and C1 could only start overlong forms. The bytes after them then have no lead, so all
    // four count.
    QTest::newRow("overlong C0 80, C1 BF") << QByteArray("\xC0\x80\xC1\xBF") << qsizetype(0) << qsizetype(4);
    // D0 counts one. E2 82 lacks its third byte and counts both of its bytes, which makes three.
    QTest::newRow("lead without its byte") << QByteArray("\xD0 \xE2\x82 ") << qsizetype(0) << qsizetype(3);
    QTest::newRow("lone continuation bytes") << QByteArray("\x80\xBF") << qsizetype(0) << qsizetype(2);
    QTest::newRow("surrogate ED A0 80") << QByteArray("\xED\xA0\x80") << qsizetype(0) << qsizetype(3);
    // F4 90 80 80 would be U+110000, one past the last code point.
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << qsizetype(0) << qsizetype(4);
    // Four words of three letters give 12, and the four whole letters after them make 16. The D1
    // and the D0 that stand before a space are the two malformed bytes.
    QTest::newRow("Cyrillic words, malformed bytes among them")
        << (QByteArray("\xD0\x9F\xD1\x80\xD0\xB8 ").repeated(4) + "\xD1 \xD0\xB8\xD0\xB8\xD0\xB8\xD0 \xD0\xB8")
        << qsizetype(16) << qsizetype(2);
    // Six bytes in the range of lead bytes, none followed by a continuation byte, so each is
    // malformed on its own.
    QTest::newRow("Windows-1251 letters") << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2") << qsizetype(0) << qsizetype(6);
}

void TestEncodingGuess::utf8ScanCounts() {
    QFETCH(QByteArray, sample);
    QFETCH(qsizetype, multibyte);
    QFETCH(qsizetype, invalid);
    for (int pad = 0; pad < 10; ++pad) {
        // No tail ends the bytes with the sample, three bytes leave less than one step after it,
        // and eleven leave more than one. Padding and tails are ASCII and must not change either
        // count.
        for (const QByteArray &tail : {QByteArray(), QByteArray("abc"), QByteArray(11, 'z')}) {
            const Utf8Check::Stats stats = Utf8Check::scan(QByteArray(pad, 'a') + sample + tail);
            QCOMPARE(stats.multibyte, multibyte);
            QCOMPARE(stats.invalid, invalid);
        }
    }
    // The sample cut short at the end of the bytes: a lead with too few bytes is malformed.
    if (sample.size() > 1 && multibyte > 0) {
        // Dropping one byte breaks exactly one character, because the rows with a multibyte count
        // end in a multibyte character. A new row has to keep to that.
        const Utf8Check::Stats cut = Utf8Check::scan(QByteArray(7, 'a') + sample.chopped(1));
        QCOMPARE(cut.multibyte, multibyte - 1);
        // Only a lower bound: the broken character leaves one to three bytes, and a sample can
        // have malformed bytes of its own.
        QVERIFY(cut.invalid >= 1);
    }
}

QTEST_GUILESS_MAIN(TestEncodingGuess)
#include "tst_encodingguess.moc"
