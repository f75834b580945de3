// Number conversions: digit checks, 32-bit reading and writing, Roman numerals.
#include "Numbers.h"

#include <limits>

namespace Numbers {

namespace {

// Covers letters up to z (35), leaving the limit to the caller's radix. Digits of other scripts
// give -1.
int digitValue(QChar ch) {
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'z') return c - u'a' + 10;
    if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
    return -1;
}

int radixOf(Base base) {
    switch (base) {
    case Base::Binary: return 2;
    case Base::Octal: return 8;
    case Base::Decimal: return 10;
    case Base::Hexadecimal: return 16;
    }
    // Reached only by a value that is none of the enumerators.
    return 10;
}

bool isDigitOf(QChar ch, int radix) {
    const int value = digitValue(ch);
    return value >= 0 && value < radix;
}

// The digits after the leading zeros; throws unless every character is a digit
// of the radix and there is at least one.
QStringView significantDigits(QStringView text, int radix) {
    // The whole text is checked before any zero is dropped, so a sign or a space throws, and the
    // error quotes the text in full.
    for (QChar ch : text)
        if (!isDigitOf(ch, radix)) throw invalidInteger(text);
    if (text.isEmpty()) throw invalidInteger(text);
    qsizetype first = 0;
    while (first < text.size() && text.at(first) == u'0') ++first;
    // The view points into the caller's text. For "000" it is empty, so callers must take an empty
    // result as zero.
    return text.sliced(first);
}

// The value of digits known to fit in 32 bits.
quint32 accumulate(QStringView digits, int radix) {
    // No digits give 0. The callers check the digit count first, since a larger value would
    // silently wrap round.
    quint32 value = 0;
    for (QChar ch : digits) value = value * quint32(radix) + quint32(digitValue(ch));
    return value;
}

// A decimal number from 0 to 2147483647.
quint32 readDecimal(QStringView text) {
    const QStringView digits = significantDigits(text, 10);
    quint64 value = 0;
    for (QChar ch : digits) {
        value = value * 10 + quint64(digitValue(ch));
        // Checked after each digit, so `value` is at most 2147483647 before the next
        // multiplication and the 64-bit number cannot overflow, however long the text is.
        if (value > quint64(std::numeric_limits<qint32>::max())) throw invalidInteger(text);
    }
    return quint32(value);
}

QString writeInBase(quint32 value, int radix) { return QString::number(value, radix); }

// Reads the top bit as a sign: FFFFFFFF becomes -1 and 80000000 becomes -2147483648.
QString asSigned(quint32 bits) { return QString::number(qint32(bits)); }

// The numeral of one decimal place: `one`, `five` and `ten` are its letters.
void appendRomanDigit(QString &out, int digit, QChar one, QChar five, QChar ten) {
    // 9 has to be tested before the range from 5 up. With the letters I, V and X, 7 gives "VII"
    // and 4 gives "IV"; 0 adds nothing.
    if (digit == 9) {
        out += one;
        out += ten;
    } else if (digit >= 5) {
        out += five;
        out += QString(digit - 5, one);
    } else if (digit == 4) {
        out += one;
        out += five;
    } else {
        out += QString(digit, one);
    }
}

// ASCII letters only: Unicode case mapping would let ı (dotless i) pass as I.
int romanValue(QChar ch) {
    // The result 0 marks a character that is not a numeral; romanToArabic depends on that for its
    // check.
    char16_t c = ch.unicode();
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
    switch (c) {
    case u'C': return 100;
    case u'D': return 500;
    case u'I': return 1;
    case u'L': return 50;
    case u'M': return 1000;
    case u'V': return 5;
    case u'X': return 10;
    default: return 0;
    }
}

} // namespace

NumberError invalidInteger(QStringView text) {
    const QString message = u'\'' + text.toString() + QStringLiteral("' is not a valid integer value");
    return NumberError(message.toStdString());
}

// Tests digits only, not size: "99999999999" passes as decimal although decimalToBinary throws for
// it.
bool hasOnlyDigits(QStringView text, Base base) {
    if (text.isEmpty()) return false;
    const int radix = radixOf(base);
    for (QChar ch : text)
        if (!isDigitOf(ch, radix)) return false;
    return true;
}

QString decimalToBinary(QStringView text) { return writeInBase(readDecimal(text), 2); }

QString decimalToHexadecimal(QStringView text) { return writeInBase(readDecimal(text), 16); }

QString decimalToOctal(QStringView text) { return writeInBase(readDecimal(text), 8); }

QString binaryToDecimal(QStringView text) {
    const QStringView digits = significantDigits(text, 2);
    // Leading zeros do not count towards the 32 digits. Thirty-two ones are accepted and give -1.
    if (digits.size() > 32) throw invalidInteger(text);
    return asSigned(accumulate(digits, 2));
}

QString binaryToHexadecimal(QStringView text) {
    significantDigits(text, 2); // only checks the digits
    if (text == u"0") return QStringLiteral("0");
    // The number of zeros missing from the first group of four. Starting `bits` at this number
    // stands in for them: "101101" needs 2, so "10" gives 2 and "1101" gives d, together "2d".
    const qsizetype padding = (4 - text.size() % 4) % 4;
    QString out;
    out.reserve(text.size() / 4 + 1);
    int group = 0;
    int bits = int(padding);
    // Works on the full text, not the significant digits, so leading groups of zeros are kept:
    // "00000001" gives "01". No 32-bit limit applies, as only one group is held at a time.
    for (QChar ch : text) {
        group = group * 2 + digitValue(ch);
        if (++bits == 4) {
            out += QChar(u"0123456789abcdef"[group]);
            group = 0;
            bits = 0;
        }
    }
    return out;
}

QString hexadecimalToDecimal(QStringView text) {
    const QStringView digits = significantDigits(text, 16);
    // Eight hexadecimal digits fill 32 bits. A longer number gives "0" here, whereas
    // binaryToDecimal throws.
    if (digits.size() > 8) return QStringLiteral("0");
    return asSigned(accumulate(digits, 16));
}

QString hexadecimalToBinary(QStringView text) {
    const QStringView digits = significantDigits(text, 16);
    // Besides answering for zero, this guarantees a nonzero first digit, so the loop that strips
    // zeros below always meets a "1" and stops inside the text.
    if (digits.isEmpty()) return QStringLiteral("0");
    QString out;
    out.reserve(digits.size() * 4);
    for (QChar ch : digits) {
        const int value = digitValue(ch);
        for (int bit = 3; bit >= 0; --bit) out += QChar((value >> bit) & 1 ? u'1' : u'0');
    }
    // The first digit's own leading zeros go too.
    qsizetype first = 0;
    while (out.at(first) == u'0') ++first;
    // "1F" is expanded to "00011111" and leaves as "11111".
    return out.sliced(first);
}

QString octalToDecimal(QStringView text) {
    const QStringView digits = significantDigits(text, 8);
    // 37777777777 is the largest octal number of 32 bits.
    if (digits.size() > 11 || (digits.size() == 11 && digitValue(digits.at(0)) > 3)) throw invalidInteger(text);
    // Eleven octal digits hold 33 bits, but a first digit of at most 3 uses only two of its three,
    // so the value fits.
    return asSigned(accumulate(digits, 8));
}

QString arabicToRoman(QStringView text) {
    const bool negative = text.startsWith(u'-');
    const QStringView magnitude = (negative || text.startsWith(u'+')) ? text.sliced(1) : text;
    // An empty magnitude bypasses significantDigits, which would throw with an empty quotation;
    // the next line reports the text with its sign instead.
    const QStringView digits = magnitude.isEmpty() ? magnitude : significantDigits(magnitude, 10);
    // At most ten digits also means that the 64-bit conversion below cannot overflow.
    if (magnitude.isEmpty() || digits.size() > 10) throw invalidInteger(text);
    const quint64 value = digits.isEmpty() ? 0 : digits.toULongLong();
    // The two limits are those of a signed 32-bit integer, whose negative side reaches one
    // further.
    const quint64 limit = negative ? 2147483648ull : 2147483647ull;
    if (value > limit) throw invalidInteger(text);
    // Comes after the range check, so a negative number within range gives an empty text while one
    // beyond it throws.
    if (negative || value == 0) return QString();

    // Thousands have no upper limit and are written as repeated M, so 4000 gives "MMMM". For 1994
    // this writes "M", and the rest 994 adds "CM", "XC" and "IV".
    QString out(qsizetype(value / 1000), u'M');
    const int rest = int(value % 1000);
    appendRomanDigit(out, rest / 100, u'C', u'D', u'M');
    appendRomanDigit(out, rest / 10 % 10, u'X', u'L', u'C');
    appendRomanDigit(out, rest % 10, u'I', u'V', u'X');
    return out;
}

QString romanToArabic(QStringView text) {
    const bool negative = text.startsWith(u'-');
    const QStringView numeral = negative ? text.sliced(1) : text;
    // All letters are checked before any is added, so one foreign character, a "+" included, makes
    // the whole result "0". An empty numeral passes and sums to 0.
    for (QChar ch : numeral)
        if (romanValue(ch) == 0) return QStringLiteral("0");

    qint64 sum = 0;
    const qint64 limit = negative ? 2147483648ll : 2147483647ll;
    for (qsizetype i = 0; i < numeral.size(); ++i) {
        const int current = romanValue(numeral.at(i));
        const int next = i + 1 < numeral.size() ? romanValue(numeral.at(i + 1)) : 0;
        // A smaller letter before a larger one is subtracted and both are consumed. "MCMXCIV" adds
        // 1000, 900, 90 and 4. The order of letters is not checked otherwise: "IC" gives 99.
        if (next > current) {
            sum += next - current;
            ++i;
        } else {
            sum += current;
        }
        // Tested after every step, so `sum` exceeds the limit by at most 1000 and stays far within
        // 64 bits.
        if (sum > limit) throw NumberError("Integer overflow");
    }
    return QString::number(negative ? -sum : sum);
}

QString numToUsa(QStringView text) {
    const qsizetype n = text.size();
    QString out;
    out.reserve(n + n / 3);
    for (qsizetype k = 0; k < n; ++k) {
        // `n - k` is the number of characters still to be written, so groups are counted from the
        // right: in "1234567" commas go in at k = 1 and k = 4, giving "1,234,567". Excluding k = 0
        // avoids a leading comma for "123".
        if (k > 0 && (n - k) % 3 == 0) out += u',';
        out += text.at(k);
    }
    return out;
}

} // namespace Numbers
