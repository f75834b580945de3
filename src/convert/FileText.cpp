// Decoding and encoding of document files in a few linear passes each.
#include "FileText.h"

#include "CodeChanger.h"
#include "Cp1251.h"
#include "Utf8Check.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>
#include <utility>

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

bool hasValidUtf8Bom(const QByteArray &bytes) {
    if (!Utf8Check::hasBom(bytes)) return false;
    // A mark before malformed bytes would make the UTF-8 reading lossy.
    const QByteArray rest = QByteArray::fromRawData(bytes.constData() + 3, bytes.size() - 3);
    const bool ascii = std::all_of(rest.begin(), rest.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii || Utf8Check::isMultibyteUtf8(rest);
}

bool isUtf8(const QByteArray &bytes) {
    return Utf8Check::hasBom(bytes) ? hasValidUtf8Bom(bytes) : Utf8Check::isMultibyteUtf8(bytes);
}

QString fromUtf16Le(const QByteArray &bytes) {
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(bytes.constData(), units, text.data());
    return text;
}

QByteArray toUtf16Le(const QString &text) {
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

// Text read from UTF-16 gets the repair when it can take a round trip through
// Windows-1251 bytes; anything else is already real Unicode.
QString repairedUnicode(QString text) {
    bool lossless = false;
    const QByteArray bytes = Cp1251::encode(text, &lossless);
    if (!lossless || DetectCodeTable(bytes) == 0) return text;
    return Cp1251::decode(RepairCodeTable(bytes));
}

struct BreakCounts {
    qsizetype crLf = 0, cr = 0, lf = 0;
};

// Turns every CR LF and lone CR into LF in place and counts each form.
BreakCounts unifyBreaks(QString &text) {
    BreakCounts counts;
    if (!text.contains(u'\r')) {
        counts.lf = text.count(u'\n');
        return counts;
    }
    QChar *const begin = text.data();
    const QChar *src = begin;
    const QChar *const end = begin + text.size();
    QChar *dst = begin;
    while (src < end) {
        const QChar c = *src++;
        if (c == u'\r') {
            if (src < end && *src == u'\n') {
                ++src;
                ++counts.crLf;
            } else {
                ++counts.cr;
            }
            *dst++ = u'\n';
        } else {
            counts.lf += c == u'\n';
            *dst++ = c;
        }
    }
    text.truncate(dst - begin);
    return counts;
}

// Windows-1251 bytes, first repaired through `repair` when there is one, to
// text with every CR LF and lone CR turned into LF, in one pass.
QString decodeSingleByte(const QByteArray &bytes, const std::array<unsigned char, 256> *repair,
                         BreakCounts &counts) {
    std::array<char16_t, 256> table;
    for (int b = 0; b < 256; ++b) table[b] = Cp1251::toUnicode(repair ? (*repair)[b] : b).unicode();

    QString text(bytes.size(), Qt::Uninitialized);
    const auto *src = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *const end = src + bytes.size();
    char16_t *const begin = reinterpret_cast<char16_t *>(text.data());
    char16_t *dst = begin;
    while (src < end) {
        const unsigned char b = *src++;
        if (b == '\r') {
            if (src < end && *src == '\n') {
                ++src;
                ++counts.crLf;
            } else {
                ++counts.cr;
            }
            *dst++ = u'\n';
        } else {
            counts.lf += b == '\n';
            *dst++ = table[b];
        }
    }
    text.truncate(dst - begin);
    return text;
}

LineBreak breakForm(const BreakCounts &counts, TextEncoding encoding) {
    const bool crLf = counts.crLf > 0, cr = counts.cr > 0, lf = counts.lf > 0;
    if (cr && !crLf && !lf) return LineBreak::Cr;
    if (lf && !crLf && !cr) return LineBreak::Lf;
    if (!crLf && !cr && !lf)
        return encoding == TextEncoding::Utf8 || encoding == TextEncoding::Utf8Bom ? LineBreak::Lf
                                                                                   : LineBreak::CrLf;
    return LineBreak::CrLf;
}

// The body with each LF written in the break form and the final break added.
// Works on QString and on byte strings of single-byte or UTF-8 text, where an
// LF byte is always a line break.
template <typename Str>
Str withBreaks(Str body, LineBreak form, bool endsWithBreak) {
    using Char = std::remove_cv_t<std::remove_pointer_t<decltype(body.constData())>>;
    if (endsWithBreak) body.append(Char(u'\n'));
    if (form == LineBreak::Lf) return body;
    if (form == LineBreak::Cr) return body.replace(Char(u'\n'), Char(u'\r'));

    const qsizetype breaks = body.count(Char(u'\n'));
    if (breaks == 0) return body;
    Str out(body.size() + breaks, Qt::Uninitialized);
    Char *dst = out.data();
    for (const Char c : std::as_const(body)) {
        if (c == Char(u'\n')) *dst++ = Char(u'\r');
        *dst++ = c;
    }
    return out;
}

// Byte of every character below U+3000, which holds all of Windows-1251; -1
// for characters it lacks.
const std::array<short, 0x3000> &windowsBytes() {
    static const std::array<short, 0x3000> table = [] {
        std::array<short, 0x3000> t;
        t.fill(-1);
        for (int b = 0; b < 256; ++b) t[Cp1251::toUnicode(b).unicode()] = short(b);
        return t;
    }();
    return table;
}

// The Windows-1251 bytes of the text with its breaks in `form`, in one pass;
// nothing when a character has no byte.
std::optional<QByteArray> encodeSingleByte(const QString &text, LineBreak form, bool endsWithBreak) {
    const qsizetype breaks = text.count(u'\n') + (endsWithBreak ? 1 : 0);
    QByteArray out(text.size() + (endsWithBreak ? 1 : 0) + (form == LineBreak::CrLf ? breaks : 0),
                   Qt::Uninitialized);
    const auto &table = windowsBytes();
    char *dst = out.data();
    auto putBreak = [&] {
        if (form != LineBreak::Lf) *dst++ = '\r';
        if (form != LineBreak::Cr) *dst++ = '\n';
    };
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u'\n') {
            putBreak();
            continue;
        }
        const short b = u < table.size() ? table[u] : -1;
        if (b < 0) return std::nullopt;
        *dst++ = char(b);
    }
    if (endsWithBreak) putBreak();
    return out;
}

} // namespace

FileText decodeFile(const QByteArray &bytes, bool useUnicode) {
    FileText doc;
    BreakCounts breaks;
    if (useUnicode) {
        doc.encoding = TextEncoding::Utf16Le;
        doc.text = repairedUnicode(fromUtf16Le(bytes));
        breaks = unifyBreaks(doc.text);
    } else if (isUtf8(bytes)) {
        const bool bom = Utf8Check::hasBom(bytes);
        const qsizetype skip = bom ? 3 : 0;
        doc.encoding = bom ? TextEncoding::Utf8Bom : TextEncoding::Utf8;
        doc.text = QString::fromUtf8(bytes.constData() + skip, bytes.size() - skip);
        breaks = unifyBreaks(doc.text);
    } else {
        doc.encoding = TextEncoding::Cp1251;
        doc.text = decodeSingleByte(bytes, RepairTable(DetectCodeTable(bytes)), breaks);
    }

    doc.lineBreak = breakForm(breaks, doc.encoding);
    doc.endsWithBreak = doc.text.endsWith(u'\n');
    if (doc.endsWithBreak) doc.text.chop(1);
    return doc;
}

QByteArray encodeFile(const FileText &doc, bool *fellBackToUtf8) {
    if (fellBackToUtf8) *fellBackToUtf8 = false;
    switch (doc.encoding) {
    case TextEncoding::Utf16Le:
        return toUtf16Le(withBreaks(doc.text, doc.lineBreak, doc.endsWithBreak));
    case TextEncoding::Utf8:
        return withBreaks(doc.text.toUtf8(), doc.lineBreak, doc.endsWithBreak);
    case TextEncoding::Utf8Bom:
        return kUtf8Bom + withBreaks(doc.text.toUtf8(), doc.lineBreak, doc.endsWithBreak);
    case TextEncoding::Cp1251:
        break;
    }
    if (auto bytes = encodeSingleByte(doc.text, doc.lineBreak, doc.endsWithBreak)) return *std::move(bytes);
    if (fellBackToUtf8) *fellBackToUtf8 = true;
    return withBreaks(doc.text.toUtf8(), doc.lineBreak, doc.endsWithBreak);
}
