// The configurable general-purpose highlighter that user highlighter definitions set up.
#include "GeneralLexer.h"

#include "LexScan.h"

using namespace LexScan;

namespace {
// Identifiers run over every visible character, so only spaces and control characters end them.
bool isIdentifierChar(unsigned char c) { return c > ' ' && c != 0x7F; }

// Whether the character at i carries on the word before it: a word character, or a dot
// with a word character after it.
bool continuesWord(const Line &line, int i) {
    return isWordChar(line.at(i)) || (line.at(i) == '.' && isWordChar(line.at(i + 1)));
}

// Letter case folded as the keywords were: ASCII at once, other text through Unicode.
QByteArray lowerUtf8(const char *text, int n) {
    // The keywords were folded by QString::toLower, so the text must come out as the same bytes or
    // the lookups miss. One byte of 0x80 or above sends the whole text through Unicode.
    const QByteArray bytes(text, n);
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return QString::fromUtf8(bytes).toLower().toUtf8();
    return bytes.toLower();
}

} // namespace

GeneralLexer::GeneralLexer(QObject *parent)
    : OwnLexer("General",
               {{Space, "Space", {}},
                {Comment, "Comment", {}, FontItalic},
                {Identifier, "Identifier", {}},
                {ReservedWord, "Reserved Word", {}, FontBold},
                {Number, "Number", {}},
                {String, "String", {}},
                {Symbol, "Symbol", {}},
                {Preprocessor, "Preprocessor", {}}},
               parent) {
    // Going through setKeywords also fills the lookup tables: m_keywords keeps "BEGIN" as given,
    // m_words holds "begin".
    setKeywords({QStringLiteral("BEGIN")});
}

GeneralLexer::CommentForm GeneralLexer::commentFormForCode(int code) {
    switch (code) {
    case 0: return CommentForm::ParenStar;
    case 1: return CommentForm::Brace;
    case 2: return CommentForm::SlashStar;
    case 3:
    case 4: return CommentForm::Semicolon;
    // Negative codes land here as well: -1 gives None, 7 gives DoubleSlash.
    default: return code < 0 ? CommentForm::None : CommentForm::DoubleSlash;
    }
}

// The setters store the new value first and call restyleAll last, because the styles already given
// to the text depend on it.
void GeneralLexer::setCommentForm(CommentForm form) {
    m_commentForm = form;
    restyleAll();
}

void GeneralLexer::setDetectPreprocessor(bool on) {
    m_detectPreprocessor = on;
    restyleAll();
}

void GeneralLexer::setStringDelimiter(char quote) {
    m_stringDelimiter = quote;
    restyleAll();
}

// Replaces the former list. "End" goes to m_words as "end"; "End If" goes to m_phrases as "end if"
// under the key "end". An empty keyword stays in m_keywords but is never looked up.
void GeneralLexer::setKeywords(const QStringList &keywords) {
    m_keywords = keywords;
    m_words.clear();
    m_phrases.clear();
    for (const QString &k : keywords) {
        if (k.isEmpty()) continue;
        const QByteArray lower = k.toLower().toUtf8();
        const qsizetype space = lower.indexOf(' ');
        if (space < 0)
            m_words.insert(lower);
        else
            m_phrases[lower.left(space)].append(lower);
    }
    restyleAll();
}

int GeneralLexer::blockCommentEnd(const char *text, int length, int from, bool *closed) const {
    const Line line{text, length, nullptr};
    const char *close = m_commentForm == CommentForm::ParenStar ? "*)"
                        : m_commentForm == CommentForm::Brace   ? "}"
                                                                : "*/";
    for (int i = from; i < length; ++i)
        if (line.startsWith(i, close)) {
            *closed = true;
            return i + int(std::strlen(close));
        }
    *closed = false;
    return length;
}

// The length of the longest keyword at from: a one-word keyword must fill the word
// [from, wordEnd); one with spaces starts with that word and must end where a word ends.
int GeneralLexer::keywordLength(const char *text, int length, int from, int wordEnd) const {
    // Spares the folding of every word when there are no keywords.
    if (m_words.isEmpty() && m_phrases.isEmpty()) return 0;
    const QByteArray word = lowerUtf8(text + from, wordEnd - from);
    int best = 0;
    const auto phrases = m_phrases.constFind(word);
    if (phrases != m_phrases.constEnd()) {
        for (const QByteArray &k : *phrases) {
            const int n = int(k.size());
            // Skips a phrase that would run past the text or is no longer than the best so far, so
            // the order of the phrases does not matter.
            if (from + n > length || n <= best) continue;
            // Any visible character carries a word on, so "end if" is not found in "end ifx" nor
            // in "end if;".
            const bool endsWord = from + n >= length || !isIdentifierChar(static_cast<unsigned char>(text[from + n]));
            if (endsWord && lowerUtf8(text + from, n) == k) best = n;
        }
    }
    // A phrase beats a single word: with both "end" and "end if" as keywords, "end if" is coloured
    // whole.
    if (best == 0 && m_words.contains(word)) best = wordEnd - from;
    return best;
}

int GeneralLexer::styleLine(const char *text, int length, int state, char *styles) const {
    const Line line{text, length, styles};
    const bool blockComments = m_commentForm == CommentForm::ParenStar || m_commentForm == CommentForm::Brace
                               || m_commentForm == CommentForm::SlashStar;
    int i = 0;
    // A carried comment counts only while a block form is set; after a change to another form the
    // old state is ignored.
    if (state == Comment && blockComments) {
        bool closed = false;
        i = blockCommentEnd(text, length, 0, &closed);
        line.fill(0, i, Comment);
        if (!closed) return Comment;
    }
    while (i < length) {
        const unsigned char c = line.at(i);
        int end = i + 1;
        int style = Symbol;
        const bool blockStart = (m_commentForm == CommentForm::ParenStar && line.startsWith(i, "(*"))
                                || (m_commentForm == CommentForm::Brace && c == '{')
                                || (m_commentForm == CommentForm::SlashStar && line.startsWith(i, "/*"));
        if (isSpace(c)) {
            style = Space;
        } else if (blockStart) {
            bool closed = false;
            end = blockCommentEnd(text, length, i + (m_commentForm == CommentForm::Brace ? 1 : 2), &closed);
            line.fill(i, end, Comment);
            if (!closed) return Comment;
            i = advance(i, end);
            // The stretch is already filled; going on to the common fill below would paint it as
            // Symbol.
            continue;
        } else if ((m_commentForm == CommentForm::Semicolon && c == ';')
                   || (m_commentForm == CommentForm::DoubleSlash && line.startsWith(i, "//"))
                   || (m_detectPreprocessor && c == '#')) {
            // Runs to the end of the line but leaves the line break, one or two characters, to the
            // next turns of the loop.
            end = length;
            while (end > i && (line.at(end - 1) == '\r' || line.at(end - 1) == '\n')) --end;
            style = c == '#' && m_detectPreprocessor ? Preprocessor : Comment;
        } else if (c == static_cast<unsigned char>(m_stringDelimiter)) {
            while (end < length && line.at(end) != c && line.at(end) != '\r' && line.at(end) != '\n') ++end;
            // The closing quote belongs to the string. Without one, the string ends before the
            // line break and is still coloured as String.
            if (line.at(end) == c) ++end;
            style = String;
        } else if (isDigit(c)) {
            end = numberLiteralEnd(line, i);
            style = Number;
            if (continuesWord(line, end)) {
                // "12abc" and "7.5.3" are words, not numbers.
                while (continuesWord(line, end)) ++end;
                style = Identifier;
            }
        } else if (isWordStart(c)) {
            while (end < length && isIdentifierChar(line.at(end))) ++end;
            if (const int n = keywordLength(text, length, i, end)) {
                // The match may reach past the word just read: for "end if" the word ends at i +
                // 3, but the keyword at i + 6.
                end = i + n;
                style = ReservedWord;
            } else {
                style = Identifier;
            }
        }
        line.fill(i, end, style);
        i = advance(i, end);
    }
    // Any state but Comment starts the next line afresh.
    return Space;
}
