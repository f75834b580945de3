// Number conversions: digit checks, 32-bit rules, Roman numerals and
// thousands separators.
#include "convert/core/Numbers.h"

#include <QTest>

#include <functional>

using NumberFunction = std::function<QString(QStringView)>;
// Declares the alias as a Qt metatype so that a test-data column can hold it and QFETCH can take
// it out again. With one signature for all conversions, a single test body can run rows for
// different functions.
Q_DECLARE_METATYPE(NumberFunction)
Q_DECLARE_METATYPE(Numbers::Base)

class TestNumbers : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the slot of the same name plus "_data": it runs the data slot
    // first and then the test once per row. Renaming only one of the two breaks the pair.
    void digitCheck_data();
    void digitCheck();
    void conversions_data();
    void conversions();
    void errors_data();
    void errors();
};

void TestNumbers::digitCheck_data() {
    using Numbers::Base;
    QTest::addColumn<Base>("base");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");
    QTest::newRow("decimal") << Base::Decimal << u"0123456789"_qs << true;
    QTest::newRow("decimal: trailing space") << Base::Decimal << u"12 "_qs << false;
    QTest::newRow("decimal: comma") << Base::Decimal << u"12,345"_qs << false;
    QTest::newRow("decimal: sign") << Base::Decimal << u"-1"_qs << false;
    // The character is U+0661, which Unicode classes as a decimal digit, so QChar::isDigit would
    // accept it. The row demands a check against the ASCII digits alone.
    QTest::newRow("decimal: arabic-indic digit") << Base::Decimal << u"١"_qs << false;
    // An empty text holds no wrong character, yet it must fail; a plain loop looking for foreign
    // characters would let it through.
    QTest::newRow("empty") << Base::Decimal << QString() << false;
    QTest::newRow("binary") << Base::Binary << u"0101"_qs << true;
    QTest::newRow("binary: 2") << Base::Binary << u"012"_qs << false;
    QTest::newRow("hex: either case") << Base::Hexadecimal << u"09afAF"_qs << true;
    QTest::newRow("hex: g") << Base::Hexadecimal << u"fg"_qs << false;
    // The "0x" prefix is not stripped, and 'x' is no hexadecimal digit, so the text fails as a
    // whole.
    QTest::newRow("hex: prefix") << Base::Hexadecimal << u"0x1"_qs << false;
    QTest::newRow("octal") << Base::Octal << u"01234567"_qs << true;
    QTest::newRow("octal: 8") << Base::Octal << u"8"_qs << false;
    // Line breaks count as foreign characters like any other: the check does not trim its text
    // first.
    QTest::newRow("line break") << Base::Octal << u"1\r\n"_qs << false;
}

// The type given to QFETCH must be the one given to addColumn for the same name, because Qt Test
// compares them at run time.
void TestNumbers::digitCheck() {
    QFETCH(Numbers::Base, base);
    QFETCH(QString, text);
    QFETCH(bool, passes);
    QCOMPARE(Numbers::hasOnlyDigits(text, base), passes);
}

void TestNumbers::conversions_data() {
    QTest::addColumn<NumberFunction>("convert");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // These constants have exactly the column's type, which Qt Test checks for each value streamed
    // into a row. Streaming the bare Numbers name would pass that name's own type instead.
    const NumberFunction decBin = Numbers::decimalToBinary;
    const NumberFunction decHex = Numbers::decimalToHexadecimal;
    const NumberFunction decOct = Numbers::decimalToOctal;
    const NumberFunction binDec = Numbers::binaryToDecimal;
    const NumberFunction binHex = Numbers::binaryToHexadecimal;
    const NumberFunction hexDec = Numbers::hexadecimalToDecimal;
    const NumberFunction hexBin = Numbers::hexadecimalToBinary;
    const NumberFunction octDec = Numbers::octalToDecimal;
    const NumberFunction toRoman = Numbers::arabicToRoman;
    const NumberFunction fromRoman = Numbers::romanToArabic;
    const NumberFunction usa = Numbers::numToUsa;

    QTest::newRow("dec->bin 10") << decBin << u"10"_qs << u"1010"_qs;
    // 2147483647 is 2^31 - 1, the largest signed 32-bit value, hence 31 ones.
    QTest::newRow("dec->bin max") << decBin << u"2147483647"_qs << QString(31, u'1');
    QTest::newRow("dec->bin 0") << decBin << u"0"_qs << u"0"_qs;
    QTest::newRow("dec->hex 255") << decHex << u"255"_qs << u"ff"_qs;
    QTest::newRow("dec->hex 007") << decHex << u"007"_qs << u"7"_qs;
    QTest::newRow("dec->hex max") << decHex << u"2147483647"_qs << u"7fffffff"_qs;
    // The 32-bit limit applies to the value and not to the length of the text: after its zeros
    // this input is just 10, which is "a".
    QTest::newRow("dec->hex long zeros") << decHex << u"0000000000000000000010"_qs << u"a"_qs;
    QTest::newRow("dec->oct 10") << decOct << u"10"_qs << u"12"_qs;
    QTest::newRow("dec->oct max") << decOct << u"2147483647"_qs << u"17777777777"_qs;

    QTest::newRow("bin->dec") << binDec << u"1010"_qs << u"10"_qs;
    // More than 32 digits are accepted as long as the surplus ones are leading zeros; 101 is 5.
    QTest::newRow("bin->dec leading zeros") << binDec << u"0000000000000000000000000000000000000101"_qs << u"5"_qs;
    QTest::newRow("bin->dec 31 ones") << binDec << QString(31, u'1') << u"2147483647"_qs;
    // Thirty-two digits fill the whole word and are read as two's complement, so all ones give -1
    // and, in the next row, the sign bit alone gives -2^31.
    QTest::newRow("bin->dec 32 ones") << binDec << QString(32, u'1') << u"-1"_qs;
    QTest::newRow("bin->dec sign bit") << binDec << (u"1"_qs + QString(31, u'0')) << u"-2147483648"_qs;

    QTest::newRow("bin->hex ff") << binHex << u"11111111"_qs << u"ff"_qs;
    QTest::newRow("bin->hex 0") << binHex << u"0"_qs << u"0"_qs;
    // This conversion works on groups of four digits and keeps one hex digit per group: 0000 and
    // 0001 give "01". Compare "007" from decimal, which gives "7".
    QTest::newRow("bin->hex leading groups stay") << binHex << u"00000001"_qs << u"01"_qs;
    QTest::newRow("bin->hex 0000") << binHex << u"0000"_qs << u"0"_qs;
    // Five zeros are filled up to two groups and give "00", while the single group in the row
    // above gives "0".
    QTest::newRow("bin->hex 00000") << binHex << u"00000"_qs << u"00"_qs;
    // A short first group is filled with zeros on the left: 101 becomes 0101, which is 5. Filling
    // on the right would give 1010, or "a".
    QTest::newRow("bin->hex padded") << binHex << u"101"_qs << u"5"_qs;
    // Ten groups of 1111 pass without error, so the 32-bit limit of the conversions to decimal
    // does not hold here.
    QTest::newRow("bin->hex 40 digits") << binHex << QString(40, u'1') << QString(10, u'f');

    QTest::newRow("hex->dec ff") << hexDec << u"ff"_qs << u"255"_qs;
    QTest::newRow("hex->dec -1") << hexDec << u"FFFFFFFF"_qs << u"-1"_qs;
    QTest::newRow("hex->dec min") << hexDec << u"80000000"_qs << u"-2147483648"_qs;
    QTest::newRow("hex->dec max") << hexDec << u"7FFFFFFF"_qs << u"2147483647"_qs;
    QTest::newRow("hex->dec leading zeros") << hexDec << u"000000000ff"_qs << u"255"_qs;
    // The value is 2^32, whose low 32 bits are all zero. The surplus digit is dropped without an
    // error, whereas binary and octal input of the same value is refused in errors_data().
    QTest::newRow("hex->dec nine digits") << hexDec << u"100000000"_qs << u"0"_qs;

    QTest::newRow("hex->bin a") << hexBin << u"a"_qs << u"1010"_qs;
    // Unlike binary to hexadecimal, this direction drops leading zeros: 00F1 is 1111 0001. An
    // input of zeros alone still keeps one "0", as the next row shows.
    QTest::newRow("hex->bin leading zeros") << hexBin << u"00F1"_qs << u"11110001"_qs;
    QTest::newRow("hex->bin 0") << hexBin << u"000"_qs << u"0"_qs;
    QTest::newRow("hex->bin beyond 32 bits") << hexBin << u"100000000"_qs << (u"1"_qs + QString(32, u'0'));

    QTest::newRow("oct->dec") << octDec << u"0012"_qs << u"10"_qs;
    QTest::newRow("oct->dec max") << octDec << u"17777777777"_qs << u"2147483647"_qs;
    // The value is 2^32 - 1, the largest that fits in 32 bits, and it wraps to -1 as in the binary
    // and hexadecimal rows.
    QTest::newRow("oct->dec two's complement") << octDec << u"37777777777"_qs << u"-1"_qs;

    QTest::newRow("roman 1994") << toRoman << u"1994"_qs << u"MCMXCIV"_qs;
    QTest::newRow("roman 3999") << toRoman << u"3999"_qs << u"MMMCMXCIX"_qs;
    QTest::newRow("roman 48") << toRoman << u"48"_qs << u"XLVIII"_qs;
    // There is no upper limit of 3999: the thousands are written by repeating M.
    QTest::newRow("roman 4000") << toRoman << u"4000"_qs << u"MMMM"_qs;
    QTest::newRow("roman 444") << toRoman << u"444"_qs << u"CDXLIV"_qs;
    QTest::newRow("roman 888") << toRoman << u"888"_qs << u"DCCCLXXXVIII"_qs;
    QTest::newRow("roman signed") << toRoman << u"+9"_qs << u"IX"_qs;
    // Zero and negative numbers are valid integers without a Roman form, so the result is empty
    // and no error is raised.
    QTest::newRow("roman 0") << toRoman << u"0"_qs << QString();
    QTest::newRow("roman negative") << toRoman << u"-5"_qs << QString();
    // The smallest 32-bit value has no positive counterpart in 32 bits, so code that negates its
    // input first would overflow here.
    QTest::newRow("roman min") << toRoman << u"-2147483648"_qs << QString();

    QTest::newRow("arabic MCMXCIV") << fromRoman << u"MCMXCIV"_qs << u"1994"_qs;
    // One character that is no Roman numeral makes the whole result 0; the part already read does
    // not count.
    QTest::newRow("arabic with space") << fromRoman << u"MCM XCIV"_qs << u"0"_qs;
    QTest::newRow("arabic negative") << fromRoman << u"-x"_qs << u"-10"_qs;
    QTest::newRow("arabic IIII") << fromRoman << u"IIII"_qs << u"4"_qs;
    // A letter smaller than the one after it is subtracted, however far apart the two are: 1000 -
    // 1 is 999. By the same rule VX below is 10 - 5.
    QTest::newRow("arabic IM") << fromRoman << u"IM"_qs << u"999"_qs;
    QTest::newRow("arabic VX") << fromRoman << u"VX"_qs << u"5"_qs;
    QTest::newRow("arabic small") << fromRoman << u"xiv"_qs << u"14"_qs;
    QTest::newRow("arabic empty") << fromRoman << QString() << u"0"_qs;
    // A sign without letters gives 0 here, while arabicToRoman raises an error for the same text.
    QTest::newRow("arabic dash") << fromRoman << u"-"_qs << u"0"_qs;
    QTest::newRow("arabic dash inside") << fromRoman << u"X-I"_qs << u"0"_qs;
    // U+0131 turns into a plain "I" when converted to upper case, so a reader that folds case with
    // Unicode rules before its lookup would return 1.
    QTest::newRow("arabic dotless i") << fromRoman << u"\u0131"_qs << u"0"_qs;
    QTest::newRow("arabic line break") << fromRoman << u"X\r\n"_qs << u"0"_qs;

    QTest::newRow("usa 1234567") << usa << u"1234567"_qs << u"1,234,567"_qs;
    QTest::newRow("usa 12345") << usa << u"12345"_qs << u"12,345"_qs;
    QTest::newRow("usa 123") << usa << u"123"_qs << u"123"_qs;
    QTest::newRow("usa 1000") << usa << u"1000"_qs << u"1,000"_qs;
    // The separators are set by counting characters from the right, so leading zeros stay. The
    // twenty digits of the next row would not fit a signed 64-bit integer either.
    QTest::newRow("usa 000123") << usa << u"000123"_qs << u"000,123"_qs;
    QTest::newRow("usa long") << usa << u"12345678901234567890"_qs << u"12,345,678,901,234,567,890"_qs;
}

void TestNumbers::conversions() {
    QFETCH(NumberFunction, convert);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(convert(input), expected);
}

void TestNumbers::errors_data() {
    QTest::addColumn<NumberFunction>("convert");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");

    const NumberFunction decBin = Numbers::decimalToBinary;
    const NumberFunction binDec = Numbers::binaryToDecimal;
    const NumberFunction octDec = Numbers::octalToDecimal;
    const NumberFunction hexDec = Numbers::hexadecimalToDecimal;
    const NumberFunction toRoman = Numbers::arabicToRoman;
    const NumberFunction fromRoman = Numbers::romanToArabic;

    QTest::newRow("dec above 32 bits") << decBin << u"2147483648"_qs << u"'2147483648' is not a valid integer value"_qs;
    // This number is too large even for 64 bits, so the overflow must be noticed while reading and
    // not by comparing a wrapped result.
    QTest::newRow("dec far above") << decBin << u"99999999999999999999999"_qs
                                   << u"'99999999999999999999999' is not a valid integer value"_qs;
    QTest::newRow("dec not digits") << decBin << u"12 "_qs << u"'12 ' is not a valid integer value"_qs;
    QTest::newRow("dec empty") << decBin << QString() << u"'' is not a valid integer value"_qs;
    // A 1 followed by 32 zeros is 2^32, the first value that needs a 33rd digit. The message must
    // quote the input unchanged.
    QTest::newRow("bin 33 digits") << binDec << (u"1"_qs + QString(32, u'0'))
                                   << (u"'1"_qs + QString(32, u'0') + u"' is not a valid integer value"_qs);
    // Octal 40000000000 is 4 * 8^10 = 2^32, one above the 37777777777 that conversions_data()
    // still accepts as -1.
    QTest::newRow("oct above 32 bits") << octDec << u"40000000000"_qs
                                       << u"'40000000000' is not a valid integer value"_qs;
    QTest::newRow("hex garbage") << hexDec << u"fx"_qs << u"'fx' is not a valid integer value"_qs;
    QTest::newRow("roman of text") << toRoman << u"abc"_qs << u"'abc' is not a valid integer value"_qs;
    QTest::newRow("roman of dash") << toRoman << u"-"_qs << u"'-' is not a valid integer value"_qs;
    QTest::newRow("roman above 32 bits") << toRoman << u"2147483648"_qs
                                         << u"'2147483648' is not a valid integer value"_qs;
    QTest::newRow("roman of russian") << toRoman << u"двенадцать"_qs << u"'двенадцать' is not a valid integer value"_qs;
    // 2147484 times 1000 is 2147484000, just above 2147483647; with one M less the sum,
    // 2147483000, would still fit.
    QTest::newRow("arabic overflow") << fromRoman << QString(2147484, u'M') << u"Integer overflow"_qs;
}

void TestNumbers::errors() {
    QFETCH(NumberFunction, convert);
    QFETCH(QString, input);
    QFETCH(QString, message);
    try {
        convert(input);
        // Reached only if the conversion returned normally. QFAIL records the failure and leaves
        // the slot, and an exception of another type is not caught below.
        QFAIL("no error");
    } catch (const Numbers::NumberError &error) {
        // The text of what() is read as UTF-8, which the row with the Cyrillic input depends on.
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
}

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
