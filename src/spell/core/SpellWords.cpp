// Finding the words to check in UTF-8 text.
#include "SpellWords.h"

#include <QChar>
#include <QList>

namespace SpellWords {

namespace {

// Cuts UTF-8 text into the words to check and names the script of a word. The bytes are first
// decoded into characters that remember their byte offsets, so that tests work on characters while
// results are given in bytes. The text is then taken token by token between spaces: an
// address-like token is dropped whole, and in the others each run of letters is grown, tested
// against its neighbours and its capitals, and kept or passed over.
constexpr char32_t kNoCharacter = 0xFFFD;

// One character of the text and where its bytes are.
struct Character {
    char32_t code;
    qsizetype at;
};

// Decodes strictly: a byte that starts no valid sequence (overlong forms and
// surrogates included) stands for itself as a character that is no letter.
std::vector<Character> decode(QByteArrayView utf8) {
    std::vector<Character> out;
    out.reserve(size_t(utf8.size()));
    const auto *s = reinterpret_cast<const unsigned char *>(utf8.data());
    const qsizetype n = utf8.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = s[i];
        // The number of bytes that follow the lead byte; -1 for a byte that cannot lead, such as a
        // stray 0x80 to 0xBF.
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        char32_t code = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        bool valid = extra >= 0 && i + extra < n;
        for (int k = 1; valid && k <= extra; ++k) {
            valid = (s[i + k] & 0xC0) == 0x80;
            // Each following byte adds six bits: 0xD0 0xB6 gives 0x10, then 0x10 << 6 | 0x36 =
            // 0x436, "ж".
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        static const char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        // 0xC0 0xAF decodes to 0x2F, below the 0x80 that two bytes must reach, and is refused as
        // overlong.
        if (valid && extra > 0) valid = code >= smallest[extra] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            out.push_back({kNoCharacter, i});
            // Only one byte is passed over, so a valid character right after a broken lead byte is
            // still found.
            ++i;
            continue;
        }
        out.push_back({code, i});
        i += extra + 1;
    }
    return out;
}

bool isLetter(char32_t c) { return c != kNoCharacter && QChar::isLetter(c); }
bool isMark(char32_t c) { return QChar::isMark(c); }
bool isSpace(char32_t c) { return c == kNoCharacter ? false : QChar::isSpace(c); }
bool isApostrophe(char32_t c) { return c == U'\'' || c == U'\u2019' || c == U'\u02BC'; }
bool isHyphen(char32_t c) { return c == U'-' || c == U'\u2010'; }
// A word touching one of these is part of a name or a number.
bool gluesWord(char32_t c) { return c == U'_' || (c != kNoCharacter && QChar::isDigit(c)); }

QChar::Script letterScript(char32_t c) { return QChar::script(c); }

// Addresses, mail addresses and dotted names (domains, file names, members).
bool isAddressLike(const std::vector<Character> &text, size_t from, size_t to) {
    // Zero past the token's end lets the tests below look ahead without a bounds check of their
    // own.
    const auto at = [&](size_t i) { return i < to ? text[i].code : char32_t(0); };
    const auto isAlnum = [](char32_t c) { return isLetter(c) || (c != kNoCharacter && QChar::isDigit(c)); };
    if (to - from >= 4 && QChar::toLower(at(from)) == U'w' && QChar::toLower(at(from + 1)) == U'w'
        && QChar::toLower(at(from + 2)) == U'w' && at(from + 3) == U'.')
        return true;
    for (size_t i = from; i < to; ++i) {
        const char32_t c = text[i].code;
        if (c == U':' && at(i + 1) == U'/' && at(i + 2) == U'/') return true;
        // The dot in "os.path" has a letter on both sides; the one that ends a sentence has
        // nothing after it and does not count.
        const bool between = i > from && isAlnum(text[i - 1].code) && isAlnum(at(i + 1));
        if ((c == U'@' || c == U'.') && between) return true;
    }
    return false;
}

// Whether a found run of letters is one the checker should look at.
bool worthChecking(const std::vector<Character> &text, size_t from, size_t to) {
    int letters = 0, capitals = 0;
    bool capitalAfterSmall = false;
    for (size_t i = from; i < to; ++i) {
        const char32_t c = text[i].code;
        if (!isLetter(c)) continue;
        ++letters;
        if (QChar::isUpper(c)) {
            ++capitals;
            if (i > from && isLetter(text[i - 1].code) && QChar::isLower(text[i - 1].code)) capitalAfterSmall = true;
        }
    }
    if (letters < 2 || capitalAfterSmall) return false;
    // "ГОСТ" has four letters, all capitals, and is passed over; "РОССИЯ" has six and is checked.
    return !(capitals == letters && letters <= 5);
}

} // namespace

std::vector<Word> split(QByteArrayView utf8) {
    std::vector<Word> words;
    const std::vector<Character> text = decode(utf8);
    const size_t n = text.size();
    // A word that ends the text has no next character, so its end is the end of the bytes.
    const auto byteAt = [&](size_t i) { return i < n ? text[i].at : utf8.size(); };
    size_t tokenStart = 0;
    while (tokenStart < n) {
        while (tokenStart < n && isSpace(text[tokenStart].code)) ++tokenStart;
        // After trailing spaces the token is empty; it falls through the steps below and ends the
        // loop.
        size_t tokenEnd = tokenStart;
        while (tokenEnd < n && !isSpace(text[tokenEnd].code)) ++tokenEnd;
        if (isAddressLike(text, tokenStart, tokenEnd)) {
            tokenStart = tokenEnd;
            continue;
        }
        for (size_t i = tokenStart; i < tokenEnd;) {
            if (!isLetter(text[i].code)) {
                ++i;
                continue;
            }
            size_t j = i + 1;
            while (j < tokenEnd) {
                const char32_t c = text[j].code;
                // Marks keep a stressed word whole, but a run can only start with a letter.
                if (isLetter(c) || isMark(c)) {
                    ++j;
                    continue;
                }
                // In "don't" the apostrophe stands between "n" and "t" and joins; a closing quote
                // has no letter after it and ends the word.
                const bool joins = (isApostrophe(c) || isHyphen(c)) && j + 1 < tokenEnd && isLetter(text[j + 1].code)
                                   && isLetter(text[j - 1].code);
                if (!joins) break;
                // "iPhone-чехол" is two words, each checked in its own dictionary.
                if (isHyphen(c) && letterScript(text[j - 1].code) != letterScript(text[j + 1].code)) break;
                // Passes the joining sign and the letter after it, which was tested above.
                j += 2;
            }
            // In "mp3" the run "mp" touches the digit and is dropped. Only neighbours inside the
            // token are looked at.
            const bool glued = (i > tokenStart && (gluesWord(text[i - 1].code) || text[i - 1].code == U'\\'))
                               || (j < tokenEnd && gluesWord(text[j].code));
            if (!glued && worthChecking(text, i, j)) {
                const qsizetype start = text[i].at, end = byteAt(j);
                words.push_back({start, end - start, QString::fromUtf8(utf8.sliced(start, end - start))});
            }
            // The run holds at least one letter, so this always moves on. After "iPhone" in
            // "iPhone-чехол" it stands on the hyphen, which the next turns skip to reach "чехол".
            i = j;
        }
        tokenStart = tokenEnd;
    }
    return words;
}

Script scriptOf(const QString &word) {
    bool latin = false, cyrillic = false, other = false;
    // Whole code points, so that a letter stored as a surrogate pair is looked up as one.
    for (const char32_t c : word.toUcs4()) {
        if (!QChar::isLetter(c)) continue;
        const QChar::Script s = QChar::script(c);
        latin |= s == QChar::Script_Latin;
        cyrillic |= s == QChar::Script_Cyrillic;
        other |= s != QChar::Script_Latin && s != QChar::Script_Cyrillic;
    }
    // Each flag counts once however many letters set it, so a sum above one means at least two
    // kinds of script. A word without letters sets none and is Other.
    if (int(latin) + int(cyrillic) + int(other) > 1) return Script::Mixed;
    return latin ? Script::Latin : cyrillic ? Script::Cyrillic : Script::Other;
}

} // namespace SpellWords
