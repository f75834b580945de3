// Reversible path bytes and the system's error texts.
#include "NativePath.h"

#include <cstring>

namespace NativePath {

namespace {

// Bytes below 0x80 are valid by themselves, so the sum stays within U+DC80..U+DCFF: 0xE9 becomes
// U+DCE9.
constexpr char16_t kEscapeBase = 0xDC00;

// Length of the valid UTF-8 sequence at `p` (at most `left` bytes), or 0.
// Overlong forms, surrogates and values above U+10FFFF are not valid.
int validSequence(const unsigned char *p, qsizetype left, char32_t *cp) {
    const unsigned char b = p[0];
    int len = 0;
    char32_t value = 0, min = 0;
    if (b < 0x80) {
        *cp = b;
        return 1;
    }
    // 0xC0 and 0xC1 could begin only overlong forms, and 0x80..0xBF only continue a sequence; both
    // end in the 0 below.
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        value = b & 0x1F;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        value = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        value = b & 0x07;
        min = 0x10000;
    } else
        return 0;
    // Checked before the loop, which would otherwise read past the buffer when a name ends in
    // mid-sequence.
    if (left < len) return 0;
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        value = (value << 6) | (p[i] & 0x3F);
    }
    // Accepting these would break the round trip: ED B2 80 gives 0xDC80, which encode() would
    // write as the single byte 0x80.
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *cp = value;
    return len;
}

} // namespace

QString decode(QByteArrayView bytes) {
    QString out;
    out.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t cp = 0;
        const int len = validSequence(p + i, bytes.size() - i, &cp);
        if (len == 0) {
            out += QChar(char16_t(kEscapeBase + p[i]));
            // Only one byte is passed over, so a valid sequence right after it is still found: C3
            // 41 gives U+DCC3, then "A".
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out += QChar(QChar::highSurrogate(cp));
            out += QChar(QChar::lowSurrogate(cp));
        } else {
            out += QChar(char16_t(cp));
        }
        i += len;
    }
    return out;
}

QByteArray encode(const QString &path) {
    QByteArray out;
    out.reserve(path.size());
    qsizetype plainStart = 0;
    const auto flushPlain = [&](qsizetype end) {
        if (end > plainStart) out += QStringView(path).mid(plainStart, end - plainStart).toUtf8();
    };
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t u = path.at(i).unicode();
        // After a high surrogate the unit is half of a real character, not an escaped byte:
        // U+10080 is D800 DC80.
        const bool pairedLow = i > 0 && path.at(i - 1).isHighSurrogate();
        if (u >= 0xDC80 && u <= 0xDCFF && !pairedLow) {
            flushPlain(i);
            out += char(u - kEscapeBase);
            plainStart = i + 1;
        }
    }
    flushPlain(path.size());
    return out;
}

QByteArray folderOf(const QByteArray &path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    // Here left(0) would give an empty name instead of the root.
    if (slash == 0) return QByteArrayLiteral("/");
    return path.left(slash);
}

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace NativePath
