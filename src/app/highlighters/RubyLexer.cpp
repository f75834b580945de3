// The Ruby highlighter.
#include "RubyLexer.h"

#include <algorithm>

using namespace LexScan;
namespace C = TokenColour;

namespace {

// The reserved words, and require, which is shown as one as well.
const char *const rubyKeywords =
    "__ENCODING__ __FILE__ __LINE__ BEGIN END alias and begin break case class def defined? do else elsif "
    "end ensure false for if in module next nil not or redo require rescue retry return self super then true "
    "undef unless until when while yield";

// Line states: what the line break left open, in the low bits. A string keeps its style,
// closing character, bracket depth and whether it interpolates; a here-document whether
// it interpolates, whether its end word may be indented, and the end word's number.
enum LineKind { Normal, InPod, InData, InString, InHereDocument };
constexpr int kindMask = 7;
constexpr int stringStyleShift = 3;  // 6 bits
constexpr int stringCloseShift = 9;  // 8 bits
constexpr int stringDepthShift = 17; // 8 bits
constexpr int stringInterpolates = 1 << 25;
constexpr int hereInterpolates = 8;
constexpr int hereIndented = 16;
constexpr int hereNumberShift = 5;
constexpr int maxInterpolationDepth = 4;

unsigned char closingOf(unsigned char open) {
    switch (open) {
    case '(': return ')';
    case '[': return ']';
    case '{': return '}';
    case '<': return '>';
    default: return open;
    }
}

unsigned char openingOf(unsigned char close) {
    switch (close) {
    case ')': return '(';
    case ']': return '[';
    case '}': return '{';
    case '>': return '<';
    default: return close;
    }
}

// A string being read: its style, closing character, depth of nested bracket pairs
// (for %w(a (b) c) and the like) and whether "#{...}" is code inside it.
struct Quote {
    int style;
    unsigned char close;
    int depth;
    bool interpolates;

    int state() const {
        return InString | (style << stringStyleShift) | (close << stringCloseShift)
               | (std::min(depth, 255) << stringDepthShift) | (interpolates ? stringInterpolates : 0);
    }
    static Quote fromState(int state) {
        return {(state >> stringStyleShift) & 63, static_cast<unsigned char>((state >> stringCloseShift) & 255),
                (state >> stringDepthShift) & 255, (state & stringInterpolates) != 0};
    }
};

// Styles one line: it keeps what the code so far expects (a value or an operator, the
// name that def, class or module defines) and what the line leaves open for the next.
class RubyLine {
public:
    RubyLine(WordNumbers &delimiters, const Line &line) : m_delimiters(delimiters), m_line(line) {}

    // Styles code from i; inside an interpolation it stops at the "}" that closes it and
    // returns its position. Returns the line length otherwise.
    int code(int i, int interpolation);
    // Styles a string body from i; returns its end, or the line length with closed false.
    int stringBody(int i, Quote &quote, bool *closed, int interpolation);
    // Styles a here-document line; true when it is the end line.
    bool hereDocumentLine(int state);

    // The state the line leaves for the next one.
    int endState() const { return m_hereState ? m_hereState : m_state; }

private:
    int word(int i);
    int number(int i) const;
    int percentLiteral(int i, int interpolation);
    int hereDocumentStart(int i);
    bool valueExpected(int i) const;
    int openString(int i, int from, Quote quote, int interpolation);

    WordNumbers &m_delimiters;
    const Line &m_line;
    bool m_afterOperand = false;
    bool m_afterIdentifier = false; // the last token was a name, which may be a method call
    int m_nameStyle = -1;           // the style of the name that def, class or module defines
    int m_state = Normal;           // a string left open at the line end
    int m_hereState = 0;            // the here-document the line opens
};

// A "/", "%" or "<<" begins a literal where a value is expected: after an operator, or
// after a method name and a blank when no blank follows (puts /x/, puts %w[a]).
bool RubyLine::valueExpected(int i) const {
    if (!m_afterOperand) return true;
    return m_afterIdentifier && i > 0 && isSpace(m_line.at(i - 1)) && !isSpace(m_line.at(i + 1));
}

// A string whose opening runs from i to from; one left open at the line end goes on in
// the next line, unless it is inside an interpolation.
int RubyLine::openString(int i, int from, Quote quote, int interpolation) {
    m_line.fill(i, from, quote.style);
    bool closed = false;
    const int end = stringBody(from, quote, &closed, interpolation);
    if (!closed && interpolation == 0) m_state = quote.state();
    m_afterOperand = true;
    m_afterIdentifier = false;
    return end;
}

int RubyLine::stringBody(int i, Quote &quote, bool *closed, int interpolation) {
    const Line &line = m_line;
    const unsigned char open = openingOf(quote.close);
    int runStart = i;
    *closed = false;
    while (i < line.length) {
        const unsigned char c = line.at(i);
        if (c == '\\') {
            i += 2;
            continue;
        }
        if (c == quote.close && quote.depth == 0 && quote.close != 0) {
            ++i;
            if (quote.style == RubyLexer::Regex || quote.style == RubyLexer::PercentStringr)
                while (isLetter(line.at(i)) && line.at(i) < 0x80) ++i; // flags: /x/im
            *closed = true;
            break;
        }
        if (open != quote.close && c == open)
            ++quote.depth;
        else if (open != quote.close && c == quote.close)
            --quote.depth;
        if (c == '#' && line.at(i + 1) == '{' && quote.interpolates && interpolation < maxInterpolationDepth) {
            line.fill(runStart, i + 2, quote.style);
            const int close = code(i + 2, interpolation + 1);
            i = std::min(close + 1, line.length);
            line.fill(close, i, quote.style);
            runStart = i;
            continue;
        }
        ++i;
    }
    i = std::min(i, line.length);
    line.fill(runStart, i, quote.style);
    return i;
}

int RubyLine::number(int i) const {
    const Line &line = m_line;
    if (line.at(i) == '0' && inSet("xXbBoO", line.at(i + 1)) && isWordChar(line.at(i + 2))) {
        i += 2;
        while (isWordChar(line.at(i)) && line.at(i) < 0x80) ++i;
        return i;
    }
    const auto digits = [&](int from) {
        while (isDigit(line.at(from)) || (line.at(from) == '_' && isDigit(line.at(from + 1)))) ++from;
        return from;
    };
    i = digits(i);
    if (line.at(i) == '.' && isDigit(line.at(i + 1))) i = digits(i + 1);
    if ((line.at(i) == 'e' || line.at(i) == 'E')) {
        const int sign = line.at(i + 1) == '+' || line.at(i + 1) == '-' ? 1 : 0;
        if (isDigit(line.at(i + 1 + sign))) i = digits(i + 1 + sign);
    }
    if ((line.at(i) == 'r' || line.at(i) == 'i') && !isWordChar(line.at(i + 1))) ++i;
    return i;
}

int RubyLine::word(int i) {
    static const WordSet keywords(rubyKeywords, true);
    const Line &line = m_line;
    int end = line.wordEnd(i);
    if ((line.at(end) == '?' || line.at(end) == '!') && line.at(end + 1) != '=') ++end; // empty?, save!
    const int n = end - i;
    const bool afterDot = i > 0 && line.at(i - 1) == '.' && line.at(i - 2) != '.';
    int style = RubyLexer::Identifier;
    if (line.at(end) == ':' && line.at(end + 1) != ':' && !afterDot && m_nameStyle < 0) {
        // A label in a hash or an argument list: name: value.
        line.fill(i, end + 1, RubyLexer::Symbol);
        m_afterOperand = false;
        m_afterIdentifier = false;
        return end + 1;
    }
    if (m_nameStyle == RubyLexer::FunctionMethodName && n == 4 && line.startsWith(i, "self") && line.at(end) == '.') {
        // def self.name: the name follows the dot.
        style = RubyLexer::Keyword;
    } else if (m_nameStyle >= 0) {
        style = m_nameStyle;
        m_nameStyle = -1;
    } else if (!afterDot && keywords.contains(line.text + i, n)) {
        style = RubyLexer::Keyword;
        const QByteArray w(line.text + i, n);
        m_nameStyle = w == "def"      ? RubyLexer::FunctionMethodName
                      : w == "class"  ? RubyLexer::ClassName
                      : w == "module" ? RubyLexer::ModuleName
                                      : -1;
    }
    line.fill(i, end, style);
    const QByteArray w(line.text + i, n);
    m_afterOperand = style != RubyLexer::Keyword || w == "end" || w == "self" || w == "true" || w == "false"
                     || w == "nil" || w.startsWith("__");
    m_afterIdentifier = style == RubyLexer::Identifier;
    return end;
}

// %w[...], %q(...), %r{...}, %(...) and the other percent literals.
int RubyLine::percentLiteral(int i, int interpolation) {
    const Line &line = m_line;
    unsigned char kind = line.at(i + 1);
    int open = i + 1;
    if (isLetter(kind) && kind < 0x80)
        ++open;
    else
        kind = 'Q';
    const unsigned char delimiter = line.at(open);
    if (!inSet("qQwWiIrxs", kind) || delimiter == 0 || isSpace(delimiter) || isWordChar(delimiter)) return i;
    int style = RubyLexer::PercentStringQ;
    switch (kind) {
    case 'q': style = RubyLexer::PercentStringq; break;
    case 'w':
    case 'W':
    case 'i':
    case 'I': style = RubyLexer::PercentStringw; break;
    case 'r': style = RubyLexer::PercentStringr; break;
    case 'x': style = RubyLexer::PercentStringx; break;
    case 's': style = RubyLexer::Symbol; break;
    default: break;
    }
    const bool interpolates = inSet("QWIrx", kind);
    return openString(i, open + 1, {style, closingOf(delimiter), 0, interpolates}, interpolation);
}

// <<ID, <<-ID, <<~ID, with the end word quoted or not; the first one of the line is read
// from the next line on.
int RubyLine::hereDocumentStart(int i) {
    const Line &line = m_line;
    int end = i + 2;
    const bool indented = line.at(end) == '-' || line.at(end) == '~';
    if (indented) ++end;
    const unsigned char quote = inSet("'\"`", line.at(end)) ? line.at(end) : 0;
    const int wordStart = quote ? end + 1 : end;
    int wordEnd = wordStart;
    while (isWordChar(line.at(wordEnd))) ++wordEnd;
    if (wordEnd == wordStart || (quote && line.at(wordEnd) != quote)) return i;
    line.fill(i, end, RubyLexer::Operator);
    end = quote ? wordEnd + 1 : wordEnd;
    line.fill(wordStart - (quote ? 1 : 0), end, RubyLexer::HereDocumentDelimiter);
    const int number = m_delimiters.number(QByteArray(line.text + wordStart, wordEnd - wordStart));
    if (number >= 0 && m_hereState == 0)
        m_hereState = InHereDocument | (quote == '\'' ? 0 : hereInterpolates) | (indented ? hereIndented : 0)
                      | (number << hereNumberShift);
    m_afterOperand = true;
    m_afterIdentifier = false;
    return end;
}

int RubyLine::code(int i, int interpolation) {
    const Line &line = m_line;
    int braces = 0;
    while (i < line.length) {
        const unsigned char c = line.at(i);
        int end = i + 1;
        if (isSpace(c)) {
            line.fill(i, end, RubyLexer::Default);
            i = end;
            continue;
        }
        if (c == '}' && interpolation > 0 && braces == 0) return i;
        if (c == '#') {
            end = line.textEnd();
            line.fill(i, end, RubyLexer::Comment);
        } else if (c == '"' || c == '`' || c == '\'') {
            const int style = c == '"'   ? RubyLexer::DoubleQuotedString
                              : c == '`' ? RubyLexer::Backticks
                                         : RubyLexer::SingleQuotedString;
            end = openString(i, i + 1, {style, c, 0, c != '\''}, interpolation);
        } else if (c == '/' && valueExpected(i)) {
            end = openString(i, i + 1, {RubyLexer::Regex, '/', 0, true}, interpolation);
        } else if (c == '%' && valueExpected(i) && (end = percentLiteral(i, interpolation)) > i) {
            // A percent literal.
        } else if (c == '<' && line.at(i + 1) == '<' && valueExpected(i) && (end = hereDocumentStart(i)) > i) {
            // The start of a here-document.
        } else if (c == ':' && line.at(i + 1) == '"' && line.at(i - 1) != ':') {
            end = openString(i, i + 2, {RubyLexer::Symbol, '"', 0, true}, interpolation);
        } else if (c == ':' && isWordStart(line.at(i + 1)) && line.at(i - 1) != ':') {
            end = line.wordEnd(i + 1);
            if (inSet("?!=", line.at(end)) && line.at(end + 1) != '=') ++end;
            line.fill(i, end, RubyLexer::Symbol);
            m_afterOperand = true;
            m_afterIdentifier = false;
        } else if (c == '@') {
            const int at = line.at(i + 1) == '@' ? i + 2 : i + 1;
            end = std::max(line.wordEnd(at), i + 1);
            line.fill(i, end, at == i + 2 ? RubyLexer::ClassVariable : RubyLexer::InstanceVariable);
            m_afterOperand = true;
            m_afterIdentifier = false;
        } else if (c == '$') {
            end = isWordChar(line.at(i + 1)) ? line.wordEnd(i + 1) : line.at(i + 1) ? i + 2 : i + 1;
            end = std::min(end, line.textEnd());
            end = std::max(end, i + 1);
            line.fill(i, end, RubyLexer::Global);
            m_afterOperand = true;
            m_afterIdentifier = false;
        } else if (isDigit(c)) {
            end = number(i);
            line.fill(i, end, RubyLexer::Number);
            m_afterOperand = true;
            m_afterIdentifier = false;
        } else if (isWordStart(c)) {
            end = word(i);
        } else {
            // An operator or a bracket.
            end = i + 1;
            if (c == '{')
                ++braces;
            else if (c == '}')
                --braces;
            line.fill(i, end, RubyLexer::Operator);
            m_afterOperand = c == ')' || c == ']' || c == '}';
            m_afterIdentifier = false;
            if (c != '.' && c != ':') m_nameStyle = -1;
        }
        i = advance(i, end);
        if (m_state != Normal) return line.length;
    }
    return line.length;
}

bool RubyLine::hereDocumentLine(int state) {
    const Line &line = m_line;
    int first = 0;
    if (state & hereIndented)
        while (line.at(first) == ' ' || line.at(first) == '\t') ++first;
    const QByteArray delimiter = m_delimiters.word(state >> hereNumberShift);
    if (line.textEnd() - first == delimiter.size() && line.startsWith(first, delimiter.constData())) {
        line.fill(0, line.length, RubyLexer::HereDocumentDelimiter);
        return true;
    }
    Quote quote{RubyLexer::HereDocument, 0, 0, (state & hereInterpolates) != 0};
    bool closed = false;
    stringBody(0, quote, &closed, 0);
    return false;
}

} // namespace

RubyLexer::RubyLexer(QObject *parent)
    : OwnLexer("Ruby",
               {{Default, "Default", C::Gray},
                {Error, "Error", C::Black, 0, QColor(0xFF, 0x00, 0x00)},
                {Comment, "Comment", QColor(0x00, 0x7F, 0x00)},
                {POD, "POD", QColor(0x00, 0x40, 0x00), 0, QColor(0xC0, 0xFF, 0xC0), true},
                {Number, "Number", QColor(0x00, 0x7F, 0x7F)},
                {Keyword, "Keyword", QColor(0x00, 0x00, 0x7F), FontBold},
                {DoubleQuotedString, "Double-quoted string", QColor(0x7F, 0x00, 0x7F)},
                {SingleQuotedString, "Single-quoted string", QColor(0x7F, 0x00, 0x7F)},
                {ClassName, "Class name", C::Blue, FontBold},
                {FunctionMethodName, "Function or method name", QColor(0x00, 0x7F, 0x7F), FontBold},
                {Operator, "Operator", C::Black, FontBold},
                {Identifier, "Identifier", C::Black},
                {Regex, "Regular expression", C::Black, 0, QColor(0xA0, 0xFF, 0xA0)},
                {Global, "Global", C::Purple},
                {Symbol, "Symbol", QColor(0xC0, 0xA0, 0x30)},
                {ModuleName, "Module name", QColor(0xA0, 0x00, 0xA0), FontBold},
                {InstanceVariable, "Instance variable", QColor(0xB0, 0x00, 0x80)},
                {ClassVariable, "Class variable", QColor(0x80, 0x00, 0xB0)},
                {Backticks, "Backticks", QColor(0xFF, 0xFF, 0x00), 0, QColor(0xA0, 0x80, 0x80)},
                {DataSection, "Data section", QColor(0x60, 0x00, 0x00), 0, QColor(0xFF, 0xF0, 0xD8), true},
                {HereDocumentDelimiter, "Here document delimiter", C::Black, 0, QColor(0xDD, 0xD0, 0xDD)},
                {HereDocument, "Here document", QColor(0x7F, 0x00, 0x7F), 0, QColor(0xDD, 0xD0, 0xDD), true},
                {PercentStringq, "%q string", QColor(0x7F, 0x00, 0x7F)},
                {PercentStringQ, "%Q string", QColor(0x7F, 0x00, 0x7F)},
                {PercentStringx, "%x string", QColor(0xFF, 0xFF, 0x00), 0, QColor(0xA0, 0x80, 0x80)},
                {PercentStringr, "%r string", C::Black, 0, QColor(0xA0, 0xFF, 0xA0)},
                {PercentStringw, "%w string", C::Black, 0, QColor(0xFF, 0xFF, 0xE0)},
                {DemotedKeyword, "Demoted keyword", QColor(0x00, 0x00, 0x7F), FontBold},
                {Stdin, "stdin", C::Black, 0, QColor(0xFF, 0x80, 0x80)},
                {Stdout, "stdout", C::Black, 0, QColor(0xFF, 0x80, 0x80)},
                {Stderr, "stderr", C::Black, 0, QColor(0xFF, 0x80, 0x80)}},
               parent),
      m_delimiters(1 << (31 - hereNumberShift)) {}

const char *RubyLexer::keywords(int set) const { return keywordSet({rubyKeywords}, set); }

int RubyLexer::styleLine(const char *text, int length, int state, char *styles) const {
    const Line line{text, length, styles};
    RubyLine ruby(m_delimiters, line);
    switch (state & kindMask) {
    case InHereDocument: return ruby.hereDocumentLine(state) ? Normal : state;
    case InData: line.fill(0, length, DataSection); return InData;
    case InPod:
        line.fill(0, length, POD);
        return line.startsWith(0, "=end") && !isWordChar(line.at(4)) ? Normal : InPod;
    default: break;
    }
    if (line.startsWith(0, "=begin") && !isWordChar(line.at(6))) {
        line.fill(0, length, POD);
        return InPod;
    }
    if (line.startsWith(0, "__END__") && line.textEnd() == 7) {
        line.fill(0, length, DataSection);
        return InData;
    }
    int i = 0;
    if ((state & kindMask) == InString) {
        Quote quote = Quote::fromState(state);
        bool closed = false;
        i = ruby.stringBody(0, quote, &closed, 0);
        if (!closed) return quote.state();
    }
    ruby.code(i, 0);
    return ruby.endState();
}
