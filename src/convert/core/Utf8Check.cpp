// Strict UTF-8 validation in one pass over the bytes.
#include "Utf8Check.h"

#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace Utf8Check {

namespace {

// Length of the well-formed sequence at `p` (1 to 4), or 0 when the byte
// starts none. `surrogates` admits ED A0..BF xx.
int sequenceLength(const unsigned char *p, const unsigned char *end, bool surrogates) {
    const unsigned char c = *p;
    if (c < 0x80) return 1;
    int extra;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF)
        extra = 1;
    else if (c == 0xE0) {
        extra = 2;
        lo = 0xA0;
    } else if (c == 0xED) {
        extra = 2;
        hi = surrogates ? 0xBF : 0x9F;
    } else if (c >= 0xE1 && c <= 0xEF)
        extra = 2;
    else if (c == 0xF0) {
        extra = 3;
        lo = 0x90;
    } else if (c == 0xF4) {
        extra = 3;
        hi = 0x8F;
    } else if (c >= 0xF1 && c <= 0xF3)
        extra = 3;
    else
        return 0;
    if (end - p <= extra) return 0;
    if (p[1] < lo || p[1] > hi) return 0;
    for (int i = 2; i <= extra; ++i)
        if ((p[i] & 0xC0) != 0x80) return 0;
    return extra + 1;
}

} // namespace

bool hasBom(const QByteArray &bytes) { return bytes.startsWith("\xEF\xBB\xBF"); }

namespace {

// Eight bytes at a time while they are ASCII and whole two-byte sequences
// (C2..DF and a continuation byte), the letters of most text that is not
// Latin; the number of bytes taken (8, or 9 when the last one starts a
// sequence), 0 when the word holds anything else. `p` is at the start of a
// character and 9 bytes are there to read. Branch-free where it can be: the
// letters and spaces of running text come in no order a predictor learns.
int scanWord(const unsigned char *p, qsizetype &multibyte) {
    constexpr quint64 kHigh = 0x8080808080808080ULL;
    quint64 w;
    std::memcpy(&w, p, 8);
    w = qFromLittleEndian(w); // byte k of the text in bits 8k..8k+7
    const quint64 high = w & kHigh;
    if (!high) return 8;
    const quint64 bit6 = (w << 1) & kHigh, bit5 = (w << 2) & kHigh;
    const quint64 lead = high & bit6, cont = high & ~bit6;
    // C0 and C1 have none of the bits 1 to 4: overlong forms.
    const quint64 someOfBits1To4 = ((w & 0x1E1E1E1E1E1E1E1EULL) + 0x7F7F7F7F7F7F7F7FULL) & kHigh;
    // Every lead byte followed by a continuation byte and no other
    // continuation byte; a lead in the last byte has its own in the ninth.
    const unsigned leadLast = unsigned(lead >> 63);
    const bool ninthFits = (p[8] & 0xC0) == 0x80;
    if ((lead & (bit5 | ~someOfBits1To4)) | ((lead << 8) ^ cont) | (leadLast & !ninthFits)) return 0;
    multibyte += qsizetype(((lead >> 7) * 0x0101010101010101ULL) >> 56); // the lead bytes
    return 8 + int(leadLast);
}

} // namespace

Stats scan(QByteArrayView bytes) {
    Stats stats;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = p + bytes.size();
    while (p < end) {
        if (end - p >= 9) {
            if (const int n = scanWord(p, stats.multibyte)) {
                p += n;
                continue;
            }
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int n = sequenceLength(p, end, false);
        if (n == 0) {
            ++stats.invalid;
            ++p;
        } else {
            ++stats.multibyte;
            p += n;
        }
    }
    return stats;
}

bool isMultibyteUtf8(const QByteArray &bytes) {
    const Stats stats = scan(bytes);
    return stats.invalid == 0 && stats.multibyte > 0;
}

bool isUtf8File(const QByteArray &bytes) {
    if (!hasBom(bytes)) return isMultibyteUtf8(bytes);
    return scan(QByteArrayView(bytes).sliced(3)).invalid == 0;
}

char32_t nextCodePoint(const unsigned char *&p, const unsigned char *end, bool surrogates) {
    const unsigned char b = *p;
    const int n = sequenceLength(p, end, surrogates);
    switch (n) {
    case 1: ++p; return b;
    case 2: p += 2; return char32_t(b & 0x1F) << 6 | (p[-1] & 0x3F);
    case 3: p += 3; return char32_t(b & 0x0F) << 12 | char32_t(p[-2] & 0x3F) << 6 | (p[-1] & 0x3F);
    case 4:
        p += 4;
        return char32_t(b & 0x07) << 18 | char32_t(p[-3] & 0x3F) << 12 | char32_t(p[-2] & 0x3F) << 6 | (p[-1] & 0x3F);
    default: ++p; return kInvalid;
    }
}

QString toString(QByteArrayView utf8, bool surrogates) {
    if (scan(utf8).invalid == 0) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        return decoder(utf8);
    }
    QString text;
    text.reserve(utf8.size());
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *const end = p + utf8.size();
    while (p < end) {
        const char32_t c = nextCodePoint(p, end, surrogates);
        if (c == kInvalid)
            text += QChar(QChar::ReplacementCharacter);
        else if (c < 0x10000)
            text += QChar(char16_t(c));
        else
            text += QChar::fromUcs4(c);
    }
    return text;
}

QByteArray fromString(QStringView text) {
    const bool surrogate = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
    if (!surrogate) return text.toUtf8();
    QByteArray out;
    out.reserve(text.size() * 3);
    const auto put3 = [&out](char16_t u) {
        out += char(0xE0 | (u >> 12));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t c = QChar::surrogateToUcs4(u, text[++i].unicode());
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            put3(u); // a BMP character, or an unpaired surrogate in generalised form
        }
    }
    return out;
}

} // namespace Utf8Check
