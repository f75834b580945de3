// Arbitrary input for every conversion: random bytes and characters, junk
// built from each format's own symbols, and megabyte-long adversarial texts.
// Each call must give a result or its documented error, never crash or hang.
#include "convert/core/CaseTools.h"
#include "convert/core/Cp1251.h"
#include "convert/core/HtmlText.h"
#include "convert/core/LineTools.h"
#include "convert/core/Numbers.h"
#include "convert/core/TransferCoders.h"
#include "convert/core/Translit.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>

namespace {

using TextFunction = std::function<QString(QStringView)>;

// The length is drawn from 0 to maxLength inclusive, because bounded() leaves out its upper limit;
// empty arrays therefore turn up too. The buffer starts uninitialized, so the loop has to write
// each byte before the array is returned.
QByteArray randomBytes(QRandomGenerator &random, qsizetype maxLength) {
    QByteArray bytes(random.bounded(int(maxLength) + 1), Qt::Uninitialized);
    for (char &b : bytes) b = char(random.bounded(256));
    return bytes;
}

// Draws the length as randomBytes does, then picks each byte by a random index into `symbols`.
// `symbols` must hold at least one byte, or there is no index to draw. A symbol listed twice comes
// up twice as often, like the 'e' and 'n' of "begin 644end".
QByteArray randomFrom(QRandomGenerator &random, QByteArrayView symbols, qsizetype maxLength) {
    QByteArray bytes(random.bounded(int(maxLength) + 1), Qt::Uninitialized);
    for (char &b : bytes) b = symbols[random.bounded(int(symbols.size()))];
    return bytes;
}

// Any UTF-16 code units, lone surrogates included.
QString randomUnicode(QRandomGenerator &random, qsizetype maxLength) {
    QString text(random.bounded(int(maxLength) + 1), Qt::Uninitialized);
    for (QChar &ch : text) {
        // A quarter of the units are arbitrary, a quarter lie in the Cyrillic range 0x400 to
        // 0x45F, and kinds 2 and 3 together make half come from the Windows-1251 table. The mix
        // gives both branches of the foreign-character check something to work on.
        const int kind = random.bounded(4);
        ch = kind == 0   ? QChar(char16_t(random.bounded(0x10000)))
             : kind == 1 ? QChar(char16_t(0x400 + random.bounded(0x60)))
                         : Cp1251::toUnicode(static_cast<unsigned char>(random.bounded(256)));
    }
    return text;
}

// Swallows only the exception type named by the caller; any other exception leaves the test
// function and fails it. The call's result is dropped, so checks on it belong inside the callable.
template <typename Error, typename Call> void resultOrError(Call call) {
    try {
        call();
    } catch (const Error &) {}
}

// Conversions that must keep the text's length and each character's position, which
// characterWiseKeepsForeignCharacters checks index by index. One that inserts or drops characters
// belongs in otherTextFunctions. The name is there for the failure message.
QList<std::pair<const char *, TextFunction>> characterWise() {
    // Static, so the lambda below can use it without a capture and it outlives the returned list.
    // Its state runs on from call to call.
    static CaseTools::RandomCaseGenerator generator;
    return {
        {"upperCase", CaseTools::upperCase},
        {"lowerCase", CaseTools::lowerCase},
        {"invertCase", CaseTools::invertCase},
        {"randomCase", [](QStringView t) { return CaseTools::randomCase(t, generator); }},
        {"fromFirstUp", CaseTools::fromFirstUp},
        {"everyWordFirstUp", CaseTools::everyWordFirstUp},
        {"everyFrazeFirstUp", CaseTools::everyFrazeFirstUp},
        {"russianToLatin", Translit::russianToLatin},
        {"latinToRussian", Translit::latinToRussian},
        {"convertLayout", Translit::convertLayout},
        {"tagsToUpperCase", HtmlText::tagsToUpperCase},
        {"tagsToLowerCase", HtmlText::tagsToLowerCase},
    };
}

// These may change the length of the text, so the tests only compare emptiness and, for a few, an
// upper size limit.
QList<std::pair<const char *, TextFunction>> otherTextFunctions() {
    return {
        {"translit", Translit::translit},
        {"detranslit", Translit::detranslit},
        {"textToHtml", HtmlText::textToHtml},
        {"htmlToText", HtmlText::htmlToText},
        {"textToCodes", HtmlText::textToCodes},
        {"codesToText", HtmlText::codesToText},
        {"hexToColor", HtmlText::hexToColor},
        {"sortAscending", LineTools::sortAscending},
        {"sortDescending", LineTools::sortDescending},
        {"deleteSpaces", LineTools::deleteSpaces},
        {"deleteNonSingleSpaces", LineTools::deleteNonSingleSpaces},
        {"deleteEnters", LineTools::deleteEnters},
        {"replaceTire", LineTools::replaceTire},
        {"numToUsa", Numbers::numToUsa},
    };
}

// Conversions that may refuse their input with Numbers::NumberError, so the tests call them
// through resultOrError.
QList<std::pair<const char *, TextFunction>> numberParsers() {
    return {
        {"decimalToBinary", Numbers::decimalToBinary},
        {"decimalToHexadecimal", Numbers::decimalToHexadecimal},
        {"decimalToOctal", Numbers::decimalToOctal},
        {"binaryToDecimal", Numbers::binaryToDecimal},
        {"binaryToHexadecimal", Numbers::binaryToHexadecimal},
        {"hexadecimalToDecimal", Numbers::hexadecimalToDecimal},
        {"hexadecimalToBinary", Numbers::hexadecimalToBinary},
        {"octalToDecimal", Numbers::octalToDecimal},
        {"arabicToRoman", Numbers::arabicToRoman},
        {"romanToArabic", Numbers::romanToArabic},
    };
}

using Decoder = QByteArray (*)(const QByteArray &);

} // namespace

// Each random test seeds its own generator with a fixed number, 1 to 5, so a failing input comes
// back on the next run and the tests do not depend on their order. Only megabyteInputs uses fixed
// texts.
class TestConversionFuzz : public QObject {
    Q_OBJECT

private slots:
    void characterWiseKeepsForeignCharacters();
    void textFunctionsTakeAnyText();
    void numberParsersGiveResultOrError();
    void decodersGiveResultOrError();
    void lineToolsTakeAnyAnswer();
    void megabyteInputs();
};

// A negative result of Cp1251::fromUnicode marks a character the table lacks. Such a character
// must come back unchanged at its index, as 'ä' does, while one inside the table may change but
// must stay inside it, as when 'я' becomes 'Я'.
void TestConversionFuzz::characterWiseKeepsForeignCharacters() {
    QRandomGenerator random(1);
    const auto functions = characterWise();
    for (int round = 0; round < 400; ++round) {
        const QString text = randomUnicode(random, 200);
        for (const auto &[name, convert] : functions) {
            const QString out = convert(text);
            // The size is checked first because the loop below reads `out` at every index of
            // `text`; a failed QVERIFY2 returns before that.
            QVERIFY2(out.size() == text.size(), name);
            for (qsizetype i = 0; i < text.size(); ++i)
                if (Cp1251::fromUnicode(text.at(i)) < 0)
                    QVERIFY2(out.at(i) == text.at(i), name);
                else
                    QVERIFY2(Cp1251::fromUnicode(out.at(i)) >= 0, name);
        }
    }
}

void TestConversionFuzz::textFunctionsTakeAnyText() {
    QRandomGenerator random(2);
    const auto functions = otherTextFunctions();
    // Enough symbols for chance to build tags, comment openers and codes such as "&lt;", "&amp;"
    // or "&#12;", whole or broken off.
    const QByteArray htmlSymbols = "<>!-&#;amplt0123456789 \r\n\"";
    for (int round = 0; round < 1000; ++round) {
        const QString text =
            round % 2 ? Cp1251::decode(randomBytes(random, 200)) : Cp1251::decode(randomFrom(random, htmlSymbols, 200));
        for (const auto &[name, convert] : functions) {
            const QString out = convert(text);
            // Output must be empty exactly when the input is. hexToColor is the exception: for it
            // the right side is always false, so it has to return something even for empty text.
            QVERIFY2(out.isEmpty() == (text.isEmpty() && qstrcmp(name, "hexToColor") != 0), name);
        }
        QVERIFY(HtmlText::htmlToText(text).size() <= text.size());
        QVERIFY(HtmlText::codesToText(text).size() <= text.size());
        // Codes start with an ampersand, so removing those first leaves codesToText only the codes
        // textToCodes wrote. A "&lt;" already in the text would make the round trip ambiguous.
        // remove() edits in place, hence the copies.
        QCOMPARE(HtmlText::codesToText(HtmlText::textToCodes(QString(text).remove(u'&'))), QString(text).remove(u'&'));
    }
}

void TestConversionFuzz::numberParsersGiveResultOrError() {
    QRandomGenerator random(3);
    const auto parsers = numberParsers();
    // Digits, hex letters, Roman numerals in both cases, signs, spaces and breaks. At up to 45
    // symbols a text can outgrow the 32 binary or 8 hex digits of a 32-bit number.
    const QByteArray numberSymbols = "0123456789abcdefABCDEFIVXLCDMivxlcdm- +\r\n";
    for (int round = 0; round < 3000; ++round) {
        const QString text = round % 3 == 0 ? Cp1251::decode(randomBytes(random, 60))
                                            : Cp1251::decode(randomFrom(random, numberSymbols, 45));
        // The init-capture makes an ordinary variable of `convert`, since a structured binding
        // cannot be captured by name before C++20.
        for (const auto &[name, convert] : parsers)
            resultOrError<Numbers::NumberError>([&, convert = convert] { convert(text); });
        // Text that passes the digit check converts without an integer error
        // wherever no 32-bit limit applies.
        if (Numbers::hasOnlyDigits(text, Numbers::Base::Binary)) QVERIFY(!Numbers::binaryToHexadecimal(text).isEmpty());
        // These calls stand outside resultOrError on purpose: once hasOnlyDigits accepts the text,
        // a NumberError fails the test.
        if (Numbers::hasOnlyDigits(text, Numbers::Base::Hexadecimal)) {
            QVERIFY(!Numbers::hexadecimalToDecimal(text).isEmpty());
            QVERIFY(!Numbers::hexadecimalToBinary(text).isEmpty());
        }
    }
}

void TestConversionFuzz::decodersGiveResultOrError() {
    using namespace TransferCoders;
    QRandomGenerator random(4);
    // Each decoder is paired with symbols of its own format, line breaks included, so that junk
    // gets past the first check more often than raw bytes would.
    const QList<std::pair<Decoder, QByteArray>> decoders{
        {base64Decode, "ABCXYZabcxyz0189+/=\r\n \t"},
        {uuDecode, " !\"#$%&'()*+,-./0189:;<=>?@AMZ[\\]^_`\r\nbegin 644end"},
        {xxDecode, "+-0189AMZahz\r\n begin644end"},
        {quotedPrintableDecode, "=0123456789ABCDEFabcdefG \t\r\n"},
    };
    for (int round = 0; round < 3000; ++round) {
        for (const auto &[decode, symbols] : decoders) {
            const QByteArray input = round % 2 ? randomBytes(random, 300) : randomFrom(random, symbols, 300);
            // Decoding must never lengthen the data; base64, for one, turns 4 symbols into at most
            // 3 bytes. QVERIFY returns only from the lambda here, so a failure is recorded but the
            // loop goes on.
            resultOrError<CoderError>([&, decode = decode] { QVERIFY(decode(input).size() <= input.size()); });
        }
        // Quoted-printable never fails.
        quotedPrintableDecode(randomBytes(random, 300));
    }
}

void TestConversionFuzz::lineToolsTakeAnyAnswer() {
    QRandomGenerator random(5);
    for (int round = 0; round < 500; ++round) {
        const QString answer = Cp1251::decode(randomFrom(random, "ab~ ", 12));
        const QString text = Cp1251::decode(randomFrom(random, "ab~ \r\n", 40));
        // Every wrapped line ends in CR LF, so breaks and lines must match in number: "a\nb" gives
        // 2 of each. The answer is drawn from symbols without CR or LF, or the wrapping itself
        // would add breaks to the count.
        if (const auto wrap = LineTools::parseLineWrap(answer))
            QCOMPARE(LineTools::changeString(text, *wrap).count(u"\r\n"), LineTools::splitLines(text).size());
        const QStringList entries = LineTools::parseOptimizeList(Cp1251::decode(randomBytes(random, 40)));
        // Optimizing only deletes, so whatever the entries are, the text may not grow.
        QVERIFY(LineTools::optimize(text, entries).size() <= text.size());
    }
}

void TestConversionFuzz::megabyteInputs() {
    // Counted in characters, about 2.1 million. At this size a conversion with quadratic cost
    // would need some 4 * 10^12 steps and show up as a hang.
    constexpr qsizetype kSize = 2 * 1024 * 1024;
    // The repeat counts divide kSize by the pattern's length, so all texts come out at about the
    // same size; "&amp;" gives 2097150 characters. The results are not looked at, only that each
    // call comes back.
    const QList<QString> texts{
        QString(kSize, u'<'),
        QStringLiteral("<!--").repeated(kSize / 4),
        QString(kSize, u'&'),
        QStringLiteral("&amp;").repeated(kSize / 5),
        QString(kSize, u'-'),
        QString(kSize, u' ') + u'.',
        QStringLiteral(". ").repeated(kSize / 2),
        QString(kSize, u'M'),
        QString(kSize, u'1'),
        QStringLiteral("a\r\n").repeated(kSize / 3),
    };
    const auto functions = characterWise() + otherTextFunctions() + numberParsers();
    for (const QString &text : texts)
        for (const auto &[name, convert] : functions)
            resultOrError<Numbers::NumberError>([&, convert = convert] { convert(text); });

    using namespace TransferCoders;
    for (const QByteArray &bytes :
         {QByteArray(kSize, '='), QByteArray(kSize, 'M'), QByteArray(kSize, '\n'), QByteArray(kSize, 'A')}) {
        for (Decoder decode : {base64Decode, uuDecode, xxDecode, quotedPrintableDecode})
            resultOrError<CoderError>([&] { decode(bytes); });
        // Encoders share the decoders' signature and so the Decoder type. They are not wrapped in
        // resultOrError: any bytes must encode, and nonempty input must give output.
        for (Decoder encode : {base64Encode, uuEncode, xxEncode, quotedPrintableEncode})
            QVERIFY(!encode(bytes).isEmpty());
    }
}

// Runs with a QCoreApplication only, so the test needs no display. The moc file is included after
// it because the Q_OBJECT class lives in this source file.
QTEST_GUILESS_MAIN(TestConversionFuzz)
#include "tst_conversionfuzz.moc"
