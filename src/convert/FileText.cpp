// Decoding and encoding of document files in a few linear passes each.
#include "FileText.h"

#include "CodeChanger.h"
#include "Cp1251.h"
#include "Utf8Check.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>

namespace {

// Reads file bytes into text whose breaks are all LF, and writes such text back. The original
// encoding, break form and final break are kept beside the text so that writing can restore them.
// decodeFile and encodeFile work on a whole QString; decodeFileToUtf8 and encodeUtf8Text do the
// same for UTF-8 text, mostly in pieces passed to a sink or a write function. UTF-16 is read only
// when the caller asks for it; otherwise the bytes are taken as UTF-8 if they pass the check, else
// as Windows-1251 with a possible repair. Text that does not fit Windows-1251 is written as UTF-8
// and flagged.
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

QString fromUtf16Le(const QByteArray &bytes) {
    // The division drops an odd last byte: 5 bytes give 2 units. A byte-order mark still present
    // in the bytes becomes an ordinary first character, and toUtf16Le writes it back as one.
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
    // One character without a Windows-1251 byte is enough to skip the repair, since the trip
    // through bytes would lose it. A detection result of 0 means there is nothing to repair.
    if (!lossless || DetectCodeTable(bytes) == 0) return text;
    return Cp1251::decode(RepairCodeTable(bytes));
}

// A CR LF pair counts once in crLf and not again in cr or lf.
struct BreakCounts {
    qsizetype crLf = 0, cr = 0, lf = 0;
};

// Turns every CR LF and lone CR into LF in place and counts each form.
BreakCounts unifyBreaks(QString &text) {
    BreakCounts counts;
    // Without a CR the text is already in its final form, so it is counted and left unwritten.
    if (!text.contains(u'\r')) {
        counts.lf = text.count(u'\n');
        return counts;
    }
    // Reading and writing share one buffer. This works because a step writes one character for one
    // or two read, so dst cannot pass src. For "a\r\nb\rc\n" the result is "a\nb\nc\n" with one
    // break of each form, and 7 characters become 6.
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
    // Repair and decoding are folded into one table, so the loop needs a single lookup per byte. A
    // null repair means the bytes are taken as they are.
    for (int b = 0; b < 256; ++b) table[b] = Cp1251::toUnicode(repair ? (*repair)[b] : b).unicode();

    // The byte count is an upper limit, since a byte gives at most one character and a CR LF pair
    // gives one for two. The truncate at the end removes the surplus.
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
    // Only an unmixed file keeps CR or LF. Three CR LF and one LF give CrLf, so a mixed file is
    // written back in one form. A file without breaks takes LF for UTF-8 and CR LF otherwise.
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
    // The final break is added as a plain LF first, so the steps below convert it together with
    // the others.
    if (endsWithBreak) body.append(Char(u'\n'));
    if (form == LineBreak::Lf) return body;
    if (form == LineBreak::Cr) return body.replace(Char(u'\n'), Char(u'\r'));

    const qsizetype breaks = body.count(Char(u'\n'));
    if (breaks == 0) return body;
    // Grows by one for each LF: "a\nb\n" has 4 characters and 2 breaks and becomes 6 with CR LF.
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
    // Built once, on first use. The element type is short because it must hold 0 to 255 and also
    // -1. The Cyrillic capital A, U+0410, is found at index 0x410 with the value 0xC0.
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
    // The size is exact, so nothing is truncated later. For "a\nb" with a final break in CR LF
    // form it is 3 + 1 + 2 = 6 bytes.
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
        // The range test comes before the lookup; surrogates and other units from U+3000 up count
        // as having no byte.
        const short b = u < table.size() ? table[u] : -1;
        if (b < 0) return std::nullopt;
        *dst++ = char(b);
    }
    if (endsWithBreak) putBreak();
    return out;
}

// ---- piecewise reading and writing ------------------------------------------

constexpr qsizetype kPiece = 256 * 1024;

// Breaks inside a body of single-byte or UTF-8 text.
BreakCounts countBreaks(QByteArrayView body) {
    BreakCounts counts;
    const char *p = body.data();
    const char *const end = p + body.size();
    // This first counts the LF of CR LF pairs too; they are subtracted at the end. "\r\n\n\r"
    // starts with lf = 2 and ends with one of each form.
    counts.lf = std::count(p, end, '\n');
    while (p < end && (p = static_cast<const char *>(std::memchr(p, '\r', end - p)))) {
        ++p;
        if (p < end && *p == '\n') ++counts.crLf;
        else ++counts.cr;
    }
    counts.lf -= counts.crLf;
    return counts;
}

// Bytes of the break that ends the last line (0, 1 or 2), counted into `counts`.
qsizetype takeFinalBreak(QByteArrayView body, BreakCounts &counts) {
    // CR LF must be tested before LF, or its CR would be left at the end of the body. One break is
    // taken at most, so "a\n\n" keeps an empty last line.
    if (body.endsWith("\r\n")) {
        ++counts.crLf;
        return 2;
    }
    if (body.endsWith('\n')) {
        ++counts.lf;
        return 1;
    }
    if (body.endsWith('\r')) {
        ++counts.cr;
        return 1;
    }
    return 0;
}

struct Utf8Char {
    char bytes[3];
    unsigned char size;
};

// The UTF-8 form of every byte's Windows-1251 character, after the repair.
std::array<Utf8Char, 256> singleByteUtf8(const std::array<unsigned char, 256> *repair) {
    std::array<Utf8Char, 256> table;
    for (int b = 0; b < 256; ++b) {
        // All these characters lie below U+3000, so three bytes are enough. U+0410 takes the
        // two-byte branch and gives D0 90; the euro sign U+20AC takes the last one and gives E2 82
        // AC.
        const char16_t u = Cp1251::toUnicode(repair ? (*repair)[b] : b).unicode();
        Utf8Char &c = table[b];
        if (u < 0x80) {
            c = {{char(u), 0, 0}, 1};
        } else if (u < 0x800) {
            c = {{char(0xC0 | (u >> 6)), char(0x80 | (u & 0x3F)), 0}, 2};
        } else {
            c = {{char(0xE0 | (u >> 12)), char(0x80 | ((u >> 6) & 0x3F)), char(0x80 | (u & 0x3F))}, 3};
        }
    }
    return table;
}

// Single-byte text to UTF-8 with CR LF and lone CR turned into LF.
void appendSingleByte(QByteArrayView body, qsizetype offset, const std::array<Utf8Char, 256> &table,
                      Utf8Sink &sink) {
    // Computes the output size before converting: occurrences of each byte times its UTF-8 width,
    // less one for each CR LF. The bytes C0 0D 0A, unrepaired, give 2 + 1 + 1 - 1 = 3.
    std::array<qsizetype, 256> histogram{};
    for (const char c : body) ++histogram[static_cast<unsigned char>(c)];
    qsizetype size = -countBreaks(body).crLf;
    for (int b = 0; b < 256; ++b) size += histogram[b] * table[b].size;
    sink.reserve(size);

    // The loop tests the limit before a character, and the copy is always 3 bytes wide, so the
    // last one may run past the limit into the spare room.
    QByteArray buffer(kPiece + 3, Qt::Uninitialized);
    char *const first = buffer.data();
    char *const limit = first + kPiece;
    const auto *const begin = reinterpret_cast<const unsigned char *>(body.data());
    const auto *const end = begin + body.size();
    const unsigned char *src = begin;
    while (src < end) {
        char *dst = first;
        while (src < end && dst < limit) {
            const unsigned char b = *src++;
            if (b == '\r') {
                // Looks ahead in the whole body, not in the piece, so a pair at the edge of a
                // piece is still joined.
                if (src < end && *src == '\n') ++src;
                *dst++ = '\n';
            } else {
                const Utf8Char &c = table[b];
                std::memcpy(dst, c.bytes, 3); // the spare bytes are overwritten next
                dst += c.size;
            }
        }
        sink.append(QByteArrayView(first, dst - first), offset + (src - begin));
    }
}

// UTF-8 text as it is, with CR LF and lone CR turned into LF.
void appendUtf8(QByteArrayView body, qsizetype offset, const BreakCounts &bodyBreaks, Utf8Sink &sink) {
    sink.reserve(body.size() - bodyBreaks.crLf);
    const char *const begin = body.data();
    const char *const end = begin + body.size();
    const char *src = begin;
    // With no CR the source bytes go to the sink directly, without a buffer. The cut is by byte
    // count, so a multi-byte character may lie across two pieces and the sink has to join them as
    // bytes.
    if (bodyBreaks.crLf == 0 && bodyBreaks.cr == 0) {
        for (; src < end; src += std::min<qsizetype>(kPiece, end - src))
            sink.append(QByteArrayView(src, std::min<qsizetype>(kPiece, end - src)), offset + (src - begin));
        return;
    }
    QByteArray buffer(kPiece + 1, Qt::Uninitialized);
    char *const first = buffer.data();
    char *const limit = first + kPiece;
    while (src < end) {
        char *dst = first;
        while (src < end && dst < limit) {
            // The run is bounded by both the room left in the buffer and the input left.
            // Everything up to the next CR is copied in one block; the check for a following LF
            // then looks past stop, up to the end of the body.
            const char *const stop = src + std::min<qsizetype>(limit - dst, end - src);
            const auto *cr = static_cast<const char *>(std::memchr(src, '\r', stop - src));
            const char *const runEnd = cr ? cr : stop;
            std::memcpy(dst, src, runEnd - src);
            dst += runEnd - src;
            src = runEnd;
            if (cr) {
                ++src;
                if (src < end && *src == '\n') ++src;
                *dst++ = '\n';
            }
        }
        sink.append(QByteArrayView(first, dst - first), offset + (src - begin));
    }
}

// Decoded UTF-16 text in UTF-8 pieces that never split a surrogate pair.
void appendUnicode(const QString &text, qsizetype consumed, Utf8Sink &sink) {
    auto forEachPiece = [&](auto &&take) {
        for (qsizetype at = 0; at < text.size();) {
            qsizetype n = std::min(kPiece, text.size() - at);
            // A high surrogate at the cut is left for the next piece, because toUtf8 on half a
            // pair could not produce the character.
            if (at + n < text.size() && text.at(at + n - 1).isHighSurrogate()) --n;
            take(QStringView(text).mid(at, n));
            at += n;
        }
    };
    qsizetype size = 0;
    // The text is converted twice, first for the size and then for the output, so that no more
    // than one converted piece is held here at a time.
    forEachPiece([&](QStringView piece) { size += piece.toUtf8().size(); });
    sink.reserve(size);
    forEachPiece([&](QStringView piece) { sink.append(piece.toUtf8(), consumed); });
}

// The code point at `p` of well-formed UTF-8, moving past it.
char32_t nextCodePoint(const unsigned char *&p) {
    // Makes no bounds check, so the input must be valid UTF-8; encodeUtf8Text tests that before
    // any writer runs. The lead byte decides the length: D0 90 gives 0x10 << 6 | 0x10 = 0x410.
    const unsigned char b = *p++;
    if (b < 0x80) return b;
    if (b < 0xE0) return char32_t(b & 0x1F) << 6 | (*p++ & 0x3F);
    if (b < 0xF0) {
        const char32_t c = char32_t(b & 0x0F) << 12 | char32_t(p[0] & 0x3F) << 6 | (p[1] & 0x3F);
        p += 2;
        return c;
    }
    const char32_t c = char32_t(b & 0x07) << 18 | char32_t(p[0] & 0x3F) << 12 | char32_t(p[1] & 0x3F) << 6
                       | (p[2] & 0x3F);
    p += 3;
    return c;
}

using ByteWriter = std::function<bool(QByteArrayView)>;

// Runs `put(src, dst)` over the UTF-8 text, each call writing the output of
// one character (at most `widest` bytes), and writes the output in pieces.
template <typename Put>
bool writePieces(QByteArrayView utf8, qsizetype widest, const ByteWriter &write, Put put) {
    // A character may start just below the limit, so the buffer has room for one more of the
    // widest output. Passing too small a `widest` would let put write past the end.
    QByteArray buffer(kPiece + widest, Qt::Uninitialized);
    char *const first = buffer.data();
    char *const limit = first + kPiece;
    const auto *src = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *const end = src + utf8.size();
    while (src < end) {
        char *dst = first;
        while (src < end && dst < limit) put(src, dst);
        // The first failed write stops the run. Empty text makes no call and counts as success.
        if (!write(QByteArrayView(first, dst - first))) return false;
    }
    return true;
}

QByteArrayView breakBytes(LineBreak form) {
    return form == LineBreak::CrLf ? QByteArrayView("\r\n") : form == LineBreak::Cr ? QByteArrayView("\r")
                                                                                    : QByteArrayView("\n");
}

bool writeUtf8(QByteArrayView utf8, LineBreak form, bool endsWithBreak, const ByteWriter &write) {
    const QByteArrayView lineBreak = breakBytes(form);
    bool ok = true;
    // When no break has to change, the whole text goes out in one write, and empty text in none.
    if (form == LineBreak::Lf || !utf8.contains('\n')) {
        ok = utf8.isEmpty() || write(utf8);
    } else {
        ok = writePieces(utf8, 2, write, [&](const unsigned char *&src, char *&dst) {
            const unsigned char b = *src++;
            if (b != '\n') {
                *dst++ = char(b);
                return;
            }
            std::memcpy(dst, lineBreak.data(), lineBreak.size());
            dst += lineBreak.size();
        });
    }
    return ok && (!endsWithBreak || write(lineBreak));
}

// Scans the whole text before anything is written, because bytes already handed to the writer
// could not be taken back for the UTF-8 fallback.
bool fitsSingleByte(QByteArrayView utf8) {
    const auto &table = windowsBytes();
    const auto *src = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *const end = src + utf8.size();
    while (src < end) {
        if (*src < 0x80) { // ASCII is all in the table
            ++src;
            continue;
        }
        const char32_t c = nextCodePoint(src);
        if (c >= table.size() || table[c] < 0) return false;
    }
    return true;
}

// Requires that fitsSingleByte has accepted the text; the lookup below checks neither the range
// nor for -1.
bool writeSingleByte(QByteArrayView utf8, LineBreak form, bool endsWithBreak, const ByteWriter &write) {
    const QByteArrayView lineBreak = breakBytes(form);
    const auto &table = windowsBytes();
    return writePieces(utf8, 2, write, [&](const unsigned char *&src, char *&dst) {
               const char32_t c = nextCodePoint(src);
               if (c == u'\n') {
                   std::memcpy(dst, lineBreak.data(), lineBreak.size());
                   dst += lineBreak.size();
               } else {
                   *dst++ = char(table[c]);
               }
           })
           && (!endsWithBreak || write(lineBreak));
}

bool writeUtf16Le(QByteArrayView utf8, LineBreak form, bool endsWithBreak, const ByteWriter &write) {
    // Output is at most 4 bytes per character, reached by CR LF and by a surrogate pair, which is
    // the width given to writePieces. U+1F600, for example, becomes the units D83D DE00.
    auto putUnit = [](char *&dst, char16_t u) {
        qToLittleEndian(u, dst);
        dst += 2;
    };
    auto putBreak = [&](char *&dst) {
        if (form != LineBreak::Lf) putUnit(dst, u'\r');
        if (form != LineBreak::Cr) putUnit(dst, u'\n');
    };
    // Decoded by hand: a mark at the start of a piece is a character here.
    const bool ok = writePieces(utf8, 4, write, [&](const unsigned char *&src, char *&dst) {
        const char32_t c = nextCodePoint(src);
        if (c == u'\n') {
            putBreak(dst);
        } else if (c < 0x10000) {
            putUnit(dst, char16_t(c));
        } else {
            putUnit(dst, QChar::highSurrogate(c));
            putUnit(dst, QChar::lowSurrogate(c));
        }
    });
    if (!ok || !endsWithBreak) return ok;
    char finalBreak[4];
    char *end = finalBreak;
    putBreak(end);
    return write(QByteArrayView(finalBreak, end - finalBreak));
}

} // namespace

FileText decodeFile(const QByteArray &bytes, bool useUnicode) {
    FileText doc;
    BreakCounts breaks;
    if (useUnicode) {
        doc.encoding = TextEncoding::Utf16Le;
        doc.text = repairedUnicode(fromUtf16Le(bytes));
        // Breaks are unified after the repair, on the text that is kept.
        breaks = unifyBreaks(doc.text);
    } else if (Utf8Check::isUtf8File(bytes)) {
        const bool bom = Utf8Check::hasBom(bytes);
        const qsizetype skip = bom ? 3 : 0;
        doc.encoding = bom ? TextEncoding::Utf8Bom : TextEncoding::Utf8;
        doc.text = Utf8Check::toString(QByteArrayView(bytes).sliced(skip));
        breaks = unifyBreaks(doc.text);
    } else {
        doc.encoding = TextEncoding::Cp1251;
        doc.text = decodeSingleByte(bytes, RepairTable(DetectCodeTable(bytes)), breaks);
    }

    // The form is settled before the final break is cut off, so a file whose single break is at
    // its end still keeps that form.
    doc.lineBreak = breakForm(breaks, doc.encoding);
    doc.endsWithBreak = doc.text.endsWith(u'\n');
    if (doc.endsWithBreak) doc.text.chop(1);
    return doc;
}

QByteArray encodeFile(const FileText &doc, bool *fellBackToUtf8) {
    if (fellBackToUtf8) *fellBackToUtf8 = false;
    switch (doc.encoding) {
    case TextEncoding::Utf16Le:
        // Breaks are put in before the conversion to bytes, because in UTF-16 a byte 0A can be
        // half of another character, such as U+010A.
        return toUtf16Le(withBreaks(doc.text, doc.lineBreak, doc.endsWithBreak));
    case TextEncoding::Utf8:
        return withBreaks(doc.text.toUtf8(), doc.lineBreak, doc.endsWithBreak);
    case TextEncoding::Utf8Bom:
        return kUtf8Bom + withBreaks(doc.text.toUtf8(), doc.lineBreak, doc.endsWithBreak);
    case TextEncoding::Cp1251:
        break;
    }
    // No result means some character has no Windows-1251 byte. The text is then written as UTF-8
    // without a mark, and doc.encoding stays unchanged, so the flag is the caller's sign of it.
    if (auto bytes = encodeSingleByte(doc.text, doc.lineBreak, doc.endsWithBreak)) return *std::move(bytes);
    if (fellBackToUtf8) *fellBackToUtf8 = true;
    return withBreaks(doc.text.toUtf8(), doc.lineBreak, doc.endsWithBreak);
}

FileText decodeFileToUtf8(QByteArrayView bytes, bool useUnicode, Utf8Sink &sink) {
    if (useUnicode) {
        // fromRawData wraps the caller's bytes without copying, so they must stay alive during the
        // call. This path decodes the whole text first; it is then cleared, as the sink has
        // received it.
        FileText doc = decodeFile(QByteArray::fromRawData(bytes.data(), bytes.size()), true);
        appendUnicode(doc.text, bytes.size(), sink);
        doc.text = QString();
        return doc;
    }
    const QByteArray whole = QByteArray::fromRawData(bytes.data(), bytes.size());
    FileText doc;
    const bool utf8 = Utf8Check::isUtf8File(whole);
    const qsizetype skip = utf8 && Utf8Check::hasBom(whole) ? 3 : 0;
    doc.encoding = !utf8 ? TextEncoding::Cp1251 : skip ? TextEncoding::Utf8Bom : TextEncoding::Utf8;
    QByteArrayView body = bytes.sliced(skip);
    BreakCounts breaks;
    // The final break is taken off before the body is counted, so it does not reach the sink. Its
    // count stays in `breaks` and is joined with the body's counts below, before the break form is
    // chosen.
    const qsizetype finalBreak = takeFinalBreak(body, breaks);
    doc.endsWithBreak = finalBreak > 0;
    body.chop(finalBreak);
    const BreakCounts bodyBreaks = countBreaks(body);
    if (utf8) {
        appendUtf8(body, skip, bodyBreaks, sink);
    } else {
        // Detection looks at all the bytes, final break included, as decodeFile does, so both
        // readings choose the same repair.
        appendSingleByte(body, 0, singleByteUtf8(RepairTable(DetectCodeTable(bytes))), sink);
    }
    breaks.crLf += bodyBreaks.crLf;
    breaks.cr += bodyBreaks.cr;
    breaks.lf += bodyBreaks.lf;
    doc.lineBreak = breakForm(breaks, doc.encoding);
    return doc;
}

bool encodeUtf8Text(QByteArrayView utf8, TextEncoding encoding, LineBreak lineBreak, bool endsWithBreak,
                    const std::function<bool(QByteArrayView)> &write, bool *fellBackToUtf8) {
    if (fellBackToUtf8) *fellBackToUtf8 = false;
    if (!utf8.isValidUtf8()) { // rare: malformed bytes take the whole-text reading
        const FileText doc{Utf8Check::toString(utf8), encoding, lineBreak, endsWithBreak};
        return write(encodeFile(doc, fellBackToUtf8));
    }
    switch (encoding) {
    case TextEncoding::Utf16Le:
        return writeUtf16Le(utf8, lineBreak, endsWithBreak, write);
    case TextEncoding::Utf8:
        return writeUtf8(utf8, lineBreak, endsWithBreak, write);
    case TextEncoding::Utf8Bom:
        // The length is given because the array also holds a terminating zero. If the mark cannot
        // be written, the text is not attempted.
        return write(QByteArrayView(kUtf8Bom, 3)) && writeUtf8(utf8, lineBreak, endsWithBreak, write);
    case TextEncoding::Cp1251:
        break;
    }
    if (fitsSingleByte(utf8)) return writeSingleByte(utf8, lineBreak, endsWithBreak, write);
    if (fellBackToUtf8) *fellBackToUtf8 = true;
    return writeUtf8(utf8, lineBreak, endsWithBreak, write);
}
