// The UNIX shell script highlighter.
#include "ShellLexer.h"

#include "LexScan.h"

#include <QVarLengthArray>

#include <algorithm>

using namespace LexScan;
namespace C = TokenColour;

namespace {

const char *const shellReservedWords =
    "case coproc do done elif else esac fi for function if in select then time until while";
const char *const shellBuiltins =
    ". : alias bg bind break builtin caller cd command compgen complete compopt continue declare dirs "
    "disown echo enable eval exec exit export false fc fg getopts hash help history jobs kill let local "
    "logout mapfile popd printf pushd pwd read readarray readonly return set shift shopt source suspend "
    "test times trap true type typeset ulimit umask unalias unset wait";

// Line states: what the line break left open, in the low bits, and for a here-document
// whether its text is expanded, whether leading tabs are dropped and its end word's number.
enum LineKind { Normal, Continued, InSingleQuotes, InDoubleQuotes, InBackticks, InHereDocument };
constexpr int kindMask = 7;
constexpr int continuedAtCommandStart = 8; // with Continued: the next line begins a command
constexpr int hereExpands = 8;
constexpr int hereDropsTabs = 16;
constexpr int hereNumberShift = 5;

bool isOperatorChar(unsigned char c) { return inSet(";&|<>()", c); }

// Characters that end a run of plain word characters.
bool endsPlainRun(unsigned char c) { return isSpace(c) || isOperatorChar(c) || inSet("'\"`$\\", c); }

bool isNameChar(unsigned char c) { return isWordChar(c) && c < 0x80; }

// The end of the bracketed text that opens at i (at open), counting nested pairs and
// skipping quoted parts; the line end when it does not close on the line.
int bracketedEnd(const Line &line, int i, unsigned char open, unsigned char close) {
    int depth = 0;
    const int end = line.textEnd();
    while (i < end) {
        const unsigned char c = line.at(i);
        if (c == '\\') {
            i += 2;
            continue;
        }
        if ((c == '\'' || c == '"' || c == '`') && open != '{') {
            int j = i + 1;
            while (j < end && line.at(j) != c) j += line.at(j) == '\\' && c != '\'' ? 2 : 1;
            i = std::min(j + 1, end);
            continue;
        }
        if (c == open)
            ++depth;
        else if (c == close && --depth == 0)
            return i + 1;
        ++i;
    }
    return end;
}

// The end and style of the "$" expansion at i, or i when the "$" stands for itself.
// Inside quotes a command substitution is one token; outside it only its opening "$("
// is, and the commands in it are styled as any others.
int expansionEnd(const Line &line, int i, bool quoted, int *style) {
    const unsigned char c = line.at(i + 1);
    if (c == '{') {
        *style = ShellLexer::ParameterExpansion;
        return bracketedEnd(line, i + 1, '{', '}');
    }
    if (c == '(') {
        const bool arithmetic = line.at(i + 2) == '(';
        if (!arithmetic && !quoted) {
            *style = ShellLexer::Operator;
            return i + 2;
        }
        *style = arithmetic ? ShellLexer::ParameterExpansion : ShellLexer::Backticks;
        return bracketedEnd(line, i + 1, '(', ')');
    }
    *style = ShellLexer::Scalar;
    if (isNameChar(c) && !isDigit(c)) {
        int end = i + 1;
        while (isNameChar(line.at(end))) ++end;
        return end;
    }
    if (isDigit(c) || inSet("@*#?-$!", c)) return i + 2;
    return i;
}

// Styles double-quoted text from i (after the opening quote, or at the line start when
// the quotes go on from the line before); returns its end and whether it closed.
int doubleQuotedEnd(const Line &line, int i, bool *closed) {
    const int end = line.textEnd();
    int runStart = i;
    *closed = false;
    while (i < end) {
        const unsigned char c = line.at(i);
        if (c == '"') {
            *closed = true;
            ++i;
            break;
        }
        int tokenEnd = i;
        int style = ShellLexer::DoubleQuotedString;
        if (c == '$') {
            tokenEnd = expansionEnd(line, i, true, &style);
        } else if (c == '`') {
            tokenEnd = i + 1;
            while (tokenEnd < end && line.at(tokenEnd) != '`') tokenEnd += line.at(tokenEnd) == '\\' ? 2 : 1;
            tokenEnd = std::min(tokenEnd + 1, end);
            style = ShellLexer::Backticks;
        }
        if (tokenEnd > i) {
            line.fill(runStart, i, ShellLexer::DoubleQuotedString);
            line.fill(i, tokenEnd, style);
            i = runStart = tokenEnd;
            continue;
        }
        i += c == '\\' ? 2 : 1;
    }
    if (!*closed) i = line.length;
    line.fill(runStart, i, ShellLexer::DoubleQuotedString);
    return i;
}

// The end of text quoted by quote from i to the closing quote; the line's length, with
// closed false, when it goes on over the line break.
int quotedEnd(const Line &line, int i, unsigned char quote, bool escapes, bool *closed) {
    while (i < line.length && line.at(i) != quote) i += escapes && line.at(i) == '\\' ? 2 : 1;
    *closed = i < line.length;
    return *closed ? i + 1 : line.length;
}

// A here-document line: the end word alone closes it; in an expanded one "$" and "`"
// expansions are marked as in double quotes.
bool styleHereDocumentLine(const Line &line, const QByteArray &delimiter, int state) {
    int first = 0;
    if (state & hereDropsTabs)
        while (line.at(first) == '\t') ++first;
    const int end = line.textEnd();
    if (end - first == delimiter.size() && line.startsWith(first, delimiter.constData())) {
        line.fill(0, line.length, ShellLexer::HereDocumentDelimiter);
        return true;
    }
    line.fill(0, line.length, ShellLexer::HereDocument);
    if (state & hereExpands)
        for (int i = 0; i < end;) {
            int style = ShellLexer::HereDocument;
            int tokenEnd = line.at(i) == '$' ? expansionEnd(line, i, true, &style) : i;
            if (line.at(i) == '`') {
                bool closed = false;
                tokenEnd = quotedEnd(line, i + 1, '`', true, &closed);
                style = ShellLexer::Backticks;
            }
            if (tokenEnd > i) line.fill(i, tokenEnd, style);
            i = tokenEnd > i ? tokenEnd : i + (line.at(i) == '\\' ? 2 : 1);
        }
    return false;
}

// Styles one line of commands. Kept as a small object: the position, whether a command
// starts at the next word and the here-document the line opens.
class CommandLine {
public:
    CommandLine(WordNumbers &delimiters, const Line &line, bool commandStart)
        : m_delimiters(delimiters), m_line(line), m_commandStart(commandStart) {}

    // Styles from i to the line end; returns the state at the end.
    int run(int i);

private:
    void endWord();
    void openSubstitution();
    bool closeBracket();
    int op(int i);
    int hereDocumentStart(int i);
    int plainRun(int i);

    WordNumbers &m_delimiters;
    const Line &m_line;
    bool m_commandStart;
    bool m_inWord = false;             // a part of the current word has been styled
    bool m_nextCommandStart = false;   // what the current word leaves for the next one
    bool m_afterRedirection = false;   // the current word names a file of a redirection
    bool m_resumeCommandStart = false; // what the word after that file name gets
    bool m_inTest = false;             // between "[" or "[[" and its closing bracket
    QByteArray m_command;              // the reserved word that began the command, if any
    // Open "(" and "$(" of the line; a "$(" keeps the state of the word it is part of.
    struct Bracket {
        bool substitution;
        bool nextCommandStart;
        bool afterRedirection;
        bool resumeCommandStart;
    };
    QVarLengthArray<Bracket, 8> m_brackets;
    int m_hereState = 0; // the state of the here-document the line opens, if any
};

void CommandLine::endWord() {
    if (!m_inWord) return;
    m_inWord = false;
    if (m_afterRedirection) {
        m_afterRedirection = false;
        m_commandStart = m_resumeCommandStart;
    } else {
        m_commandStart = m_nextCommandStart;
    }
}

// "$(" outside quotes: the commands inside are styled as commands, and after the closing
// bracket the word the substitution is part of goes on.
void CommandLine::openSubstitution() {
    if (!m_inWord) m_nextCommandStart = false;
    m_brackets.append({true, m_nextCommandStart, m_afterRedirection, m_resumeCommandStart});
    m_inWord = false;
    m_afterRedirection = false;
    m_commandStart = true;
    m_command.clear();
}

// A ")" that closes a "$(": back in the word around it. Returns false for other brackets.
bool CommandLine::closeBracket() {
    if (m_brackets.isEmpty()) return false;
    const Bracket open = m_brackets.last();
    m_brackets.removeLast();
    if (!open.substitution) return false;
    m_inWord = true;
    m_nextCommandStart = open.nextCommandStart;
    m_afterRedirection = open.afterRedirection;
    m_resumeCommandStart = open.resumeCommandStart;
    return true;
}

int CommandLine::run(int i) {
    const Line &line = m_line;
    const int length = line.length;
    while (i < length) {
        const unsigned char c = line.at(i);
        int end = i + 1;
        if (isSpace(c)) {
            endWord();
            line.fill(i, end, ShellLexer::Default);
        } else if (c == '#' && !m_inWord) {
            end = line.textEnd();
            line.fill(i, end, ShellLexer::Comment);
        } else if (isOperatorChar(c)) {
            endWord();
            end = op(i);
        } else if (c == '\'' || c == '"' || c == '`') {
            bool closed = false;
            if (c == '"') {
                line.fill(i, i + 1, ShellLexer::DoubleQuotedString);
                end = doubleQuotedEnd(line, i + 1, &closed);
            } else {
                end = quotedEnd(line, i + 1, c, c == '`', &closed);
                line.fill(i, end, c == '`' ? ShellLexer::Backticks : ShellLexer::SingleQuotedString);
            }
            if (!m_inWord) m_nextCommandStart = false;
            m_inWord = true;
            if (!closed)
                return m_hereState ? m_hereState : c == '"' ? InDoubleQuotes : c == '`' ? InBackticks : InSingleQuotes;
        } else if (c == '$') {
            int style = ShellLexer::Identifier;
            bool closed = true;
            if (line.at(i + 1) == '\'') {
                // $'...': quotes with backslash escapes.
                end = quotedEnd(line, i + 2, '\'', true, &closed);
                style = ShellLexer::SingleQuotedString;
            } else {
                end = expansionEnd(line, i, false, &style);
                if (end == i) {
                    // A "$" that expands nothing is a character of the word.
                    end = i + 1;
                    style = ShellLexer::Identifier;
                }
            }
            line.fill(i, end, style);
            if (style == ShellLexer::Operator) {
                openSubstitution();
            } else {
                if (!m_inWord) m_nextCommandStart = false;
                m_inWord = true;
            }
            if (!closed) return m_hereState ? m_hereState : InSingleQuotes;
        } else if (c == '\\' && isLineBreak(line.at(i + 1))) {
            line.fill(i, length, ShellLexer::Default);
            return m_hereState ? m_hereState
                               : Continued
                                     | (m_inWord         ? 0
                                        : m_commandStart ? continuedAtCommandStart
                                                         : 0);
        } else {
            end = plainRun(i);
        }
        i = advance(i, end);
    }
    return m_hereState;
}

// An operator at i: control operators begin a new command, redirections name a file.
int CommandLine::op(int i) {
    const Line &line = m_line;
    const unsigned char c = line.at(i);
    if (c == '<' && line.at(i + 1) == '<' && line.at(i + 2) != '<') return hereDocumentStart(i);
    int end = i + 1;
    if (c != '(' && c != ')')
        while (inSet(";&|<>", line.at(end))) ++end;
    line.fill(i, end, ShellLexer::Operator);
    if (c == ')' && closeBracket()) return end;
    if (c == '(') m_brackets.append({false, false, false, false});
    if (m_inTest) {
        // Inside "[[ ]]" these compare and combine conditions.
    } else if (line.at(end - 1) == '<' || line.at(end - 1) == '>') {
        m_resumeCommandStart = m_commandStart;
        m_afterRedirection = true;
        m_commandStart = false;
    } else {
        m_commandStart = true;
        m_command.clear();
    }
    return end;
}

// "<<" or "<<-" and the end word of a here-document; the first one of the line is read
// from the next line on.
int CommandLine::hereDocumentStart(int i) {
    const Line &line = m_line;
    int end = i + 2;
    const bool dropsTabs = line.at(end) == '-';
    if (dropsTabs) ++end;
    line.fill(i, end, ShellLexer::Operator);
    while (line.at(end) == ' ' || line.at(end) == '\t') ++end;
    QByteArray word;
    bool quoted = false;
    const int wordStart = end;
    while (end < line.length && !isSpace(line.at(end)) && !isOperatorChar(line.at(end))) {
        const unsigned char c = line.at(end);
        if (c == '\'' || c == '"' || c == '\\') {
            quoted = true;
            if (c == '\\' && end + 1 < line.length && !isLineBreak(line.at(end + 1))) word += char(line.at(++end));
        } else {
            word += char(c);
        }
        ++end;
    }
    line.fill(wordStart, end, ShellLexer::HereDocumentDelimiter);
    const int number = word.isEmpty() ? -1 : m_delimiters.number(word);
    if (number >= 0 && m_hereState == 0)
        m_hereState =
            InHereDocument | (quoted ? 0 : hereExpands) | (dropsTabs ? hereDropsTabs : 0) | (number << hereNumberShift);
    return end;
}

// A run of plain word characters: a keyword where a command starts, a number, or a word.
int CommandLine::plainRun(int i) {
    static const WordSet reservedWords(shellReservedWords, true);
    static const WordSet builtins(shellBuiltins, true);
    static const WordSet commandLeaders("if then else elif do while until time ! {", true);
    const Line &line = m_line;
    int end = i;
    while (end < line.length && !endsPlainRun(line.at(end))) ++end;
    if (line.at(end) == '\\' && !isLineBreak(line.at(end + 1))) {
        // An escaped character belongs to the word: a\ b, \$HOME.
        end = std::min(end + 2, line.textEnd());
        end = std::max(end, i + 1);
        line.fill(i, end, ShellLexer::Identifier);
        if (!m_inWord) m_nextCommandStart = false;
        m_inWord = true;
        return end;
    }
    const char *text = line.text + i;
    const int n = end - i;
    const bool wholeWord = !m_inWord && (isSpace(line.at(end)) || isOperatorChar(line.at(end)) || end == line.length);
    const QByteArray word(text, n);
    int style = ShellLexer::Identifier;
    bool nextCommandStart = false;
    if (wholeWord && (word == "[[" || word == "]]" || (word == "[" && m_commandStart) || (word == "]" && m_inTest))) {
        style = ShellLexer::Operator;
        m_inTest = word.startsWith('[');
    } else if (wholeWord && m_commandStart && (reservedWords.contains(text, n) || builtins.contains(text, n))) {
        style = ShellLexer::Keyword;
        nextCommandStart = commandLeaders.contains(text, n);
        m_command = word;
    } else if (wholeWord && word == "in" && (m_command == "for" || m_command == "case" || m_command == "select")) {
        style = ShellLexer::Keyword;
    } else if (wholeWord && (word == "!" || word == "{" || word == "}")) {
        style = ShellLexer::Operator;
        nextCommandStart = word != "}" && !m_inTest;
    } else if (!m_inWord && isDigit(line.at(i)) && numberLiteralEnd(line, i) == end) {
        style = ShellLexer::Number;
    } else if (!m_inWord && m_commandStart) {
        // An assignment before a command, NAME=value, leaves the command to come.
        int name = i;
        while (name < end && isNameChar(line.at(name))) ++name;
        if (name > i && name < end && line.at(name) == '=' && !isDigit(line.at(i))) {
            line.fill(i, name, ShellLexer::Identifier);
            line.fill(name, name + 1, ShellLexer::Operator);
            line.fill(name + 1, end, ShellLexer::Identifier);
            m_inWord = true;
            m_nextCommandStart = true;
            return end;
        }
    }
    line.fill(i, end, style);
    if (!m_inWord) m_nextCommandStart = nextCommandStart;
    m_inWord = true;
    return end;
}

} // namespace

ShellLexer::ShellLexer(QObject *parent)
    : OwnLexer(
        "UNIX Shell Script",
        {{Default, "Default", C::Gray},
         {Error, "Error", QColor(0xFF, 0xFF, 0x00), 0, QColor(0xFF, 0x00, 0x00)},
         {Comment, "Comment", QColor(0x00, 0x7F, 0x00)},
         {Number, "Number", QColor(0x00, 0x7F, 0x7F)},
         {Keyword, "Keyword", QColor(0x00, 0x00, 0x7F), FontBold},
         {DoubleQuotedString, "Double-quoted string", QColor(0x7F, 0x00, 0x7F)},
         {SingleQuotedString, "Single-quoted string", QColor(0x7F, 0x00, 0x7F)},
         {Operator, "Operator", C::Black, FontBold},
         {Identifier, "Identifier", C::Black},
         {Scalar, "Scalar", C::Black, 0, QColor(0xFF, 0xE0, 0xE0)},
         {ParameterExpansion, "Parameter expansion", C::Black, 0, QColor(0xFF, 0xFF, 0xE0)},
         {Backticks, "Backticks", QColor(0xFF, 0xFF, 0x00), 0, QColor(0xA0, 0x80, 0x80)},
         {HereDocumentDelimiter, "Here document delimiter", C::Black, 0, QColor(0xDD, 0xD0, 0xDD)},
         {HereDocument, "Single-quoted here document", QColor(0x7F, 0x00, 0x7F), 0, QColor(0xDD, 0xD0, 0xDD), true}},
        parent),
      m_delimiters(1 << (31 - hereNumberShift)) {}

const char *ShellLexer::keywords(int set) const { return keywordSet({shellReservedWords, shellBuiltins}, set); }

int ShellLexer::styleLine(const char *text, int length, int state, char *styles) const {
    const Line line{text, length, styles};
    int i = 0;
    bool commandStart = true;
    switch (state & kindMask) {
    case InHereDocument:
        return styleHereDocumentLine(line, m_delimiters.word(state >> hereNumberShift), state) ? Normal : state;
    case Continued: commandStart = state & continuedAtCommandStart; break;
    case InSingleQuotes:
    case InBackticks: {
        bool closed = false;
        i = quotedEnd(line, 0, (state & kindMask) == InSingleQuotes ? '\'' : '`', (state & kindMask) == InBackticks,
                      &closed);
        line.fill(0, i, (state & kindMask) == InSingleQuotes ? SingleQuotedString : Backticks);
        if (!closed) return state;
        commandStart = false;
        break;
    }
    case InDoubleQuotes: {
        bool closed = false;
        i = doubleQuotedEnd(line, 0, &closed);
        if (!closed) return state;
        commandStart = false;
        break;
    }
    default: break;
    }
    return CommandLine(m_delimiters, line, commandStart).run(i);
}
