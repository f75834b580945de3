// Byte-level character classes and a line cursor shared by the own highlighters.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QtGlobal>

#include <atomic>
#include <cstring>
#include <initializer_list>

namespace LexScan {

// Steps of a lexer that did not advance. Such a step is a fault of the lexer; it fails
// at once in debug builds and is counted in release builds, where the lexer is moved
// on by one byte so that the editor can never hang in a styling loop.
inline std::atomic<long> stalledSteps{0};

// The position after a token that runs from from to to: to itself, or from + 1 when
// the token is empty.
inline int advance(int from, int to) {
    if (to > from) return to;
    Q_ASSERT_X(false, "LexScan::advance", "a lexer step did not advance");
    stalledSteps.fetch_add(1, std::memory_order_relaxed);
    return from + 1;
}

// Bytes of multi-byte characters count as letters, so non-Latin words stay whole.
inline bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80; }
inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool isWordStart(unsigned char c) { return isLetter(c) || c == '_'; }
inline bool isWordChar(unsigned char c) { return isWordStart(c) || isDigit(c); }
inline bool isSpace(unsigned char c) { return c <= ' '; }
inline bool isLineBreak(unsigned char c) { return c == '\r' || c == '\n'; }

// Whether c is one of the characters of set; the end of the set never matches.
inline bool inSet(const char *set, unsigned char c) { return c != 0 && std::strchr(set, c) != nullptr; }

// The word list numbered set (from 1) of a lexer's lists, or nullptr.
inline const char *keywordSet(std::initializer_list<const char *> sets, int set) {
    return set >= 1 && set <= int(sets.size()) ? sets.begin()[set - 1] : nullptr;
}

// A word set matched as written or without regard to ASCII case.
class WordSet {
public:
    WordSet(const char *spaceSeparated, bool caseSensitive) : m_caseSensitive(caseSensitive) {
        for (const QByteArray &w : QByteArray(spaceSeparated).split(' '))
            if (!w.isEmpty()) m_words.insert(caseSensitive ? w : w.toLower());
    }
    bool contains(const char *text, int length) const {
        const QByteArray word(text, length);
        return m_words.contains(m_caseSensitive ? word : word.toLower());
    }

private:
    QSet<QByteArray> m_words;
    bool m_caseSensitive;
};

// Words numbered in the order they are first met, so that a line state can name one (the
// end word of a here-document); at most limit words are kept.
class WordNumbers {
public:
    explicit WordNumbers(int limit) : m_limit(limit) {}
    // The number of word, or -1 when it is new and the table is full.
    int number(const QByteArray &word) {
        const auto it = m_numbers.constFind(word);
        if (it != m_numbers.cend()) return it.value();
        if (m_words.size() >= m_limit) return -1;
        m_words.append(word);
        m_numbers.insert(word, int(m_words.size() - 1));
        return int(m_words.size() - 1);
    }
    QByteArray word(int number) const {
        return number >= 0 && number < m_words.size() ? m_words.at(number) : QByteArray();
    }

private:
    QList<QByteArray> m_words;
    QHash<QByteArray, int> m_numbers;
    int m_limit;
};

// A position inside one line with its style buffer.
struct Line {
    const char *text;
    int length;
    char *styles;

    unsigned char at(int i) const { return i >= 0 && i < length ? static_cast<unsigned char>(text[i]) : 0; }
    bool startsWith(int i, const char *s) const {
        const int n = int(std::strlen(s));
        return i + n <= length && std::memcmp(text + i, s, n) == 0;
    }
    void fill(int from, int to, int style) const {
        if (to > length) to = length;
        for (int i = from; i < to; ++i) styles[i] = char(style);
    }
    // The end of the line's text: its length without the line break.
    int textEnd() const {
        int end = length;
        while (end > 0 && isLineBreak(at(end - 1))) --end;
        return end;
    }
    int wordEnd(int i) const {
        while (i < length && isWordChar(at(i))) ++i;
        return i;
    }
};

inline bool isHexDigit(unsigned char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The end of the number at i: 0x and hexadecimal digits, or digits with an optional
// fraction and exponent (12, 3.25, 1e-9, 6.02E23).
inline int numberLiteralEnd(const Line &line, int i) {
    if (line.at(i) == '0' && (line.at(i + 1) == 'x' || line.at(i + 1) == 'X') && isHexDigit(line.at(i + 2))) {
        i += 2;
        while (isHexDigit(line.at(i))) ++i;
        return i;
    }
    const auto digits = [&](int from) {
        while (isDigit(line.at(from))) ++from;
        return from;
    };
    i = digits(i);
    if (line.at(i) == '.' && isDigit(line.at(i + 1))) i = digits(i + 1);
    if (line.at(i) == 'e' || line.at(i) == 'E') {
        const int sign = line.at(i + 1) == '+' || line.at(i + 1) == '-' ? 1 : 0;
        if (isDigit(line.at(i + 1 + sign))) i = digits(i + 1 + sign);
    }
    return i;
}

} // namespace LexScan
