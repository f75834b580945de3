// Line-by-line regular-expression search and replace over a SearchTarget.
#include "search/EditorSearch.h"

#include "search/SearchErrors.h"

#include <QRegularExpression>

#include <algorithm>

namespace Search {

// ---- LineListTarget -------------------------------------------------------

LineListTarget::LineListTarget(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    m_lines = text.split(lineBreak);
}

LineListTarget::LineListTarget(QStringList lines) : m_lines(std::move(lines))
{
    if (m_lines.isEmpty())
        m_lines.append(QString());
}

QString LineListTarget::text() const
{
    return m_lines.join(QStringLiteral("\r\n"));
}

void LineListTarget::replaceInLine(int line, int column, int length, const QString &text)
{
    m_lines[line].replace(column, length, text);
}

void LineListTarget::replaceLines(int first, int last, const QStringList &lines)
{
    m_lines.remove(first, last - first + 1);
    for (qsizetype i = 0; i < lines.size(); ++i)
        m_lines.insert(first + i, lines.at(i));
}

void LineListTarget::setCaret(TextPoint caret)
{
    m_caret = caret;
    m_selection.reset();
}

void LineListTarget::select(const TextRange &range, TextPoint caret)
{
    m_selection = range;
    m_caret = caret;
}

// ---- replacement text -----------------------------------------------------

namespace {

// Reads a group reference after a '$' at `pos`; returns the group's text and
// moves `pos` past it, or returns nothing when no reference stands there.
std::optional<QString> groupReference(const QString &replacement, qsizetype &pos,
                                      const QRegularExpressionMatch &match)
{
    if (pos >= replacement.size())
        return std::nullopt;
    if (replacement.at(pos).isDigit()) {
        qsizetype end = pos;
        while (end < replacement.size() && end - pos < 2 && replacement.at(end).isDigit())
            ++end;
        // Two digits only when such a group exists; otherwise one.
        int group = replacement.mid(pos, end - pos).toInt();
        if (group > match.lastCapturedIndex() && end - pos == 2) {
            --end;
            group = replacement.mid(pos, 1).toInt();
        }
        pos = end;
        return match.captured(group);
    }
    if (replacement.at(pos) == u'{') {
        const qsizetype close = replacement.indexOf(u'}', pos + 1);
        if (close < 0)
            return std::nullopt;
        const QString name = replacement.mid(pos + 1, close - pos - 1);
        bool isNumber = false;
        const int group = name.toInt(&isNumber);
        pos = close + 1;
        return isNumber ? match.captured(group) : match.captured(name);
    }
    return std::nullopt;
}

} // namespace

QString expandReplacement(const QString &replacement, const QRegularExpressionMatch &match)
{
    if (!replacement.contains(u'$'))
        return replacement;
    QString result;
    result.reserve(replacement.size());
    qsizetype pos = 0;
    while (pos < replacement.size()) {
        const QChar ch = replacement.at(pos++);
        if (ch != u'$') {
            result += ch;
        } else if (pos < replacement.size() && replacement.at(pos) == u'$') {
            result += ch;
            ++pos;
        } else if (auto group = groupReference(replacement, pos, match)) {
            result += *group;
        } else {
            result += ch;
        }
    }
    return result;
}

// ---- the search -----------------------------------------------------------

namespace {

QRegularExpression compile(const QString &searchText, SearchOptions options)
{
    QRegularExpression::PatternOptions patternOptions = QRegularExpression::UseUnicodePropertiesOption;
    if (!options.testFlag(SearchOption::MatchCase))
        patternOptions |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression expression(searchText, patternOptions);
    if (!expression.isValid())
        throw InvalidPatternError(expression.patternErrorOffset());
    if (options.testFlag(SearchOption::WholeWord)) {
        // Lookarounds let the engine find the whole-word match itself rather
        // than rejecting a longer match that hides it. The \E closes a \Q the
        // pattern may have left open; an unpaired \E is ignored.
        expression.setPattern(QStringLiteral("(?<!\\w)(?:%1\\E)(?!\\w)").arg(searchText));
        if (!expression.isValid())
            throw InvalidPatternError(expression.patternErrorOffset());
    }
    return expression;
}

// Where a search goes on after an occurrence that starts at `start` and ends
// at `end`: past it, or past one character after an empty one.
qsizetype nextStart(const QString &text, qsizetype start, qsizetype end)
{
    if (end > start)
        return end;
    const bool pair = start + 1 < text.size() && text.at(start).isHighSurrogate()
                      && text.at(start + 1).isLowSurrogate();
    return start + (pair ? 2 : 1);
}

// The lines a replace-all has changed and not yet written back: a run of
// consecutive lines, grown line by line in the search's direction.
class PendingLines
{
public:
    bool isEmpty() const { return m_lines.isEmpty(); }

    // The pending copy of a line, fetched with the lines between it and the
    // run from the target on first use; `text` is the line's text when the
    // caller has it.
    QString &line(const SearchTarget &target, int line, const QString *text)
    {
        if (m_lines.isEmpty()) {
            m_first = line;
            m_lines.append(text ? *text : target.lineText(line));
        }
        while (line < m_first) {
            --m_first;
            m_lines.prepend(text && m_first == line ? *text : target.lineText(m_first));
        }
        while (line >= m_first + m_lines.size()) {
            const int next = m_first + int(m_lines.size());
            m_lines.append(text && next == line ? *text : target.lineText(next));
        }
        return m_lines[line - m_first];
    }

    void writeBack(SearchTarget &target)
    {
        if (!m_lines.isEmpty())
            target.replaceLines(m_first, m_first + int(m_lines.size()) - 1, m_lines);
        m_lines.clear();
    }

private:
    int m_first = 0;
    QStringList m_lines;
};

class LineSearch
{
public:
    LineSearch(SearchTarget &target, const QString &searchText, const QString &replacement,
               SearchOptions options, const ReplacePrompt &prompt)
        : m_target(target), m_expression(compile(searchText, options)), m_searchText(searchText),
          m_replacement(replacement), m_prompt(prompt),
          m_backwards(options.testFlag(SearchOption::Backwards)),
          m_replace(options.testFlag(SearchOption::Replace)),
          m_replaceAll(options.testFlag(SearchOption::ReplaceAll)),
          m_ask(options.testFlag(SearchOption::Prompt) && bool(prompt))
    {
        setScope(options);
    }

    int run()
    {
        if (m_scopeStart > m_scopeEnd)
            return 0;
        if (m_backwards) {
            for (int line = m_scopeEnd.line; line >= m_scopeStart.line && !m_finished; --line)
                searchLine(line);
        } else {
            for (int line = m_scopeStart.line; line <= m_scopeEnd.line && !m_finished; ++line)
                searchLine(line);
        }
        if (!m_pending.isEmpty()) {
            m_pending.writeBack(m_target);
            m_target.setCaret(m_pendingCaret);
        }
        return m_found;
    }

private:
    void setScope(SearchOptions options)
    {
        const int lastLine = m_target.lineCount() - 1;
        m_scopeStart = {0, 0};
        m_scopeEnd = {lastLine, int(m_target.lineText(lastLine).size())};
        if (options.testFlag(SearchOption::SelectedOnly)) {
            if (const auto selection = m_target.selection(); selection && selection->start != selection->end) {
                m_scopeStart = selection->start;
                m_scopeEnd = selection->end;
            }
        }
        if (!options.testFlag(SearchOption::EntireScope)) {
            if (m_backwards)
                m_scopeEnd = m_target.caret();
            else
                m_scopeStart = m_target.caret();
        }
    }

    // True while every further replacement is made without a question: the
    // changes then collect in m_pending and reach the target in one edit.
    bool collecting() const { return m_replace && m_replaceAll && !m_ask; }

    // The occurrences of the line inside the scope, in the order they are
    // handled: forward from the scope's start, each search going on after the
    // previous occurrence; backwards, the last one that ends before the
    // scope's end, then the last one that ends before that one starts, and
    // so on.
    QList<QRegularExpressionMatch> occurrences(int line, const QString &text) const
    {
        const qsizetype from = line == m_scopeStart.line ? m_scopeStart.column : 0;
        const qsizetype limit = line == m_scopeEnd.line ? m_scopeEnd.column : text.size();
        QList<QRegularExpressionMatch> found;
        for (qsizetype pos = from; pos <= limit;) {
            const QRegularExpressionMatch match = m_expression.match(text, pos);
            if (!match.hasMatch() || match.capturedStart() > limit)
                break;
            const bool fits = match.capturedEnd() <= limit;
            if (fits)
                found.append(match);
            // Backwards every start counts, overlapping ones included, so
            // that the last occurrence before the end is among them.
            pos = m_backwards || !fits ? nextStart(text, match.capturedStart(), match.capturedStart())
                                       : nextStart(text, match.capturedStart(), match.capturedEnd());
        }
        if (!m_backwards)
            return found;
        QList<QRegularExpressionMatch> chosen;
        for (qsizetype i = found.size() - 1; i >= 0; --i) {
            const QRegularExpressionMatch &match = found.at(i);
            const qsizetype bound = chosen.isEmpty() ? limit + 1 : chosen.last().capturedStart();
            if (match.capturedStart() < bound && match.capturedEnd() <= std::min(bound, limit))
                chosen.append(match);
        }
        return chosen;
    }

    void searchLine(int line)
    {
        const QString text = m_target.lineText(line);
        m_lineText = &text;
        const QList<QRegularExpressionMatch> matches = occurrences(line, text);
        // Replacing shifts the later matches of the line by the change in length.
        int shift = 0;
        for (qsizetype i = 0; i < matches.size() && !m_finished; ++i)
            shift += handleOccurrence(line, matches.at(i), shift);
        m_lineText = nullptr;
    }

    // Returns the change in the line's length.
    int handleOccurrence(int line, const QRegularExpressionMatch &match, int shift)
    {
        const int start = int(match.capturedStart()) + shift;
        const int length = int(match.capturedLength());
        ++m_found;
        const TextPoint begin{line, start};
        const TextPoint end{line, start + length};
        if (!collecting())
            m_target.select({begin, end}, m_backwards ? begin : end);
        if (!m_replace) {
            m_finished = true;
            return 0;
        }
        const ReplaceAction action = m_ask ? m_prompt({m_searchText, m_replacement, begin, length})
                                           : ReplaceAction::Replace;
        int change = 0;
        if (action == ReplaceAction::Cancel) {
            m_finished = true;
            return 0;
        }
        if (action == ReplaceAction::ReplaceAll) {
            m_replaceAll = true;
            m_ask = false;
        }
        if (action != ReplaceAction::Skip)
            change = replaceOccurrence(begin, length, expandReplacement(m_replacement, match));
        if (!m_replaceAll)
            m_finished = true;
        return change;
    }

    int replaceOccurrence(TextPoint begin, int length, const QString &text)
    {
        const TextPoint caret = m_backwards ? begin : TextPoint{begin.line, begin.column + int(text.size())};
        if (collecting()) {
            m_pending.line(m_target, begin.line, m_lineText).replace(begin.column, length, text);
            m_pendingCaret = caret;
        } else {
            m_target.replaceInLine(begin.line, begin.column, length, text);
            m_target.setCaret(caret);
            m_lineText = nullptr; // no longer the line's text
        }
        const int change = int(text.size()) - length;
        if (!m_backwards && begin.line == m_scopeEnd.line)
            m_scopeEnd.column += change;
        return m_backwards ? 0 : change;
    }

    SearchTarget &m_target;
    QRegularExpression m_expression;
    const QString &m_searchText;
    const QString &m_replacement;
    const ReplacePrompt &m_prompt;
    TextPoint m_scopeStart;
    TextPoint m_scopeEnd;
    bool m_backwards;
    bool m_replace;
    bool m_replaceAll;
    bool m_ask;
    bool m_finished = false;
    int m_found = 0;
    PendingLines m_pending;
    TextPoint m_pendingCaret;
    // The text of the line being searched, as read, while the target's line
    // is still the same.
    const QString *m_lineText = nullptr;
};

} // namespace

int searchReplace(SearchTarget &target, const QString &searchText, const QString &replacement,
                  SearchOptions options, const ReplacePrompt &prompt)
{
    if (searchText.isEmpty() || target.lineCount() == 0)
        return 0;
    return LineSearch(target, searchText, replacement, options, prompt).run();
}

} // namespace Search
