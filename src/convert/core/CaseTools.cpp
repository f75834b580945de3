// Letter-case conversions through the fixed case table and the locale.
#include "CaseTools.h"

#include "Cp1251.h"

#include <QLocale>

#include <array>

namespace CaseTools {

namespace {

// Every letter of the fixed table lies below U+0460.
constexpr char16_t kTableEnd = 0x0460;

struct CaseTable {
    std::array<char16_t, kTableEnd> toUpper{};
    std::array<char16_t, kTableEnd> toLower{};

    CaseTable() {
        static constexpr char16_t kLower[] = u"абвгдеёжзийклмнопрстуфхцчшщъыьэюяabcdefghijklmnopqrstuvwxyz";
        static constexpr char16_t kUpper[] = u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯABCDEFGHIJKLMNOPQRSTUVWXYZ";
        static_assert(std::size(kLower) == 60 && std::size(kUpper) == 60);
        for (char16_t c = 0; c < kTableEnd; ++c) toUpper[c] = toLower[c] = c;
        for (std::size_t i = 0; i + 1 < std::size(kLower); ++i) {
            toUpper[kLower[i]] = kUpper[i];
            toLower[kUpper[i]] = kLower[i];
        }
    }
};

const CaseTable &caseTable() {
    static const CaseTable table;
    return table;
}

QChar tableUpper(QChar ch) {
    const char16_t u = ch.unicode();
    return u < kTableEnd ? QChar(caseTable().toUpper[u]) : ch;
}

QChar tableLower(QChar ch) {
    const char16_t u = ch.unicode();
    return u < kTableEnd ? QChar(caseTable().toLower[u]) : ch;
}

bool inLowerRow(QChar ch) { return tableUpper(ch) != ch; }
bool inUpperRow(QChar ch) { return tableLower(ch) != ch; }

// The Russian locale's upper case of every Windows-1251 character, kept only
// where it is again one Windows-1251 character (µ, for one, would become a
// Greek capital the code page lacks).
struct LocaleUpperTable {
    std::array<QChar, 256> upper{};

    LocaleUpperTable() {
        const QLocale russian(QLocale::Russian, QLocale::Russia);
        for (int b = 0; b < 256; ++b) {
            const QChar ch = Cp1251::toUnicode(static_cast<unsigned char>(b));
            const QString up = russian.toUpper(QString(ch));
            const bool usable = up.size() == 1 && Cp1251::fromUnicode(up.at(0)) >= 0;
            upper[b] = usable ? up.at(0) : ch;
        }
    }
};

template <typename Map> QString mapChars(QStringView text, Map map) {
    QString out(text.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (QChar ch : text) *dst++ = map(ch);
    return out;
}

// Maps every character of the table's range in UTF-8 text: ASCII and the
// two-byte sequences, whose letters map to letters of the same length. A
// continuation or a longer sequence's lead byte is never one of these, so a
// byte at a time is enough to skip the rest. `first` maps the first
// character, `rest` the others.
template <typename First, typename Rest> QByteArray mapUtf8(QByteArrayView utf8, First first, Rest rest) {
    QByteArray out(utf8.data(), utf8.size());
    auto *const begin = reinterpret_cast<unsigned char *>(out.data());
    const unsigned char *const end = begin + out.size();
    unsigned char *p = begin;
    const auto map = [&](QChar ch) { return p == begin ? first(ch) : rest(ch); };
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            *p = static_cast<unsigned char>(map(QChar(b)).unicode());
            ++p;
        } else if (b >= 0xC2 && b <= 0xDF && p + 1 < end && (p[1] & 0xC0) == 0x80) {
            const char16_t to = map(QChar(char16_t(((b & 0x1F) << 6) | (p[1] & 0x3F)))).unicode();
            p[0] = static_cast<unsigned char>(0xC0 | (to >> 6));
            p[1] = static_cast<unsigned char>(0x80 | (to & 0x3F));
            p += 2;
        } else {
            ++p;
        }
    }
    return out;
}

QChar invertedCase(QChar ch) {
    const QChar up = tableUpper(ch);
    return up != ch ? up : tableLower(ch);
}

qsizetype firstNonSpace(const QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) != u' ') return i;
    return -1;
}

void upperAt(QString &text, qsizetype pos) { text[pos] = localeUpper(text.at(pos)); }

} // namespace

bool RandomCaseGenerator::nextBit() {
    m_state = m_state * 134775813u + 1u;
    return (m_state >> 31) != 0;
}

QChar localeUpper(QChar ch) {
    static const LocaleUpperTable table;
    const int b = Cp1251::fromUnicode(ch);
    return b < 0 ? ch : table.upper[b];
}

QString upperCase(QStringView text) { return mapChars(text, tableUpper); }

QString lowerCase(QStringView text) { return mapChars(text, tableLower); }

QString invertCase(QStringView text) { return mapChars(text, invertedCase); }

QByteArray upperCaseUtf8(QByteArrayView utf8) { return mapUtf8(utf8, tableUpper, tableUpper); }

QByteArray lowerCaseUtf8(QByteArrayView utf8) { return mapUtf8(utf8, tableLower, tableLower); }

QByteArray invertCaseUtf8(QByteArrayView utf8) { return mapUtf8(utf8, invertedCase, invertedCase); }

QByteArray fromFirstUpUtf8(QByteArrayView utf8) { return mapUtf8(utf8, tableUpper, tableLower); }

QString randomCase(QStringView text, RandomCaseGenerator &generator) {
    return mapChars(text, [&generator](QChar ch) {
        const bool bit = generator.nextBit();
        if (!bit && inLowerRow(ch)) return tableUpper(ch);
        if (bit && inUpperRow(ch)) return tableLower(ch);
        return ch;
    });
}

QString fromFirstUp(QStringView text) {
    QString out = lowerCase(text);
    if (!out.isEmpty()) out[0] = tableUpper(text.at(0));
    return out;
}

QString everyWordFirstUp(QStringView text) {
    QString out = text.toString();
    const qsizetype first = firstNonSpace(out);
    if (first < 0) return out;
    upperAt(out, first);
    for (qsizetype k = first; k + 1 < out.size(); ++k)
        if (out.at(k) == u' ' && out.at(k + 1) != u' ') upperAt(out, k + 1);
    return out;
}

QString everyFrazeFirstUp(QStringView text) {
    QString out = text.toString();
    const qsizetype first = firstNonSpace(out);
    if (first < 0) return out;
    upperAt(out, first);
    const qsizetype last = out.size() - 1;
    for (qsizetype k = first; k <= last; ++k) {
        if (out.at(k) != u'.' || k == last) continue;
        qsizetype j = k + 1;
        while (j < last && out.at(j) == u' ') ++j;
        upperAt(out, j);
        k = j; // the walk goes on behind j, so a full stop at j ends no phrase
    }
    return out;
}

} // namespace CaseTools
