// Line-by-line regular-expression search and replace over a SearchTarget.
#include "EditorSearch.h"

#include "SearchErrors.h"

#include <QRegularExpression>
#include <QStringMatcher>

#include <algorithm>
#include <optional>

namespace Search {

// ---- LineListTarget -------------------------------------------------------

LineListTarget::LineListTarget(const QString &text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    m_lines = text.split(lineBreak);
}

LineListTarget::LineListTarget(QStringList lines) : m_lines(std::move(lines)) {
    if (m_lines.isEmpty()) m_lines.append(QString());
}

QString LineListTarget::text() const { return m_lines.join(QStringLiteral("\r\n")); }

void LineListTarget::replaceInLine(int line, int column, int length, const QString &text) {
    m_lines[line].replace(column, length, text);
}

void LineListTarget::replaceLines(int first, int last, const QString &lines) {
    const QStringList replacement = lines.split(u'\n');
    m_lines.remove(first, last - first + 1);
    for (qsizetype i = 0; i < replacement.size(); ++i) m_lines.insert(first + i, replacement.at(i));
}

void LineListTarget::setCaret(TextPoint caret) {
    m_caret = caret;
    m_selection.reset();
}

void LineListTarget::select(const TextRange &range, TextPoint caret) {
    m_selection = range;
    m_caret = caret;
}

// ---- replacement text -----------------------------------------------------

namespace {

// Reads a group reference after a '$' at `pos`; returns the group's text and
// moves `pos` past it, or returns nothing when no reference stands there.
std::optional<QString> groupReference(const QString &replacement, qsizetype &pos,
                                      const QRegularExpressionMatch &match) {
    if (pos >= replacement.size()) return std::nullopt;
    if (replacement.at(pos).isDigit()) {
        qsizetype end = pos;
        while (end < replacement.size() && end - pos < 2 && replacement.at(end).isDigit()) ++end;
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
        if (close < 0) return std::nullopt;
        const QString name = replacement.mid(pos + 1, close - pos - 1);
        bool isNumber = false;
        const int group = name.toInt(&isNumber);
        pos = close + 1;
        return isNumber ? match.captured(group) : match.captured(name);
    }
    return std::nullopt;
}

} // namespace

QString expandReplacement(const QString &replacement, const QRegularExpressionMatch &match) {
    if (!replacement.contains(u'$')) return replacement;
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

QRegularExpression compile(const QString &searchText, SearchOptions options) {
    QRegularExpression::PatternOptions patternOptions = QRegularExpression::UseUnicodePropertiesOption;
    if (!options.testFlag(SearchOption::MatchCase)) patternOptions |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression expression(searchText, patternOptions);
    if (!expression.isValid()) throw InvalidPatternError(expression.patternErrorOffset());
    if (options.testFlag(SearchOption::WholeWord)) {
        // Lookarounds let the engine find the whole-word match itself rather
        // than rejecting a longer match that hides it. The \E closes a \Q the
        // pattern may have left open; an unpaired \E is ignored.
        expression.setPattern(QStringLiteral("(?<!\\w)(?:%1\\E)(?!\\w)").arg(searchText));
        if (!expression.isValid()) throw InvalidPatternError(expression.patternErrorOffset());
    }
    return expression;
}

// The search text, when finding it as plain text finds exactly what the
// expression finds: no special characters, no group references in the
// replacement, no whole-word rule, and case ignored only for ASCII, where
// both compare alike. A plain search is many times faster over many lines.
std::optional<QString> plainText(const QString &searchText, const QString &replacement, SearchOptions options) {
    static const QString special = QStringLiteral("\\^$.|?*+()[]{}");
    if (options.testFlag(SearchOption::WholeWord) || replacement.contains(u'$')) return std::nullopt;
    const bool matchCase = options.testFlag(SearchOption::MatchCase);
    for (const QChar ch : searchText) {
        if (special.contains(ch) || (!matchCase && ch.unicode() >= 0x80)) return std::nullopt;
    }
    return searchText;
}

// One occurrence in a line and, when an expression found it, its groups.
struct Occurrence {
    qsizetype start = 0;
    qsizetype end = 0;
    std::optional<QRegularExpressionMatch> match;
};

// Where a search goes on after an occurrence that starts at `start` and ends
// at `end`: past it, or past one character after an empty one.
qsizetype nextStart(const QString &text, qsizetype start, qsizetype end) {
    if (end > start) return end;
    const bool pair =
        start + 1 < text.size() && text.at(start).isHighSurrogate() && text.at(start + 1).isLowSurrogate();
    return start + (pair ? 2 : 1);
}

// The lines a replace-all has changed and not yet written back: a run of
// consecutive lines taken one by one in the search's direction, held as one
// text (each line followed by LF), so that a long run costs no allocation per
// line. Replacements go into the line taken last.
class PendingLines {
public:
    explicit PendingLines(bool backwards) : m_backwards(backwards) {}

    bool isEmpty() const { return m_starts.isEmpty(); }

    // Replaces in the pending copy of `line`, taking it and the lines between
    // it and the run from the target first; `text` is the line's text when
    // the caller has it.
    void replace(const SearchTarget &target, int line, const QString *text, int column, int length,
                 const QString &with) {
        if (isEmpty()) {
            m_first = line;
            take(line, text ? *text : target.lineText(line));
        }
        for (int step = m_backwards ? -1 : 1; m_last != line;) {
            const int next = m_last + step;
            take(next, text && next == line ? *text : target.lineText(next));
        }
        m_text.replace(m_starts.last() + column, length, with);
    }

    void writeBack(SearchTarget &target) {
        if (isEmpty()) return;
        QString lines;
        if (m_backwards) {
            lines.reserve(m_text.size());
            for (qsizetype i = m_starts.size() - 1; i >= 0; --i) {
                const qsizetype end = i + 1 < m_starts.size() ? m_starts.at(i + 1) : m_text.size();
                lines += QStringView(m_text).sliced(m_starts.at(i), end - m_starts.at(i));
            }
        } else {
            lines = std::move(m_text);
        }
        lines.chop(1);
        target.replaceLines(std::min(m_first, m_last), std::max(m_first, m_last), lines);
        m_text.clear();
        m_starts.clear();
    }

private:
    void take(int line, const QString &text) {
        m_starts.append(m_text.size());
        m_text += text;
        m_text += u'\n';
        m_last = line;
    }

    bool m_backwards;
    int m_first = 0; // the line taken first
    int m_last = 0;  // the line taken last
    QString m_text;
    QList<qsizetype> m_starts;
};

class LineSearch {
public:
    LineSearch(SearchTarget &target, const QString &searchText, const QString &replacement, SearchOptions options,
               const ReplacePrompt &prompt)
        : m_target(target), m_expression(compile(searchText, options)),
          m_plain(plainText(searchText, replacement, options)),
          m_plainMatcher(searchText,
                         options.testFlag(SearchOption::MatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive),
          m_searchText(searchText), m_replacement(replacement), m_prompt(prompt),
          m_backwards(options.testFlag(SearchOption::Backwards)), m_replace(options.testFlag(SearchOption::Replace)),
          m_replaceAll(options.testFlag(SearchOption::ReplaceAll)),
          m_ask(options.testFlag(SearchOption::Prompt) && bool(prompt)) {
        setScope(options);
    }

    int run() {
        if (m_scopeStart > m_scopeEnd) return 0;
        if (m_backwards) {
            for (int line = m_scopeEnd.line; line >= m_scopeStart.line && !m_finished; --line) searchLine(line);
        } else {
            for (int line = m_scopeStart.line; line <= m_scopeEnd.line && !m_finished; ++line) searchLine(line);
        }
        if (!m_pending.isEmpty()) {
            m_pending.writeBack(m_target);
            m_target.setCaret(m_pendingCaret);
        }
        return m_found;
    }

private:
    void setScope(SearchOptions options) {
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
    QList<Occurrence> occurrences(int line, const QString &text) const {
        const qsizetype from = line == m_scopeStart.line ? m_scopeStart.column : 0;
        const qsizetype limit = line == m_scopeEnd.line ? m_scopeEnd.column : text.size();
        QList<Occurrence> found;
        for (qsizetype pos = from; pos <= limit;) {
            const std::optional<Occurrence> next = nextOccurrence(text, pos);
            if (!next || next->start > limit) break;
            const bool fits = next->end <= limit;
            if (fits) found.append(*next);
            // Backwards every start counts, overlapping ones included, so
            // that the last occurrence before the end is among them.
            pos = m_backwards || !fits ? nextStart(text, next->start, next->start)
                                       : nextStart(text, next->start, next->end);
        }
        if (!m_backwards) return found;
        QList<Occurrence> chosen;
        for (qsizetype i = found.size() - 1; i >= 0; --i) {
            const Occurrence &occurrence = found.at(i);
            const qsizetype bound = chosen.isEmpty() ? limit + 1 : chosen.last().start;
            if (occurrence.start < bound && occurrence.end <= std::min(bound, limit)) chosen.append(occurrence);
        }
        return chosen;
    }

    std::optional<Occurrence> nextOccurrence(const QString &text, qsizetype pos) const {
        if (m_plain) {
            const qsizetype at = m_plainMatcher.indexIn(text, pos);
            return at < 0 ? std::nullopt : std::optional<Occurrence>({at, at + m_plain->size(), std::nullopt});
        }
        QRegularExpressionMatch match = m_expression.match(text, pos);
        if (!match.hasMatch()) return std::nullopt;
        return Occurrence{match.capturedStart(), match.capturedEnd(), std::move(match)};
    }

    void searchLine(int line) {
        const QString text = m_target.lineText(line);
        m_lineText = &text;
        const QList<Occurrence> matches = occurrences(line, text);
        // Replacing shifts the later matches of the line by the change in length.
        int shift = 0;
        for (qsizetype i = 0; i < matches.size() && !m_finished; ++i)
            shift += handleOccurrence(line, matches.at(i), shift);
        m_lineText = nullptr;
    }

    // Returns the change in the line's length.
    int handleOccurrence(int line, const Occurrence &occurrence, int shift) {
        const int start = int(occurrence.start) + shift;
        const int length = int(occurrence.end - occurrence.start);
        ++m_found;
        const TextPoint begin{line, start};
        const TextPoint end{line, start + length};
        if (!collecting()) m_target.select({begin, end}, m_backwards ? begin : end);
        if (!m_replace) {
            m_finished = true;
            return 0;
        }
        const ReplaceAction action =
            m_ask ? m_prompt({m_searchText, m_replacement, begin, length}) : ReplaceAction::Replace;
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
            change = replaceOccurrence(
                begin, length, occurrence.match ? expandReplacement(m_replacement, *occurrence.match) : m_replacement);
        if (!m_replaceAll) m_finished = true;
        return change;
    }

    int replaceOccurrence(TextPoint begin, int length, const QString &text) {
        const TextPoint caret = m_backwards ? begin : TextPoint{begin.line, begin.column + int(text.size())};
        if (collecting()) {
            m_pending.replace(m_target, begin.line, m_lineText, begin.column, length, text);
            m_pendingCaret = caret;
        } else {
            m_target.replaceInLine(begin.line, begin.column, length, text);
            m_target.setCaret(caret);
            m_lineText = nullptr; // no longer the line's text
        }
        const int change = int(text.size()) - length;
        if (!m_backwards && begin.line == m_scopeEnd.line) m_scopeEnd.column += change;
        return m_backwards ? 0 : change;
    }

    SearchTarget &m_target;
    QRegularExpression m_expression;
    std::optional<QString> m_plain; // the search text, when found as plain text
    QStringMatcher m_plainMatcher;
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
    PendingLines m_pending{m_backwards};
    TextPoint m_pendingCaret;
    // The text of the line being searched, as read, while the target's line
    // is still the same.
    const QString *m_lineText = nullptr;
};

} // namespace

int searchReplace(SearchTarget &target, const QString &searchText, const QString &replacement, SearchOptions options,
                  const ReplacePrompt &prompt) {
    if (searchText.isEmpty() || target.lineCount() == 0) return 0;
    return LineSearch(target, searchText, replacement, options, prompt).run();
}

} // namespace Search
