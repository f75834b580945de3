// Decoding and encoding of document files in a few linear passes each. The
// whole-text functions run the piecewise ones, so the two always agree.
#include "FileText.h"

#include "CodeChanger.h"
#include "CodePages.h"
#include "Cp1251.h"
#include "Utf8Check.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr qsizetype kPiece = 256 * 1024;

bool isUtf8(TextEncoding e) { return e == TextEncoding::Utf8 || e == TextEncoding::Utf8Bom; }
bool isUtf16(TextEncoding e) {
    return e == TextEncoding::Utf16Le || e == TextEncoding::Utf16LeBom || e == TextEncoding::Utf16Be
           || e == TextEncoding::Utf16BeBom;
}
bool isBigEndian(TextEncoding e) { return e == TextEncoding::Utf16Be || e == TextEncoding::Utf16BeBom; }

QByteArrayView markBytes(TextEncoding e) {
    switch (e) {
    case TextEncoding::Utf8Bom: return "\xEF\xBB\xBF";
    case TextEncoding::Utf16LeBom: return "\xFF\xFE";
    case TextEncoding::Utf16BeBom: return "\xFE\xFF";
    default: return {};
    }
}

// The form of every line break in the order read.
class BreakLog {
public:
    void add(LineBreak form) { m_forms.push_back(static_cast<unsigned char>(form)); }
    void addLfs(qsizetype n) { m_forms.insert(m_forms.end(), size_t(n), static_cast<unsigned char>(LineBreak::Lf)); }

    // The main form and the lines that differ from it.
    void finish(FileText &doc) const {
        std::array<qsizetype, 3> counts{};
        for (const unsigned char f : m_forms) ++counts[f];
        if (m_forms.empty()) {
            doc.lineBreak = isUtf8(doc.encoding) ? LineBreak::Lf : LineBreak::CrLf;
            return;
        }
        LineBreak main = LineBreak::CrLf;
        for (const LineBreak f : {LineBreak::Lf, LineBreak::Cr})
            if (counts[int(f)] > counts[int(main)]) main = f;
        doc.lineBreak = main;
        for (size_t i = 0; i < m_forms.size(); ++i)
            if (m_forms[i] != static_cast<unsigned char>(main))
                doc.otherBreaks.append({qsizetype(i), LineBreak(m_forms[i])});
    }

private:
    std::vector<unsigned char> m_forms;
};

// The bytes of the break that ends the last line (0, 1 or 2) and its form.
qsizetype finalBreak(QByteArrayView body, LineBreak &form) {
    if (body.endsWith("\r\n")) return form = LineBreak::CrLf, 2;
    if (body.endsWith('\n')) return form = LineBreak::Lf, 1;
    if (body.endsWith('\r')) return form = LineBreak::Cr, 1;
    return 0;
}

struct Utf8Char {
    char bytes[3];
    unsigned char size;
};

// The UTF-8 form of every byte's character.
std::array<Utf8Char, 256> singleByteUtf8(const std::array<char16_t, 256> &chars) {
    std::array<Utf8Char, 256> table;
    for (int b = 0; b < 256; ++b) {
        const char16_t u = chars[b];
        Utf8Char &c = table[b];
        if (u < 0x80)
            c = {{char(u), 0, 0}, 1};
        else if (u < 0x800)
            c = {{char(0xC0 | (u >> 6)), char(0x80 | (u & 0x3F)), 0}, 2};
        else
            c = {{char(0xE0 | (u >> 12)), char(0x80 | ((u >> 6) & 0x3F)), char(0x80 | (u & 0x3F))}, 3};
    }
    return table;
}

// The character of every byte as the decision reads it: its code page, or
// Windows-1251 after the repair table.
std::array<char16_t, 256> singleByteChars(const EncodingDecision &d) {
    const CodePage page = codePageOf(d.encoding).value_or(CodePage::Windows1251);
    std::array<char16_t, 256> chars = CodePages::toUnicode(page);
    const int verdict = d.repair == Repair::FromKoi8R ? 1 : d.repair == Repair::FromDos866 ? 2 : 0;
    if (const auto *repair = RepairTable(verdict))
        for (int b = 0; b < 256; ++b) chars[b] = Cp1251::toUnicode((*repair)[b]).unicode();
    return chars;
}

// Single-byte text to UTF-8 with CR LF and lone CR turned into LF.
void appendSingleByte(QByteArrayView body, qsizetype offset, const std::array<Utf8Char, 256> &table, BreakLog &log,
                      Utf8Sink &sink) {
    std::array<qsizetype, 256> histogram{};
    for (const char c : body) ++histogram[static_cast<unsigned char>(c)];
    qsizetype size = 0;
    for (int b = 0; b < 256; ++b) size += histogram[b] * table[b].size;
    // Each CR LF pair gives one LF.
    for (const char *p = body.data(), *end = p + body.size();
         p < end && (p = static_cast<const char *>(std::memchr(p, '\r', end - p))) && ++p < end;)
        size -= *p == '\n';
    sink.reserve(size);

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
                const bool pair = src < end && *src == '\n';
                src += pair;
                log.add(pair ? LineBreak::CrLf : LineBreak::Cr);
                *dst++ = '\n';
            } else {
                if (b == '\n') log.add(LineBreak::Lf);
                const Utf8Char &c = table[b];
                std::memcpy(dst, c.bytes, 3); // the spare bytes are overwritten next
                dst += c.size;
            }
        }
        sink.append(QByteArrayView(first, dst - first), offset + (src - begin));
    }
}

// UTF-8 text byte for byte, with CR LF and lone CR turned into LF.
void appendUtf8(QByteArrayView body, qsizetype offset, BreakLog &log, Utf8Sink &sink) {
    const char *const begin = body.data();
    const char *const end = begin + body.size();
    qsizetype pairs = 0;
    bool anyCr = false;
    for (const char *p = begin; p < end && (p = static_cast<const char *>(std::memchr(p, '\r', end - p)));) {
        anyCr = true;
        if (++p < end && *p == '\n') ++pairs;
    }
    // Counted before the text takes its memory: the sink may let go of the bytes then.
    if (!anyCr) log.addLfs(std::count(begin, end, '\n'));
    sink.reserve(body.size() - pairs);
    const char *src = begin;
    if (!anyCr) {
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
            const char *const stop = src + std::min<qsizetype>(limit - dst, end - src);
            const auto *cr = static_cast<const char *>(std::memchr(src, '\r', stop - src));
            const char *const runEnd = cr ? cr : stop;
            log.addLfs(std::count(src, runEnd, '\n'));
            std::memcpy(dst, src, runEnd - src);
            dst += runEnd - src;
            src = runEnd;
            if (cr) {
                ++src;
                const bool pair = src < end && *src == '\n';
                src += pair;
                log.add(pair ? LineBreak::CrLf : LineBreak::Cr);
                *dst++ = '\n';
            }
        }
        sink.append(QByteArrayView(first, dst - first), offset + (src - begin));
    }
}

QString fromUtf16(QByteArrayView bytes, bool bigEndian) {
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    if (units == 0) return text; // an empty view may have no data pointer
    if (bigEndian)
        qFromBigEndian<char16_t>(bytes.data(), units, text.data());
    else
        qFromLittleEndian<char16_t>(bytes.data(), units, text.data());
    return text;
}

// Text read from UTF-16 without a mark gets the repair when it can take a
// round trip through Windows-1251 bytes and the single-byte guess repairs
// those; anything else is already real Unicode.
Repair unicodeRepair(const QString &text) {
    bool lossless = false;
    const QByteArray bytes = Cp1251::encode(text, &lossless);
    return lossless ? guessSingleByte(bytes).repair : Repair::None;
}

QString repaired(const QString &text, Repair repair) {
    if (repair == Repair::None) return text;
    const auto *table = RepairTable(repair == Repair::FromKoi8R ? 1 : 2);
    QByteArray bytes = Cp1251::encode(text);
    for (char &b : bytes) b = char((*table)[static_cast<unsigned char>(b)]);
    return Cp1251::decode(bytes);
}

// Turns every CR LF and lone CR into LF in place, logging each break.
void unifyBreaks(QString &text, BreakLog &log) {
    QChar *const begin = text.data();
    const QChar *src = begin;
    const QChar *const end = begin + text.size();
    QChar *dst = begin;
    while (src < end) {
        const QChar c = *src++;
        if (c == u'\r') {
            const bool pair = src < end && *src == u'\n';
            src += pair;
            log.add(pair ? LineBreak::CrLf : LineBreak::Cr);
            *dst++ = u'\n';
        } else {
            if (c == u'\n') log.add(LineBreak::Lf);
            *dst++ = c;
        }
    }
    text.truncate(dst - begin);
}

// Decoded UTF-16 text in the editor's UTF-8 pieces, never splitting a pair.
void appendUnicode(const QString &text, qsizetype consumed, Utf8Sink &sink) {
    auto forEachPiece = [&](auto &&take) {
        for (qsizetype at = 0; at < text.size();) {
            qsizetype n = std::min(kPiece, text.size() - at);
            if (at + n < text.size() && text.at(at + n - 1).isHighSurrogate()) --n;
            take(QStringView(text).mid(at, n));
            at += n;
        }
    };
    qsizetype size = 0;
    forEachPiece([&](QStringView piece) { size += Utf8Check::fromString(piece).size(); });
    sink.reserve(size);
    forEachPiece([&](QStringView piece) { sink.append(Utf8Check::fromString(piece), consumed); });
}

// ---- writing ------------------------------------------------------------------

using ByteWriter = std::function<bool(QByteArrayView)>;

// The break of each line in turn: its own where listed, the main form otherwise.
class BreakCursor {
public:
    BreakCursor(LineBreak main, const QList<LineBreakAt> &others) : m_main(main), m_others(others) {}
    LineBreak next() {
        while (m_index < m_others.size() && m_others[m_index].line < m_line) ++m_index;
        const bool own = m_index < m_others.size() && m_others[m_index].line == m_line;
        ++m_line;
        return own ? m_others[m_index++].form : m_main;
    }
    bool uniform(LineBreak form) const { return m_main == form && m_others.isEmpty(); }

private:
    LineBreak m_main;
    const QList<LineBreakAt> &m_others;
    qsizetype m_index = 0, m_line = 0;
};

void putBreakBytes(char *&dst, LineBreak form) {
    if (form != LineBreak::Lf) *dst++ = '\r';
    if (form != LineBreak::Cr) *dst++ = '\n';
}

// Runs `put(src, end, dst)` over the text, each call writing the output of
// one character (at most `widest` bytes), and writes the output in pieces.
template <typename Put> bool writePieces(QByteArrayView utf8, qsizetype widest, const ByteWriter &write, Put put) {
    QByteArray buffer(kPiece + widest, Qt::Uninitialized);
    char *const first = buffer.data();
    char *const limit = first + kPiece;
    const auto *src = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *const end = src + utf8.size();
    while (src < end) {
        char *dst = first;
        while (src < end && dst < limit) put(src, end, dst);
        if (!write(QByteArrayView(first, dst - first))) return false;
    }
    return true;
}

bool writeFinalBreak(BreakCursor &breaks, bool endsWithBreak, const ByteWriter &write) {
    if (!endsWithBreak) return true;
    char bytes[2];
    char *end = bytes;
    putBreakBytes(end, breaks.next());
    return write(QByteArrayView(bytes, end - bytes));
}

bool writeUtf8(QByteArrayView utf8, BreakCursor &breaks, bool endsWithBreak, const ByteWriter &write) {
    bool ok = true;
    if (breaks.uniform(LineBreak::Lf) || !utf8.contains('\n')) {
        ok = utf8.isEmpty() || write(utf8);
    } else {
        ok = writePieces(utf8, 2, write, [&](const unsigned char *&src, const unsigned char *, char *&dst) {
            const unsigned char b = *src++;
            if (b == '\n')
                putBreakBytes(dst, breaks.next());
            else
                *dst++ = char(b);
        });
    }
    return ok && writeFinalBreak(breaks, endsWithBreak, write);
}

// The code point of well-formed UTF-8 at `p`, two-byte forms (Cyrillic)
// decoded here; kInvalid for a malformed byte.
inline char32_t nextCharacter(const unsigned char *&p, const unsigned char *end) {
    const unsigned char b = *p;
    if (b >= 0xC2 && b <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
        const char32_t c = char32_t(b & 0x1F) << 6 | (p[1] & 0x3F);
        p += 2;
        return c;
    }
    return Utf8Check::nextCodePoint(p, end, false);
}

// The page's byte of a character that is not ASCII, or -1.
inline int pageByte(const short *reverse, char32_t c) { return c < CodePages::kReverseSize ? reverse[c] : -1; }

bool fitsSingleByte(QByteArrayView utf8, CodePage page) {
    const short *const reverse = CodePages::reverseTable(page);
    const auto *src = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *const end = src + utf8.size();
    while (src < end) {
        if (*src < 0x80) { // ASCII is in every page
            ++src;
            continue;
        }
        if (pageByte(reverse, nextCharacter(src, end)) < 0) return false; // kInvalid included
    }
    return true;
}

bool writeSingleByte(QByteArrayView utf8, CodePage page, BreakCursor &breaks, bool endsWithBreak,
                     const ByteWriter &write) {
    const short *const reverse = CodePages::reverseTable(page);
    return writePieces(utf8, 2, write,
                       [&](const unsigned char *&src, const unsigned char *end, char *&dst) {
                           if (*src == '\n') {
                               ++src;
                               putBreakBytes(dst, breaks.next());
                           } else if (*src < 0x80) {
                               *dst++ = char(*src++);
                           } else {
                               *dst++ = char(pageByte(reverse, nextCharacter(src, end)));
                           }
                       })
           && writeFinalBreak(breaks, endsWithBreak, write);
}

bool writeUtf16(QByteArrayView utf8, bool bigEndian, BreakCursor &breaks, bool endsWithBreak, const ByteWriter &write) {
    auto putUnit = [bigEndian](char *&dst, char16_t u) {
        if (bigEndian)
            qToBigEndian(u, dst);
        else
            qToLittleEndian(u, dst);
        dst += 2;
    };
    auto putBreak = [&](char *&dst) {
        const LineBreak form = breaks.next();
        if (form != LineBreak::Lf) putUnit(dst, u'\r');
        if (form != LineBreak::Cr) putUnit(dst, u'\n');
    };
    const bool ok = writePieces(utf8, 4, write, [&](const unsigned char *&src, const unsigned char *end, char *&dst) {
        const char32_t c = Utf8Check::nextCodePoint(src, end, true);
        if (c == u'\n') {
            putBreak(dst);
        } else if (c == Utf8Check::kInvalid) {
            putUnit(dst, QChar::ReplacementCharacter);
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

// Collects the piecewise decoder's output as one text.
class StringSink final : public Utf8Sink {
public:
    QByteArray utf8;
    void reserve(qsizetype bytes) override { utf8.reserve(bytes); }
    void append(QByteArrayView piece, qsizetype) override { utf8 += piece; }
};

} // namespace

EncodingDecision decisionFor(QByteArrayView bytes, bool useUnicode) {
    // Odd-length bytes are no UTF-16 text: reading them as such would drop the last byte.
    if (!useUnicode || bytes.size() % 2 != 0) return guessEncoding(bytes);
    if (bytes.startsWith("\xFF\xFE")) return {TextEncoding::Utf16LeBom};
    if (bytes.startsWith("\xFE\xFF")) return {TextEncoding::Utf16BeBom};
    EncodingDecision d{TextEncoding::Utf16Le};
    d.repair = unicodeRepair(fromUtf16(bytes, false));
    return d;
}

FileText decodeFileToUtf8(QByteArrayView bytes, const EncodingDecision &decision, Utf8Sink &sink) {
    FileText doc;
    doc.decision = decision;
    doc.encoding = decision.encoding;
    const QByteArrayView mark = markBytes(decision.encoding);
    const qsizetype skip = bytes.startsWith(mark) ? mark.size() : 0;
    QByteArrayView body = bytes.sliced(skip);
    BreakLog log;
    if (isUtf16(decision.encoding)) {
        QString text = repaired(fromUtf16(body, isBigEndian(decision.encoding)), decision.repair);
        unifyBreaks(text, log);
        doc.endsWithBreak = text.endsWith(u'\n');
        if (doc.endsWithBreak) text.chop(1);
        appendUnicode(text, bytes.size(), sink);
    } else {
        LineBreak last = LineBreak::Lf;
        const qsizetype breakSize = finalBreak(body, last);
        doc.endsWithBreak = breakSize > 0;
        body.chop(breakSize);
        if (isUtf8(decision.encoding))
            appendUtf8(body, skip, log, sink);
        else
            appendSingleByte(body, skip, singleByteUtf8(singleByteChars(decision)), log, sink);
        if (doc.endsWithBreak) log.add(last);
    }
    log.finish(doc);
    return doc;
}

FileText decodeFileToUtf8(QByteArrayView bytes, bool useUnicode, Utf8Sink &sink) {
    return decodeFileToUtf8(bytes, decisionFor(bytes, useUnicode), sink);
}

FileText decodeFileAs(const QByteArray &bytes, const EncodingDecision &decision) {
    StringSink sink;
    FileText doc = decodeFileToUtf8(bytes, decision, sink);
    // A UTF-16 document's text keeps an unpaired surrogate as it was read.
    doc.text = Utf8Check::toString(sink.utf8, isUtf16(decision.encoding));
    return doc;
}

FileText decodeFile(const QByteArray &bytes, bool useUnicode) {
    return decodeFileAs(bytes, decisionFor(bytes, useUnicode));
}

QByteArray encodeFile(const FileText &doc, bool *fellBackToUtf8) {
    QByteArray out;
    encodeUtf8Text(
        Utf8Check::fromString(doc.text), doc.encoding, doc.lineBreak, doc.endsWithBreak,
        [&out](QByteArrayView piece) { return out += piece, true; }, fellBackToUtf8, doc.otherBreaks);
    return out;
}

bool encodeUtf8Text(QByteArrayView utf8, TextEncoding encoding, LineBreak lineBreak, bool endsWithBreak,
                    const std::function<bool(QByteArrayView)> &write, bool *fellBackToUtf8,
                    const QList<LineBreakAt> &otherBreaks) {
    if (fellBackToUtf8) *fellBackToUtf8 = false;
    BreakCursor breaks(lineBreak, otherBreaks);
    const QByteArrayView mark = markBytes(encoding);
    if (!mark.isEmpty() && !write(mark)) return false;
    if (isUtf8(encoding)) return writeUtf8(utf8, breaks, endsWithBreak, write);
    if (isUtf16(encoding)) return writeUtf16(utf8, isBigEndian(encoding), breaks, endsWithBreak, write);
    const CodePage page = codePageOf(encoding).value_or(CodePage::Windows1251);
    if (fitsSingleByte(utf8, page)) return writeSingleByte(utf8, page, breaks, endsWithBreak, write);
    if (fellBackToUtf8) *fellBackToUtf8 = true;
    return writeUtf8(utf8, breaks, endsWithBreak, write);
}
