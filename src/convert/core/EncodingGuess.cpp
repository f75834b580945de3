// The open-path decision: marks, UTF-8, declarations, binary content and a
// letter-pair score of single-byte text under each Cyrillic code page.
#include "EncodingGuess.h"

#include "Utf8Check.h"

#include <QChar>

#include <algorithm>
#include <array>

namespace {

using RussianModel::kClasses;

// Character classes of the letter-pair model: 0..31 the Russian letters а..я
// case-folded (ё counts as е), then these.
constexpr int kSpace = 32;  // ASCII non-letters and white space
constexpr int kLatin = 33;  // ASCII letters
constexpr int kSign = 34;   // other non-letters: « » — … № © ...
constexpr int kLetter = 35; // other letters: é ß ў Ђ ...

int textClass(char16_t u) {
    if (u == 0x401 || u == 0x451) return 5; // Ё ё as Е е
    if (u >= 0x410 && u <= 0x42F) return u - 0x410;
    if (u >= 0x430 && u <= 0x44F) return u - 0x430;
    const QChar ch(u);
    if (u < 0x80) return ch.isLetter() ? kLatin : kSpace;
    if (ch.isSpace()) return kSpace;
    return ch.isLetter() ? kLetter : kSign;
}

struct Candidate {
    EncodingDecision decision;
    CodePage page; // the page the bytes are scored under
};

constexpr std::array<Candidate, 5> kCandidates{{
    {{TextEncoding::Cp1251}, CodePage::Windows1251},
    {{TextEncoding::Cp1251, Repair::FromKoi8R}, CodePage::Koi8R},
    {{TextEncoding::Cp1251, Repair::FromDos866}, CodePage::Dos866},
    {{TextEncoding::Iso88595}, CodePage::Iso88595},
    {{TextEncoding::MacCyrillic}, CodePage::MacCyrillic},
}};

// Per byte under one page: its class and whether it is a capital or a small letter.
struct PageClasses {
    std::array<unsigned char, 256> cls;
    std::array<int, 256> charLogP{}; // of the byte's character within its class
    std::array<bool, 256> upper, lower;
    // After this byte a word is mid-sentence (1: letters, digits, , ; : -),
    // starts a sentence (0), or as before (-1: white space).
    std::array<signed char, 256> context;
};

const std::array<PageClasses, kCandidates.size()> &pageClasses() {
    static const auto tables = [] {
        std::array<PageClasses, kCandidates.size()> t;
        for (size_t c = 0; c < kCandidates.size(); ++c) {
            const auto &chars = CodePages::toUnicode(kCandidates[c].page);
            for (int b = 0; b < 256; ++b) {
                t[c].cls[b] = static_cast<unsigned char>(textClass(chars[b]));
                t[c].upper[b] = t[c].cls[b] < 32 && QChar(chars[b]).isUpper();
                t[c].lower[b] = t[c].cls[b] < 32 && QChar(chars[b]).isLower();
                const QChar ch(chars[b]);
                t[c].context[b] = ch.isSpace()                                                                    ? -1
                                  : ch.isLetterOrNumber() || ch == u',' || ch == u';' || ch == u':' || ch == u'-' ? 1
                                                                                                                  : 0;
                const auto *const first = RussianModel::kCharLogP;
                const auto *const last = first + RussianModel::kCharLogPCount;
                const auto *it = std::lower_bound(
                    first, last, chars[b], [](const RussianModel::CharLogP &e, char16_t ch) { return e.ch < ch; });
                if (b >= 0x80 && it != last && it->ch == chars[b]) t[c].charLogP[b] = it->logP;
            }
        }
        return t;
    }();
    return tables;
}

// Enough text to judge; a large file is judged by its start.
constexpr qsizetype kSample = 256 * 1024;
constexpr qsizetype kUtf8Prefix = 1024 * 1024;
// The score is in eighths of a nat. A candidate must beat Windows-1251 by
// this much, and hold this many Russian letters, to be taken; and its Russian
// letters must seldom touch Latin or other letters, as they do when accented
// letters of Western text are read as Cyrillic ones.
constexpr int kMargin = 32;
constexpr int kMinLetters = 4;

struct Score {
    long long logP = 0;
    qsizetype letters = 0;
    qsizetype mixed = 0; // a Russian letter next to a Latin or other letter
};

bool foreignLetter(int cls) { return cls == kLatin || cls == kLetter; }

// Log-likelihood of the bytes as Russian text under one page. Pairs of two
// ASCII bytes read the same under every page and are left out.
Score score(QByteArrayView bytes, const PageClasses &page) {
    Score s;
    int prev = kSpace;
    bool prevHigh = false, prevLower = false;
    bool midSentence = false, titleWord = false; // a capital began a word mid-sentence
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        const int cls = page.cls[b];
        const bool high = b >= 0x80;
        if (high || prevHigh) s.logP += RussianModel::kPairLogP[prev][cls] + page.charLogP[b];
        s.mixed += (cls < 32 && foreignLetter(prev)) || (prev < 32 && foreignLetter(cls));
        if (cls < 32) {
            ++s.letters;
            if (prevLower && page.upper[b]) s.logP += RussianModel::kLowerToUpper;
            // Capitalised words (not capitals only) seldom stand mid-sentence.
            if (titleWord && page.lower[b]) s.logP += RussianModel::kMidSentenceCapital;
            titleWord = prev == kSpace && midSentence && page.upper[b];
        } else {
            titleWord = false;
        }
        if (page.context[b] >= 0) midSentence = page.context[b] > 0;
        prevLower = page.lower[b];
        prevHigh = high;
        prev = cls;
    }
    return s;
}

bool startsWith(QByteArrayView bytes, const char *mark) { return bytes.startsWith(QByteArrayView(mark)); }

// NUL bytes, or control characters other than TAB, LF, FF, CR and ESC, make
// up a share of the bytes that text does not have.
bool looksBinary(QByteArrayView bytes) {
    const QByteArrayView sample = bytes.first(std::min(bytes.size(), kSample));
    qsizetype nul = 0, control = 0;
    for (const char ch : sample) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == 0)
            ++nul;
        else if ((b < 0x20 && b != '\t' && b != '\n' && b != '\f' && b != '\r' && b != 0x1B) || b == 0x7F)
            ++control;
    }
    return nul * 100 > sample.size() || (nul + control) * 20 > sample.size();
}

// UTF-8 with a few malformed bytes among many well-formed sequences.
bool mostlyUtf8(const Utf8Check::Stats &s) { return s.multibyte > 0 && s.invalid * 4 <= s.multibyte; }

std::optional<TextEncoding> encodingOfCharset(QByteArray name) {
    name = name.toLower();
    if (name == "utf-8" || name == "utf8") return TextEncoding::Utf8;
    if (name == "windows-1251" || name == "cp1251" || name == "x-cp1251") return TextEncoding::Cp1251;
    if (name == "koi8-r" || name == "koi8r" || name == "cskoi8r") return TextEncoding::Koi8R;
    if (name == "ibm866" || name == "cp866" || name == "866" || name == "dos-866") return TextEncoding::Cp866;
    if (name == "iso-8859-5" || name == "iso8859-5" || name == "iso_8859-5" || name == "cyrillic")
        return TextEncoding::Iso88595;
    if (name == "x-mac-cyrillic" || name == "maccyrillic" || name == "mac-cyrillic" || name == "x-mac-ukrainian")
        return TextEncoding::MacCyrillic;
    return std::nullopt;
}

// The charset value after `key` (then optional blanks, '=', blanks, quote).
QByteArray valueAfter(const QByteArray &head, qsizetype at, qsizetype keyLength) {
    qsizetype i = at + keyLength;
    auto skipBlanks = [&] {
        while (i < head.size() && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n')) ++i;
    };
    skipBlanks();
    if (i >= head.size() || head[i] != '=') return {};
    ++i;
    skipBlanks();
    if (i < head.size() && (head[i] == '"' || head[i] == '\'')) ++i;
    const qsizetype start = i;
    while (i < head.size()
           && (QChar::isLetterOrNumber(char32_t(static_cast<unsigned char>(head[i]))) || head[i] == '-'
               || head[i] == '_' || head[i] == ':' || head[i] == '.'))
        ++i;
    return head.mid(start, i - start);
}

} // namespace

std::optional<TextEncoding> declaredEncoding(QByteArrayView bytes) {
    const QByteArray head = bytes.first(std::min<qsizetype>(bytes.size(), 4096)).toByteArray().toLower();
    if (head.startsWith("<?xml")) {
        const qsizetype end = head.indexOf("?>");
        const qsizetype at = head.indexOf("encoding");
        if (at > 0 && (end < 0 || at < end)) return encodingOfCharset(valueAfter(head, at, 8));
    }
    for (qsizetype meta = head.indexOf("<meta"); meta >= 0; meta = head.indexOf("<meta", meta + 5)) {
        const qsizetype end = head.indexOf('>', meta);
        const qsizetype at = head.indexOf("charset", meta);
        if (at < 0) break;
        if (end >= 0 && at > end) continue;
        return encodingOfCharset(valueAfter(head, at, 7));
    }
    return std::nullopt;
}

EncodingDecision guessSingleByte(QByteArrayView bytes) {
    const QByteArrayView sample = bytes.first(std::min(bytes.size(), kSample));
    const auto &pages = pageClasses();
    std::array<Score, kCandidates.size()> scores;
    for (size_t c = 0; c < kCandidates.size(); ++c) scores[c] = score(sample, pages[c]);
    size_t best = 0;
    for (size_t c = 1; c < kCandidates.size(); ++c)
        if (scores[c].logP > scores[best].logP) best = c;
    const Score &b = scores[best];
    if (best == 0 || b.letters < kMinLetters || b.mixed * 8 > b.letters || b.logP - scores[0].logP < kMargin)
        return kCandidates[0].decision;
    return kCandidates[best].decision;
}

EncodingDecision guessEncoding(QByteArrayView bytes) {
    EncodingDecision d;
    if (startsWith(bytes, "\xEF\xBB\xBF")) {
        d.encoding = TextEncoding::Utf8Bom;
        d.invalidUtf8 = Utf8Check::scan(bytes.sliced(3)).invalid > 0;
        return d;
    }
    if (bytes.size() % 2 == 0 && startsWith(bytes, "\xFF\xFE")) return {TextEncoding::Utf16LeBom};
    if (bytes.size() % 2 == 0 && startsWith(bytes, "\xFE\xFF")) return {TextEncoding::Utf16BeBom};

    // Single-byte text shows itself in its first megabyte; only what may be
    // UTF-8 is scanned to the end.
    Utf8Check::Stats utf8 = Utf8Check::scan(bytes.first(std::min(bytes.size(), kUtf8Prefix)));
    if (bytes.size() > kUtf8Prefix && (utf8.invalid == 0 || mostlyUtf8(utf8))) utf8 = Utf8Check::scan(bytes);
    const bool validUtf8 = utf8.multibyte > 0 && utf8.invalid == 0;
    if (const auto declared = declaredEncoding(bytes)) {
        d.declared = true;
        if (*declared == TextEncoding::Utf8) {
            if (utf8.invalid == 0 || mostlyUtf8(utf8)) {
                d.encoding = TextEncoding::Utf8;
                d.invalidUtf8 = utf8.invalid > 0;
                return d;
            }
        } else if (!validUtf8) {
            d.encoding = *declared;
            return d;
        }
        d.declared = false;
    }
    if (validUtf8) return {TextEncoding::Utf8};
    if (looksBinary(bytes)) {
        d.binary = true;
        return d;
    }
    if (mostlyUtf8(utf8)) {
        d.encoding = TextEncoding::Utf8;
        d.invalidUtf8 = true;
        return d;
    }
    return guessSingleByte(bytes);
}

EncodingDecision chosenEncoding(TextEncoding encoding, QByteArrayView bytes) {
    EncodingDecision d;
    d.chosen = true;
    switch (encoding) {
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom: {
        const bool mark = startsWith(bytes, "\xEF\xBB\xBF");
        d.encoding = mark ? TextEncoding::Utf8Bom : TextEncoding::Utf8;
        d.invalidUtf8 = Utf8Check::scan(bytes.sliced(mark ? 3 : 0)).invalid > 0;
        return d;
    }
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16LeBom:
        d.encoding = startsWith(bytes, "\xFF\xFE") ? TextEncoding::Utf16LeBom : TextEncoding::Utf16Le;
        return d;
    case TextEncoding::Utf16Be:
    case TextEncoding::Utf16BeBom:
        d.encoding = startsWith(bytes, "\xFE\xFF") ? TextEncoding::Utf16BeBom : TextEncoding::Utf16Be;
        return d;
    default: d.encoding = encoding; return d;
    }
}

std::optional<CodePage> codePageOf(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Cp1251: return CodePage::Windows1251;
    case TextEncoding::Koi8R: return CodePage::Koi8R;
    case TextEncoding::Cp866: return CodePage::Dos866;
    case TextEncoding::Iso88595: return CodePage::Iso88595;
    case TextEncoding::MacCyrillic: return CodePage::MacCyrillic;
    default: return std::nullopt;
    }
}

qsizetype markSize(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8Bom: return 3;
    case TextEncoding::Utf16LeBom:
    case TextEncoding::Utf16BeBom: return 2;
    default: return 0;
    }
}

QString encodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Cp1251: return QStringLiteral("Windows-1251");
    case TextEncoding::Utf8: return QStringLiteral("UTF-8");
    case TextEncoding::Utf8Bom: return QStringLiteral("UTF-8 BOM");
    case TextEncoding::Utf16Le: return QStringLiteral("UTF-16 LE without BOM");
    case TextEncoding::Utf16LeBom: return QStringLiteral("UTF-16 LE");
    case TextEncoding::Utf16Be: return QStringLiteral("UTF-16 BE without BOM");
    case TextEncoding::Utf16BeBom: return QStringLiteral("UTF-16 BE");
    case TextEncoding::Koi8R: return QStringLiteral("KOI8-R");
    case TextEncoding::Cp866: return QStringLiteral("DOS-866");
    case TextEncoding::Iso88595: return QStringLiteral("ISO 8859-5");
    case TextEncoding::MacCyrillic: return QStringLiteral("Mac Cyrillic");
    }
    return QString();
}

QString describeDecision(const EncodingDecision &d) {
    if (d.binary) return QStringLiteral("Binary, bytes kept");
    QString text = encodingName(d.encoding);
    if (d.repair == Repair::FromKoi8R) text = QStringLiteral("KOI8-R → Windows-1251");
    if (d.repair == Repair::FromDos866) text = QStringLiteral("DOS-866 → Windows-1251");
    if (d.invalidUtf8) text += QStringLiteral(", invalid bytes kept");
    if (d.declared)
        text += QStringLiteral(" (declared)");
    else if (d.chosen)
        text += QStringLiteral(" (chosen)");
    return text;
}
