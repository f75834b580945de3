// Number conversions of a selected number: between decimal, binary,
// hexadecimal and octal, to and from Roman numerals, and thousands separators.
#pragma once

#include <QString>
#include <QStringView>

#include <stdexcept>

namespace Numbers {

// A selected text that is no 32-bit integer, or a result outside the 32-bit
// range. The message is the one the error log records.
class NumberError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "'<text>' is not a valid integer value".
NumberError invalidInteger(QStringView text);

enum class Base { Binary, Octal, Decimal, Hexadecimal };

// The check the base commands make before converting: the text is not empty
// and every character, upper-cased, is a digit of the base.
bool hasOnlyDigits(QStringView text, Base base);

// Decimal digits to the base, small letters, no leading zeros. Throws
// NumberError when the text is no decimal number up to 2147483647.
QString decimalToBinary(QStringView text);
QString decimalToHexadecimal(QStringView text);
QString decimalToOctal(QStringView text);

// Binary digits as a 32-bit two's-complement number (32 digits starting with
// 1 are negative). Throws NumberError on other characters or on more than 32
// significant digits.
QString binaryToDecimal(QStringView text);

// Binary digits to hexadecimal digits, group by group of four after padding
// with zeros on the left; any length. Throws NumberError on other characters.
QString binaryToHexadecimal(QStringView text);

// Hexadecimal digits as a 32-bit two's-complement number; more than 8
// significant digits give "0". Throws NumberError on other characters.
QString hexadecimalToDecimal(QStringView text);

// Hexadecimal digits to binary digits without leading zeros, digit by digit,
// any length. Throws NumberError on other characters.
QString hexadecimalToBinary(QStringView text);

// Octal digits; values from 20000000000 to 37777777777 (octal) are 32-bit
// two's-complement. Throws NumberError on other characters or larger values.
QString octalToDecimal(QStringView text);

// A signed 32-bit decimal integer to a Roman numeral, any number of "M";
// zero and negative numbers give the empty string. Throws NumberError when
// the text is no such integer.
QString arabicToRoman(QStringView text);

// Reads the numeral as written ("IIII" is 4, "IM" 999), an optional leading
// "-" negating it; any character that is no Roman letter makes it "0".
// Throws NumberError when the value leaves the 32-bit range.
QString romanToArabic(QStringView text);

// Inserts "," before every character with a multiple of three characters
// after it, except the first.
QString numToUsa(QStringView text);

} // namespace Numbers
