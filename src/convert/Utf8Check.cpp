// Strict UTF-8 validation in one pass over the bytes.
#include "Utf8Check.h"

#include <QStringDecoder>
#include <algorithm>

namespace Utf8Check {

bool hasBom(const QByteArray &bytes) { return bytes.startsWith("\xEF\xBB\xBF"); }

bool isMultibyteUtf8(const QByteArray &bytes) {
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = p + bytes.size();
    bool multibyte = false;
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) { ++p; continue; }
        int extra;
        // The second byte carries the strict rules. After E0 it starts at A0, because E0 9F BF
        // would be an overlong U+07FF; after ED it ends at 9F, because ED A0 80 would be the
        // surrogate U+D800.
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) extra = 1;
        else if (c == 0xE0) { extra = 2; lo = 0xA0; }
        else if (c == 0xED) { extra = 2; hi = 0x9F; }
        else if (c >= 0xE1 && c <= 0xEF) extra = 2;
        else if (c == 0xF0) { extra = 3; lo = 0x90; }
        else if (c == 0xF4) { extra = 3; hi = 0x8F; }
        else if (c >= 0xF1 && c <= 0xF3) extra = 3;
        else return false;
        // The lead byte and `extra` more must remain. E2 82 at the end has extra = 2 and two bytes
        // left, so it fails before p[2] is read.
        if (end - p <= extra) return false;
        if (p[1] < lo || p[1] > hi) return false;
        for (int i = 2; i <= extra; ++i)
            if ((p[i] & 0xC0) != 0x80) return false;
        p += extra + 1;
        multibyte = true;
    }
    return multibyte;
}

bool isUtf8File(const QByteArray &bytes) {
    if (!hasBom(bytes)) return isMultibyteUtf8(bytes);
    // fromRawData copies nothing: `rest` borrows the memory of `bytes` and must not outlive it.
    const QByteArray rest = QByteArray::fromRawData(bytes.constData() + 3, bytes.size() - 3);
    const bool ascii = std::all_of(rest.begin(), rest.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // A file holding the mark alone leaves `rest` empty, which passes as ASCII and so counts as
    // UTF-8.
    return ascii || isMultibyteUtf8(rest);
}

QString toString(QByteArrayView utf8) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(utf8);
}

} // namespace Utf8Check
