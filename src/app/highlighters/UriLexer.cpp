// The URI highlighter: web and e-mail addresses in plain text, with links opened during the run shown as visited.
#include "UriLexer.h"

#include "LexScan.h"

#include <QRegularExpression>

using namespace LexScan;

namespace {

bool isUrlChar(unsigned char c) {
    // Bytes from 0x80 up are parts of UTF-8 characters and stay in the link.
    if (c >= 0x80 || isWordChar(c)) return true;
    // The test for 0 is needed because strchr also finds the string's terminating null.
    return c != 0 && std::strchr("-.~:/?#[]@!$&'()*+,;=%", c) != nullptr;
}

bool isEmailLocalChar(unsigned char c) { return isWordChar(c) || c == '.' || c == '-' || c == '+'; }

bool isHostChar(unsigned char c) { return isWordChar(c) || c == '.' || c == '-'; }

bool startsWithNoCase(const Line &line, int i, const char *prefix) {
    const int n = int(std::strlen(prefix));
    // The length is checked first, so the comparison does not read beyond the line.
    return i + n <= line.length && QByteArray(line.text + i, n).compare(prefix, Qt::CaseInsensitive) == 0;
}

// The length of the scheme part ("http://", "mailto:", "www.") that starts a link at i, or 0.
int linkPrefixLength(const Line &line, int i) {
    static const char *const prefixes[] = {"http://",     "https://", "ftp://",    "ftps://", "gopher://",
                                           "news:",       "nntp://",  "telnet://", "wais://", "file://",
                                           "prospero://", "mailto:",  "www.",      "ftp."};
    for (const char *prefix : prefixes)
        if (startsWithNoCase(line, i, prefix) && isUrlChar(line.at(i + int(std::strlen(prefix))))
            && line.at(i + int(std::strlen(prefix))) != '.')
            return int(std::strlen(prefix));
    return 0;
}

// The end of an e-mail address starting at i, or i when there is none.
int emailEnd(const Line &line, int i) {
    int at = i;
    while (at < line.length && isEmailLocalChar(line.at(at))) ++at;
    if (at == i || line.at(at) != '@' || !isWordChar(line.at(at + 1))) return i;
    int end = at + 1;
    bool dot = false;
    while (end < line.length && isHostChar(line.at(end))) {
        dot = dot || (line.at(end) == '.' && isWordChar(line.at(end + 1)));
        ++end;
    }
    while (end > at && (line.at(end - 1) == '.' || line.at(end - 1) == '-')) --end;
    return dot ? end : i;
}

// Trailing punctuation belongs to the sentence, not to the link; a closing bracket stays
// when the link opened one.
int trimLinkEnd(const Line &line, int start, int end) {
    while (end > start) {
        const unsigned char c = line.at(end - 1);
        const QByteArray link(line.text + start, end - start);
        if (std::strchr(".,;:!?'\"", c) || (c == ')' && link.count('(') < link.count(')'))
            || (c == ']' && link.count('[') < link.count(']')))
            --end;
        else
            break;
    }
    return end;
}

} // namespace

UriLexer::UriLexer(QObject *parent)
    : OwnLexer(
        "URI",
        {{Space, "Space", {}}, {Uri, "URI", TokenColour::Blue}, {VisitedUri, "Visited URI", TokenColour::Purple}},
        parent) {}

QString UriLexer::linkTarget(const QString &token) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (token.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) return token;
    const bool hasScheme =
        scheme.match(token).hasMatch() && !token.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
    if (hasScheme) return token;
    const int at = token.indexOf(QLatin1Char('@'));
    const int slash = token.indexOf(QLatin1Char('/'));
    if (at > 0 && (slash < 0 || slash > at)) return QStringLiteral("mailto:") + token;
    return QStringLiteral("http://") + token;
}

bool UriLexer::isVisited(const QString &token) const { return m_visited.contains(linkTarget(token)); }

void UriLexer::markVisited(const QString &token) {
    const QString target = linkTarget(token);
    // A link already known needs no restyling.
    if (m_visited.contains(target)) return;
    m_visited.insert(target);
    restyleAll();
}

int UriLexer::styleLine(const char *text, int length, int, char *styles) const {
    const Line line{text, length, styles};
    // Everything starts as Space, so the loop has to paint only the links.
    line.fill(0, length, Space);
    int i = 0;
    while (i < length) {
        // Links start at a word boundary only: "xhttp://" is no link.
        if (i > 0 && (isWordChar(line.at(i - 1)) || line.at(i - 1) == '@' || line.at(i - 1) == '.')) {
            ++i;
            continue;
        }
        int end = i;
        if (const int prefix = linkPrefixLength(line, i)) {
            end = i + prefix;
            while (end < length && isUrlChar(line.at(end))) ++end;
        } else {
            end = emailEnd(line, i);
        }
        end = trimLinkEnd(line, i, end);
        // Nothing starts here, or trimming left nothing; try the next byte.
        if (end <= i) {
            ++i;
            continue;
        }
        // The empty test saves building a string for each link while none has been opened.
        const bool visited = !m_visited.isEmpty() && isVisited(QString::fromUtf8(text + i, end - i));
        line.fill(i, end, visited ? VisitedUri : Uri);
        i = advance(i, end);
    }
    return 0;
}
