// The full 256-entry Windows-1251 table and its reverse lookup.
#include "Cp1251.h"

#include "Utf8Check.h"

#include <array>

namespace {

// Characters of bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F.
constexpr char16_t kHighHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

struct Tables {
    std::array<char16_t, 256> toUnicode{};
    // Reverse lookup for U+0000..U+2FFF, which holds every mapped character;
    // -1 marks characters without a byte.
    std::array<short, 0x3000> fromUnicode{};

    // The fill has to come before the loop: a zero left in an unmapped slot would read as byte 0
    // instead of as "no byte".
    Tables() {
        fromUnicode.fill(-1);
        for (int b = 0; b < 256; ++b) {
            // The last range is computed, since those letters run in order in both tables: 0xFF
            // gives 0x0410 + 0x3F = U+044F.
            char16_t ch = b < 0x80 ? char16_t(b) : b < 0xC0 ? kHighHalf[b - 0x80] : char16_t(0x0410 + (b - 0xC0));
            toUnicode[b] = ch;
            fromUnicode[ch] = short(b);
        }
    }
};

// Built on the first call and shared from then on; the language guarantees a single construction
// even when threads race to it.
const Tables &tables() {
    static const Tables t;
    return t;
}

} // namespace

namespace Cp1251 {

QChar toUnicode(unsigned char byte) { return QChar(tables().toUnicode[byte]); }

int fromUnicode(QChar ch) {
    const char16_t u = ch.unicode();
    // The bound equals the array's size, so surrogates and other high code units get -1 without an
    // out-of-range read.
    return u < 0x3000 ? tables().fromUnicode[u] : -1;
}

QString decode(const QByteArray &bytes) {
    const auto &map = tables().toUnicode;
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (char c : bytes) *dst++ = QChar(map[static_cast<unsigned char>(c)]);
    return out;
}

// Works per UTF-16 code unit, so a character stored as a surrogate pair comes out as two question
// marks.
QByteArray encode(QStringView text, bool *lossless) {
    QByteArray out(text.size(), Qt::Uninitialized);
    char *dst = out.data();
    bool all = true;
    for (QChar ch : text) {
        const int b = fromUnicode(ch);
        if (b < 0) all = false;
        *dst++ = b < 0 ? '?' : char(b);
    }
    if (lossless) *lossless = all;
    return out;
}

bool canEncode(QStringView text) {
    for (QChar ch : text)
        if (fromUnicode(ch) < 0) return false;
    return true;
}

// `lossless` must not be null here, unlike in encode(). A CR already in the text is copied as it
// is, so CR LF input would give CR CR LF.
QByteArray encodeUtf8CrLf(QByteArrayView utf8, bool *lossless) {
    // Never longer than the text with a CR before every LF.
    QByteArray out(utf8.size() + utf8.count('\n'), Qt::Uninitialized);
    char *dst = out.data();
    bool all = true;
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *const end = p + utf8.size();
    while (p < end) {
        if (*p < 0x80) { // most of a text: no decoding
            if (*p == '\n') *dst++ = '\r';
            *dst++ = char(*p++);
            continue;
        }
        const char32_t c = Utf8Check::nextCodePoint(p, end, false);
        // The range test precedes the narrowing to 16 bits; otherwise U+10410 would be cut to
        // U+0410 and pass for a real letter.
        const int b = c < 0x10000 ? fromUnicode(QChar(char16_t(c))) : -1;
        if (b < 0) all = false;
        *dst++ = b < 0 ? '?' : char(b);
    }
    // A multi-byte sequence shrinks to one byte, so the unused, uninitialised tail is cut off.
    out.truncate(dst - out.constData());
    *lossless = all;
    return out;
}

QByteArray decodeToUtf8Lf(QByteArrayView bytes) {
    const auto &map = tables().toUnicode;
    // At most three UTF-8 bytes a character.
    QByteArray out(bytes.size() * 3, Qt::Uninitialized);
    char *dst = out.data();
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\r') {
            *dst++ = '\n';
            // Swallows the LF of a CR LF pair, already written as one LF; the bound covers a CR
            // that ends the input.
            if (i + 1 < n && bytes[i + 1] == '\n') ++i;
        } else if (b < 0x80) {
            *dst++ = char(b);
        } else {
            const char16_t ch = map[b];
            // Two bytes reach up to U+07FF: 0xC0 is U+0410 and gives D0 90, while 0xB9 is U+2116
            // and gives E2 84 96.
            if (ch < 0x800) {
                *dst++ = char(0xC0 | (ch >> 6));
            } else {
                *dst++ = char(0xE0 | (ch >> 12));
                *dst++ = char(0x80 | ((ch >> 6) & 0x3F));
            }
            *dst++ = char(0x80 | (ch & 0x3F));
        }
    }
    out.truncate(dst - out.constData());
    return out;
}

} // namespace Cp1251
