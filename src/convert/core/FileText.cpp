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
#include <atomic>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // `line`: the line whose break comes first.
    BreakCursor(LineBreak main, const QList<LineBreakAt> &others, qsizetype line = 0)
        : m_main(main), m_others(others), m_line(line) {}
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
    qsizetype m_index = 0, m_line;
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

// Output gathered into pieces of about kPiece bytes for `write`.
class PieceBuffer {
public:
    explicit PieceBuffer(const ByteWriter &write) : m_write(write), m_buffer(kPiece, Qt::Uninitialized) {}
    bool append(const char *data, qsizetype size) {
        if (m_size + size > kPiece && !flush()) return false;
        if (size >= kPiece) return m_write(QByteArrayView(data, size)); // large: as it is
        std::memcpy(m_buffer.data() + m_size, data, size_t(size));
        m_size += size;
        return true;
    }
    bool flush() {
        const qsizetype size = std::exchange(m_size, 0);
        return size == 0 || m_write(QByteArrayView(m_buffer.constData(), size));
    }

private:
    const ByteWriter &m_write;
    QByteArray m_buffer;
    qsizetype m_size = 0;
};

// The text as it is where every break is LF; otherwise its lines as they are
// with each line's own break.
bool writeUtf8(QByteArrayView utf8, BreakCursor &breaks, bool endsWithBreak, const ByteWriter &write) {
    if (breaks.uniform(LineBreak::Lf) || !utf8.contains('\n'))
        return (utf8.isEmpty() || write(utf8)) && writeFinalBreak(breaks, endsWithBreak, write);
    PieceBuffer out(write);
    const char *src = utf8.data();
    const char *const end = src + utf8.size();
    while (src < end) {
        const auto *found = static_cast<const char *>(std::memchr(src, '\n', size_t(end - src)));
        const char *lineEnd = found ? found : end;
        if (!out.append(src, lineEnd - src)) return false;
        src = lineEnd;
        if (found) {
            char bytes[2];
            char *breakEnd = bytes;
            putBreakBytes(breakEnd, breaks.next());
            if (!out.append(bytes, breakEnd - bytes)) return false;
            ++src;
        }
    }
    return out.flush() && writeFinalBreak(breaks, endsWithBreak, write);
}

// The page's byte of a character that is not ASCII, or -1.
inline int pageByte(const short *reverse, char32_t c) { return c < CodePages::kReverseSize ? reverse[c] : -1; }

// The page's byte, or -1, of the character that is not ASCII at `src`, and
// its length; kept out of the loops (the loops' own pointers stay in registers).
[[gnu::noinline]] int otherPageByte(const short *reverse, const unsigned char *src, const unsigned char *end,
                                    qsizetype &length) {
    const unsigned char *p = src;
    const int byte = pageByte(reverse, Utf8Check::nextCodePoint(p, end, false)); // kInvalid is no page's
    length = p - src;
    return byte;
}

// ASCII and the two-byte forms (Cyrillic), most of a text, are taken a byte
// at a time without a branch between them: a text alternates between the two
// at every word, and a step that depended on the byte read would make each
// character wait for the one before. Other characters take a branch.
inline bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }
inline bool startsTwoBytes(unsigned char b) { return unsigned(b - 0xC2) < 0x1E; } // C2..DF
// Three- and four-byte forms, and the bytes that start no character.
inline bool startsOtherCharacter(unsigned char b) { return b >= 0xE0 || b == 0xC0 || b == 0xC1; }
// The reverse table's index of a two-byte form at `src` (below 0x800 <
// kReverseSize); harmless for any other pair of bytes.
inline int twoByteIndex(const unsigned char *src) { return (src[0] & 0x1F) << 6 | (src[1] & 0x3F); }

// Whether the page has every letter from U+0410 to U+044F (А to я).
bool hasBasicCyrillic(const short *reverse) {
    return std::all_of(reverse + 0x410, reverse + 0x450, [](short byte) { return byte >= 0; });
}

// Whether the 16 bytes at `p` are ASCII and letters from А to я (D0 90 to
// D1 8F), each letter whole within p[-1] to p[15]: a Russian text is mostly
// these, and a page with those letters takes them all. p[-1] is read.
#if defined(__SSE2__)
inline bool isAsciiOrBasicCyrillic(const unsigned char *p, bool breaksToo = true) {
    const auto bytes = [](int b) { return _mm_set1_epi8(char(b)); };
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    if (!breaksToo && _mm_movemask_epi8(_mm_cmpeq_epi8(b, bytes('\n')))) return false;
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p - 1));
    const __m128i leadBefore = _mm_cmpeq_epi8(_mm_and_si128(before, bytes(0xFE)), bytes(0xD0));
    const __m128i lead = _mm_cmpeq_epi8(_mm_and_si128(b, bytes(0xFE)), bytes(0xD0));
    const __m128i ascii = _mm_cmpgt_epi8(b, bytes(-1));
    const __m128i continuation = _mm_cmpeq_epi8(_mm_and_si128(b, bytes(0xC0)), bytes(0x80));
    // The letter's place from А: (lead & 1) << 6 | (continuation & 0x3F) - 0x10.
    const __m128i place =
        _mm_or_si128(_mm_slli_epi16(_mm_and_si128(before, bytes(1)), 6), _mm_and_si128(b, bytes(0x3F)));
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(place, bytes(0x0F)), _mm_cmplt_epi8(place, bytes(0x50)));
    const __m128i ends = _mm_and_si128(_mm_and_si128(continuation, leadBefore), letter);
    const __m128i starts = _mm_andnot_si128(leadBefore, _mm_or_si128(ascii, lead));
    return _mm_movemask_epi8(_mm_or_si128(ends, starts)) == 0xFFFF;
}
#else
inline bool isAsciiOrBasicCyrillic(const unsigned char *, bool = true) { return false; }
#endif

bool fitsSingleByte(QByteArrayView utf8, CodePage page) {
    const short *const reverse = CodePages::reverseTable(page);
    const bool basicCyrillic = hasBasicCyrillic(reverse);
    const auto *src = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *const begin = src;
    const auto *const end = src + utf8.size();
    bool bad = false;
    bool afterTwoByteStart = false;
    while (src + 1 < end) {
        if (basicCyrillic && src > begin && end - src > 16 && isAsciiOrBasicCyrillic(src)) {
            src += 16;
            afterTwoByteStart = startsTwoBytes(src[-1]);
            continue;
        }
        // A byte at a time up to the next block.
        for (const auto *const stop = std::min(src + 16, end - 1); src < stop; ++src) {
            const unsigned char b = *src;
            if (startsOtherCharacter(b)) {
                qsizetype length = 0;
                if (otherPageByte(reverse, src, end, length) < 0) return false;
                src += length - 1;
                afterTwoByteStart = false;
                continue;
            }
            const bool two = startsTwoBytes(b);
            bad |= (two & (!isContinuation(src[1]) | (reverse[twoByteIndex(src)] < 0)))
                   | (isContinuation(b) & !afterTwoByteStart);
            afterTwoByteStart = two;
        }
    }
    if (src < end) { // the last byte
        const unsigned char b = *src;
        if (isContinuation(b))
            bad |= !afterTwoByteStart;
        else if (b >= 0x80)
            bad = true; // a character cut short
    }
    return !bad;
}

// The page's bytes of 16 bytes that hold only ASCII and whole letters from А
// to я (isAsciiOrBasicCyrillic, no break, no letter cut at either end), put
// at `dst`. `firstLetter` is the byte of А on a page where А to я are
// consecutive bytes, or -1: the letters are then looked up in `letters`.
inline void putAsciiOrBasicCyrillic(const unsigned char *src, char *&dst, const std::array<char, 64> &letters,
                                    int firstLetter) {
#if defined(__SSE2__)
    if (firstLetter >= 0) {
        // Each letter's byte computed at its second byte; its first is left out.
        const auto bytes = [](int b) { return _mm_set1_epi8(char(b)); };
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src - 1));
        const __m128i ascii = _mm_cmpgt_epi8(b, bytes(-1));
        const __m128i place =
            _mm_or_si128(_mm_slli_epi16(_mm_and_si128(before, bytes(1)), 6), _mm_and_si128(b, bytes(0x3F)));
        const __m128i letter = _mm_add_epi8(place, bytes(firstLetter - 0x10));
        alignas(16) unsigned char out[16];
        _mm_store_si128(reinterpret_cast<__m128i *>(out),
                        _mm_or_si128(_mm_and_si128(ascii, b), _mm_andnot_si128(ascii, letter)));
        const unsigned firsts = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(b, bytes(0xFE)), bytes(0xD0))));
        if (firsts == 0) {
            std::memcpy(dst, out, 16);
            dst += 16;
            return;
        }
        for (int i = 0; i < 16; ++i) {
            *dst = char(out[i]);
            dst += !((firsts >> i) & 1);
        }
        return;
    }
#endif
    // Each letter's byte put at its first byte, as in the loop below.
    for (int i = 0; i < 16; ++i) {
        const unsigned char b = src[i];
        const int ascii = -int(b < 0x80);
        const int place = ((b & 1) << 6 | (src[i + 1] & 0x3F)) - 0x10;
        *dst = char((b & ascii) | (letters[size_t(place & 0x3F)] & ~ascii));
        dst += !isContinuation(b);
    }
}

// The source and output pointers are locals of one loop, so that the bytes
// written through `dst` are not taken to change them. The text fits the
// page (fitsSingleByte).
bool writeSingleBytePart(QByteArrayView utf8, const short *reverse, BreakCursor &breaks, const ByteWriter &write) {
    QByteArray buffer(kPiece + 16, Qt::Uninitialized);
    char *const first = buffer.data();
    char *const limit = first + kPiece;
    const auto *src = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *const begin = src;
    const auto *const end = src + utf8.size();
    std::array<char, 64> letters{}; // the page's bytes of А to я
    const bool basicCyrillic = hasBasicCyrillic(reverse);
    if (basicCyrillic)
        for (int i = 0; i < 64; ++i) letters[size_t(i)] = char(reverse[0x410 + i]);
    // The byte of А where А to я are consecutive bytes (Windows-1251, ISO 8859-5), or -1.
    int firstLetter = basicCyrillic ? uchar(letters[0]) : -1;
    for (int i = 0; firstLetter >= 0 && i < 64; ++i)
        if (uchar(letters[size_t(i)]) != firstLetter + i) firstLetter = -1;
    while (src < end) {
        char *dst = first;
        while (src < end && dst < limit) {
            // Sixteen bytes at a time where they hold only ASCII and whole
            // letters from А to я.
            if (basicCyrillic && src > begin && end - src > 16 && !isContinuation(src[0]) && (src[15] & 0xFE) != 0xD0
                && isAsciiOrBasicCyrillic(src, false)) {
                putAsciiOrBasicCyrillic(src, dst, letters, firstLetter);
                src += 16;
                continue;
            }
            const unsigned char b = *src;
            if (b == '\n') {
                ++src;
                putBreakBytes(dst, breaks.next());
            } else if (startsOtherCharacter(b)) {
                qsizetype length = 0;
                *dst++ = char(otherPageByte(reverse, src, end, length));
                src += length;
            } else if (src + 1 == end) { // the last byte: ASCII or the end of a two-byte form
                if (b < 0x80) *dst++ = char(b);
                ++src;
            } else {
                const int ascii = -int(b < 0x80); // all ones for ASCII: a select, not a branch
                *dst = char((b & ascii) | (reverse[twoByteIndex(src)] & ~ascii));
                dst += !isContinuation(b); // the form's byte was put at its start
                ++src;
            }
        }
        if (!write(QByteArrayView(first, dst - first))) return false;
    }
    return true;
}

// ---- large texts on several threads ----

// A text this large is checked and converted to a code page in parts, on
// several threads at once; the parts are written in order. A round holds one
// converted part per thread, so the part is small: saving a large text takes
// little memory beside it.
constexpr qsizetype kPart = 1 << 20;

// The text in parts of about kPart bytes, each starting at a character (a
// malformed run of continuation bytes stays with the part before it).
std::vector<QByteArrayView> partsOf(QByteArrayView utf8) {
    std::vector<QByteArrayView> parts;
    for (qsizetype at = 0; at < utf8.size();) {
        qsizetype end = std::min(utf8.size(), at + kPart);
        while (end < utf8.size() && isContinuation(uchar(utf8[end]))) ++end;
        parts.push_back(utf8.sliced(at, end - at));
        at = end;
    }
    return parts;
}

// Runs work(0) to work(count - 1), on several threads when there are several.
void onThreads(size_t count, const std::function<void(size_t)> &work) {
    std::atomic<size_t> next = 0;
    const auto run = [&] {
        for (size_t i; (i = next.fetch_add(1)) < count;) work(i);
    };
    const size_t threads = std::min<size_t>(count, std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads; ++t) helpers.emplace_back(run);
    run();
    for (std::thread &helper : helpers) helper.join();
}

// Whether every part fits the page; `firstLines` gets the index of each
// part's first line.
bool fitsSingleByte(const std::vector<QByteArrayView> &parts, CodePage page, std::vector<qsizetype> &firstLines) {
    std::vector<char> fits(parts.size());
    std::vector<qsizetype> breaks(parts.size());
    onThreads(parts.size(), [&](size_t i) {
        fits[i] = fitsSingleByte(parts[i], page);
        breaks[i] = std::count(parts[i].begin(), parts[i].end(), '\n');
    });
    firstLines.assign(parts.size(), 0);
    for (size_t i = 1; i < parts.size(); ++i) firstLines[i] = firstLines[i - 1] + breaks[i - 1];
    return std::all_of(fits.begin(), fits.end(), [](char f) { return f != 0; });
}

bool writeSingleByte(const std::vector<QByteArrayView> &parts, const std::vector<qsizetype> &firstLines, CodePage page,
                     LineBreak lineBreak, const QList<LineBreakAt> &otherBreaks, bool endsWithBreak,
                     const ByteWriter &write) {
    const short *const reverse = CodePages::reverseTable(page);
    const qsizetype lines =
        parts.empty() ? 0 : firstLines.back() + std::count(parts.back().begin(), parts.back().end(), '\n');
    if (parts.size() == 1) {
        BreakCursor breaks(lineBreak, otherBreaks);
        if (!writeSingleBytePart(parts[0], reverse, breaks, write)) return false;
    } else {
        // A round of parts at a time, so that only a few are held converted.
        const size_t round = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
        std::vector<QByteArray> converted(round);
        for (size_t first = 0; first < parts.size(); first += round) {
            const size_t count = std::min(round, parts.size() - first);
            onThreads(count, [&](size_t k) {
                QByteArray &out = converted[k];
                out.resize(0);                        // keeps the memory of the round before
                out.reserve(parts[first + k].size()); // the output is no longer, but for CR LF breaks
                BreakCursor breaks(lineBreak, otherBreaks, firstLines[first + k]);
                writeSingleBytePart(parts[first + k], reverse, breaks, [&out](QByteArrayView piece) {
                    out += piece;
                    return true;
                });
            });
            for (size_t k = 0; k < count; ++k)
                if (!write(converted[k])) return false;
        }
    }
    BreakCursor last(lineBreak, otherBreaks, lines);
    return writeFinalBreak(last, endsWithBreak, write);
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
    const std::vector<QByteArrayView> parts = partsOf(utf8);
    std::vector<qsizetype> firstLines;
    if (fitsSingleByte(parts, page, firstLines))
        return writeSingleByte(parts, firstLines, page, lineBreak, otherBreaks, endsWithBreak, write);
    if (fellBackToUtf8) *fellBackToUtf8 = true;
    return writeUtf8(utf8, breaks, endsWithBreak, write);
}
