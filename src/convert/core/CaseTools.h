// Letter-case conversions of single-byte (Windows-1251) text: the fixed
// Russian/Latin case table, random case and the three capitalisation styles.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace CaseTools {

// The generator behind "Random Case": one 32-bit linear congruential state per
// run, starting at 0 and never seeded, so every run draws the same sequence.
class RandomCaseGenerator {
public:
    // Advances the state and returns its top bit.
    bool nextBit();
    quint32 state() const { return m_state; }

private:
    quint32 m_state = 0;
};

// The fixed table covers exactly the 33 Russian and the 26 Latin letters;
// every other character (also Cyrillic letters such as ў or є, and characters
// Windows-1251 lacks) passes through.
QString upperCase(QStringView text);
QString lowerCase(QStringView text);
QString invertCase(QStringView text);

// The same conversions and fromFirstUp() on UTF-8 text, the editor's own
// form, which a large selection need not leave: the letters of the table
// keep their UTF-8 length, so the result is as long as the input. Malformed
// bytes pass through.
QByteArray upperCaseUtf8(QByteArrayView utf8);
QByteArray lowerCaseUtf8(QByteArrayView utf8);
QByteArray invertCaseUtf8(QByteArrayView utf8);
QByteArray fromFirstUpUtf8(QByteArrayView utf8);

// One bit per character, letter or not: 0 upper-cases a small letter, 1
// lower-cases a capital.
QString randomCase(QStringView text, RandomCaseGenerator &generator);

// The first character upper-cased if it is a small letter of the table, the
// rest lower-cased through the table.
QString fromFirstUp(QStringView text);

// Upper-case the first non-space character and every character that follows
// a space. Uses the Russian locale's upper-casing, restricted to results that
// Windows-1251 can hold; nothing else changes.
QString everyWordFirstUp(QStringView text);

// Upper-case the first non-space character and the first non-space character
// after every full stop (or the last character when only spaces follow it).
// Same locale upper-casing as everyWordFirstUp.
QString everyFrazeFirstUp(QStringView text);

// The locale upper-casing of one character as the two styles above apply it:
// the Russian locale's upper case when it is a single Windows-1251 character,
// otherwise the character itself.
QChar localeUpper(QChar ch);

} // namespace CaseTools
